#pragma once
// ReprintedArticlVC: reprinting an article with a few words of the user's own ("转载文章"). An input
// above a card with the article's first picture and its title; "发送" sends both, "取消" pops. The
// article is RequestManager.articleModel when the screen is made, kept for its life (`article()`,
// service/hand_over.h), whatever row the slot holds later. "发送" is disabled while its request runs, so one
// tap sends one reprint. The words typed are their writer's (SendsOnScreen): left while the writer is
// not signed in, or once another account is in front, they are kept for the writer (UnsentReplies)
// and come back once in the writer's next reprint screen of the article. A reprint with no answer may
// have been taken: it is said as not known, and the words stay.

#include <memory>
#include <string>

#include "common/sends_on_screen.h"
#include "platform/ui/busy.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/view_controller.h"
#include "service/hand_over.h"

class VKTextView;

class ReprintedArticlVC : public platform::ViewControllerBase {
  public:
    std::string className() const override { return "ReprintedArticlVC"; }

    const std::shared_ptr<VKTextView>& textView() const { return textView_; }
    const std::shared_ptr<platform::View>& container() const { return container_; }
    const std::shared_ptr<platform::ImageView>& placeholderImage() const { return placeholderImage_; }
    const std::shared_ptr<platform::Label>& titleLable() const { return titleLable_; }
    const std::shared_ptr<platform::BarButtonItem>& sendItem() const { return sendItem_; }

    // The article the screen was opened for.
    const ArticleHandOver& article() const { return article_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void willMoveToParentViewController(platform::ViewControllerBase* parent) override;
    void setNavigationBar();
    void setUpView();
    void makeConstraintInViews();
    void cancleUpInsideEvent();
    void sendUpInsideEvent();

  private:
    // The words typed, kept for `writer` and emptied from the input.
    void keepTypedWords(const std::string& writer);
    // Words the signed-in account left on a reprint screen of this article come back into an empty
    // input, once.
    void takeBackKeptWords();

    ArticleHandOver article_ = ArticleHandOver::current();
    SendsOnScreen wordsOnScreen_;
    std::shared_ptr<VKTextView> textView_;
    std::shared_ptr<platform::View> container_;
    std::shared_ptr<platform::ImageView> placeholderImage_;
    std::shared_ptr<platform::Label> titleLable_;
    std::shared_ptr<platform::BarButtonItem> sendItem_;
    // The send of a reprint the server took: 发送 stays disabled for as long as the screen lasts.
    std::shared_ptr<platform::BusyHold> taken_;
};
