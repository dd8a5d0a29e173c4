#include "service/vk_edit_article_manager.h"

#include "service/shared_instance.h"

namespace {
SharedInstance<VKEditArticleManager>& shared() {
    static SharedInstance<VKEditArticleManager> instance;
    return instance;
}
}  // namespace

std::shared_ptr<VKEditArticleManager> VKEditArticleManager::shareEditArticleManager() {
    return shared().get([] { return std::shared_ptr<VKEditArticleManager>(new VKEditArticleManager()); });
}

void VKEditArticleManager::resetSharedForTesting() {
    shared().reset();
}
