#include "service/vk_edit_article_manager.h"

#include "service/shared_instance.h"

std::shared_ptr<VKEditArticleManager> VKEditArticleManager::shareEditArticleManager() {
    return sharedInstanceOf<VKEditArticleManager>().get(
        [] { return std::shared_ptr<VKEditArticleManager>(new VKEditArticleManager()); });
}

void VKEditArticleManager::resetSharedForTesting() {
    sharedInstanceOf<VKEditArticleManager>().reset();
}
