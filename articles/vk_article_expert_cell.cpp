#include "articles/vk_article_expert_cell.h"

#include "common/cell_helpers.h"
#include "common/notification_names.h"
#include "platform/ui/text/font.h"
#include "service/store_entities.h"

using cell_helpers::ScreenWidth;
using platform::Font;

std::shared_ptr<VKArticleExpertCell> VKArticleExpertCell::create() {
    return platform::View::fromNib<VKArticleExpertCell>();
}

VKArticleExpertCell::VKArticleExpertCell()
    : ExpertRowCell(kReuseIdentifier, notification::kChangeArticleExpert) {}

void VKArticleExpertCell::awakeFromNib() {
    // The follow button's and the badges' widths by screen width; 414 keeps the layout's badges.
    switch (cell_helpers::screenWidth()) {
        case ScreenWidth::narrow:
        case ScreenWidth::middle:
            concernWidth()->setConstant(cell_helpers::screenWidth() == ScreenWidth::narrow ? 28 : 34);
            dizhuW()->setConstant(26);
            shangjiaW()->setConstant(26);
            break;
        case ScreenWidth::wide:
            concernWidth()->setConstant(36);
            break;
        case ScreenWidth::other:
            break;
    }
    // The avatar (36 on the phone widths), corners, the hidden change button, the RequestManager.
    ExpertRowCell::awakeFromNib();
}

void VKArticleExpertCell::setArticleCellInfoWithModel(const std::shared_ptr<ArticleModel>& model) {
    if (!model) return;
    // Fonts by screen width: the fans figure is 12 on 320-point screens, the badges 11 on 414.
    const ScreenWidth W = cell_helpers::screenWidth();
    if (W != ScreenWidth::other) {
        const bool wide = W == ScreenWidth::wide;
        name()->setFont(Font::systemFont(wide ? 14 : 13));
        leval()->setFont(Font::systemFont(11));
        zan()->setFont(Font::systemFont(11));
        fans()->setFont(Font::systemFont(W == ScreenWidth::narrow ? 12 : 11));
        identities()->setFont(Font::systemFont(wide ? 11 : 10));
        expert()->setFont(Font::systemFont(wide ? 11 : 10));
        if (wide) nameToButtomDisTance()->setConstant(4);
    }
    // Id and name, avatar, badge, level / likes / fans, identity name.
    showExpert({model->personID(), model->name(), model->icon(), model->identities(), model->textArticle(),
                model->contenKey(), model->bestReplay(), model->confirm()},
               "%@个赞");
}
