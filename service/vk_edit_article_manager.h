#pragma once
// A sent article that the user re-edits: filled from the article's dictionary before the editor
// opens, read by the editor and the background article post. The re-edit is the sign-in's: a change
// of sign-in (RequestManager::saveUid's announcement) forgets it (forgetAccount).

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/json.h"
#include "platform/foundation/notification_center.h"

class VKEditArticleManager {
  public:
    using Text = std::optional<std::string>;

    static std::shared_ptr<VKEditArticleManager> shareEditArticleManager();
    static void resetSharedForTesting();

    bool isReEditArticle() const { return isReEditArticle_; }
    void setIsReEditArticle(bool v) { isReEditArticle_ = v; }
    // Cover and body pictures as the article lists them (its `cover` and `photo` entries).
    std::vector<platform::Json>& coverImageArr() { return coverImageArr_; }
    const std::vector<platform::Json>& coverImageArr() const { return coverImageArr_; }
    void setCoverImageArr(std::vector<platform::Json> v) { coverImageArr_ = std::move(v); }
    std::vector<platform::Json>& textImageArr() { return textImageArr_; }
    const std::vector<platform::Json>& textImageArr() const { return textImageArr_; }
    void setTextImageArr(std::vector<platform::Json> v) { textImageArr_ = std::move(v); }
    const Text& articleID() const { return articleID_; }
    void setArticleID(Text v) { articleID_ = std::move(v); }
    const Text& articleTitle() const { return articleTitle_; }
    void setArticleTitle(Text v) { articleTitle_ = std::move(v); }
    const Text& articleInfoHTML() const { return articleInfoHTML_; }
    void setArticleInfoHTML(Text v) { articleInfoHTML_ = std::move(v); }
    // The whole article dictionary as the server gave it.
    const std::optional<platform::Json>& articleInfoDic() const { return articleInfoDic_; }
    void setArticleInfoDic(std::optional<platform::Json> v) { articleInfoDic_ = std::move(v); }
    // No article is being re-edited: the flag goes and so does everything kept of the article.
    void forgetAccount();

  private:
    VKEditArticleManager() = default;

    bool isReEditArticle_ = false;
    std::vector<platform::Json> coverImageArr_;
    std::vector<platform::Json> textImageArr_;
    Text articleID_;
    Text articleTitle_;
    Text articleInfoHTML_;
    std::optional<platform::Json> articleInfoDic_;
    platform::ObserverToken signInObserver_;
};
