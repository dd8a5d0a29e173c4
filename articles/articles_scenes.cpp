/*
 * Registers the article info scene, the article detail class and the remark cell's nib, which has
 * to happen before they are asked for by name.
 */
#include "articles/articles_scenes.h"

#include "articles/main_article_detail_vc.h"
#include "articles/main_article_remark_cell.h"
#include "articles/vk_article_info_view_controller.h"
#include "platform/ui/storyboard.h"

void registerArticlesScenes() {
    platform::Storyboard::registerScene("Emergency", "articleInfo", [] {
        return platform::ViewControllerBase::create<VKArticleInfoViewController>();
    });
    MainArticleDetailVC::registerClass();
    MainArticleRemarkCell::registerNib();
}
