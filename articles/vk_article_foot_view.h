#pragma once
// VKArticleFootView: the bottom bar of the article info screen: collect, share and answer. It shows
// whether the article is collected and hands each tap to the screen as a word: "like", "share" or
// "answer".

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/button.h"
#include "platform/ui/view.h"

class VKArticleFootView : public platform::View {
  public:
    static constexpr double kHeight = 49;
    using Action = std::function<void(const std::string& word)>;

    // The bar at `frame` with its three buttons wired.
    static std::shared_ptr<VKArticleFootView> create(const platform::Rect& frame);
    explicit VKArticleFootView(const platform::Rect& frame);
    std::string className() const override { return "VKArticleFootView"; }

    const std::shared_ptr<platform::Button>& likeArticleButton() const { return likeArticleButton_; }
    const Action& action() const { return action_; }
    void setAction(Action action) { action_ = std::move(action); }

    // YES: "已收藏文章.png" and " 已收藏"; NO: "未收藏文章.png" and " 收藏".
    void setLikeArticleButtonChange(bool collected);

    void liakeThisArticke();
    void shareThisArticle();
    void answerThisArticle();

    void layoutSubviews() override;

  private:
    void report(const std::string& word) const;

    std::shared_ptr<platform::Button> likeArticleButton_, shareButton_, answerButton_;
    std::shared_ptr<platform::View> topLine_;
    Action action_;
};
