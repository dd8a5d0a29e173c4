/*
 * Builds the shared re-edit record on first use and subscribes it to sign-in changes. The observer
 * gets only a weak pointer, so the subscription does not own the manager, which holds the token
 * itself.
 */
#include "service/vk_edit_article_manager.h"

#include "service/shared_instance.h"
#include "service/sign_in_change.h"

std::shared_ptr<VKEditArticleManager> VKEditArticleManager::shareEditArticleManager() {
    return sharedInstanceOf<VKEditArticleManager>().get([] {
        std::shared_ptr<VKEditArticleManager> manager(new VKEditArticleManager());
        manager->signInObserver_ = observeSignInChange(std::weak_ptr<VKEditArticleManager>(manager),
                                                       &VKEditArticleManager::forgetAccount);
        return manager;
    });
}

// Leaves signInObserver_ in place, so the same object still hears later sign-in changes.
void VKEditArticleManager::forgetAccount() {
    isReEditArticle_ = false;
    coverImageArr_.clear();
    textImageArr_.clear();
    articleID_.reset();
    articleTitle_.reset();
    articleInfoHTML_.reset();
    articleInfoDic_.reset();
}

void VKEditArticleManager::resetSharedForTesting() {
    sharedInstanceOf<VKEditArticleManager>().reset();
}
