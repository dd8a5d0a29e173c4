#include "articles/articles_scenes.h"

#include "articles/vk_article_info_view_controller.h"
#include "platform/ui/storyboard.h"

void registerArticlesScenes() {
    platform::Storyboard::registerScene("Emergency", "articleInfo",
                                        [] { return platform::ViewControllerBase::create<VKArticleInfoViewController>(); });
}
