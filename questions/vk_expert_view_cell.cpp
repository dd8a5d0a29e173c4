/*
 * Fits a ListModel into the expert row of ExpertRowCell, first adjusting fonts and constraints to
 * the screen width, then passing the model's fields to showExpert.
 */
#include "questions/vk_expert_view_cell.h"

#include "common/cell_helpers.h"
#include "common/notification_names.h"
#include "platform/ui/text/font.h"
#include "service/store_entities.h"

using platform::Font;

std::shared_ptr<VKExpertViewCell> VKExpertViewCell::create() {
    return platform::View::fromNib<VKExpertViewCell>();
}

VKExpertViewCell::VKExpertViewCell() : ExpertRowCell(kReuseIdentifier, notification::kChangeExpert) {}

// A null model leaves the row untouched. The fields reach showExpert by position, so their order
// here must match what it expects; a swap between two of the same type would compile and show the
// wrong value.
void VKExpertViewCell::setCellInfoWithModel(const std::shared_ptr<ListModel>& model) {
    if (!model) return;
    // Fonts and constraints by screen width.
    using cell_helpers::ScreenWidth;
    const ScreenWidth W = cell_helpers::screenWidth();
    if (W != ScreenWidth::other) {
        const bool wide = W == ScreenWidth::wide;
        name()->setFont(Font::systemFont(wide ? 14 : 13));
        for (const auto& count : {leval(), zan(), fans()}) count->setFont(Font::systemFont(11));
        for (const auto& badge : {identities(), expert()}) badge->setFont(Font::systemFont(wide ? 11 : 10));
        // 26 on a narrow screen, 34 on a middle one, 36 on a wide one; ScreenWidth::other never
        // gets here and keeps its constants.
        concernWidth()->setConstant(W == ScreenWidth::narrow ? 26 : W == ScreenWidth::middle ? 34 : 36);
        if (!wide) {
            dizhuW()->setConstant(26);
            shangjiaW()->setConstant(26);
        } else {
            nameToButtomDisTance()->setConstant(4);
        }
    }
    // The expert.
    showExpert({model->personID1(), model->name1(), model->icon1(), model->identities1(), model->text1(),
                model->replayCount1(), model->bestReplay1(), model->confirm1()},
               "%@个赞同");
}
