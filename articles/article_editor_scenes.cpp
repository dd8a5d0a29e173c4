/*
 * Makes the editor and reprint screens reachable by scene or class name; each registration stores
 * a function that builds a new screen when asked.
 */
#include "articles/article_editor_scenes.h"

#include "articles/reprinted_articl_vc.h"
#include "articles/vk_new_article_view_controller.h"
#include "platform/ui/class_registry.h"
#include "platform/ui/storyboard.h"

using namespace platform;

void registerArticleEditorScenes() {
    Storyboard::registerScene("Emergency", "newArt",
                              [] { return ViewControllerBase::create<VKNewArticleViewController>(); });
    // The properties passed with a class name are ignored for both classes, so these screens open
    // without values from the caller.
    ClassRegistry::registerClass("VKNewArticleViewController", [](const Json&) {
        return ViewControllerBase::create<VKNewArticleViewController>();
    });
    ClassRegistry::registerClass("ReprintedArticlVC",
                                 [](const Json&) { return ViewControllerBase::create<ReprintedArticlVC>(); });
}
