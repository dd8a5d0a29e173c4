/*
 * Builds a bar of three equal buttons and sends their taps to one callback. A tap goes through the
 * button's own handler to report, which passes a fixed word to the stored action. No tap changes
 * the bar itself: the collected look changes only when setLikeArticleButtonChange is called.
 */
#include "articles/vk_article_foot_view.h"

#include "platform/ui/text/font.h"
#include "service/wns_utils.h"

using platform::Button;
using platform::Rect;

namespace {
std::shared_ptr<Button> barButton(const std::string& image, const std::string& title) {
    auto button = platform::View::create<Button>(Rect());
    button->setImageNamed(image);
    button->setTitle(title);
    button->setTitleColor(WnsUtils::colorWithHexString("666666"));
    button->titleLabel()->setFont(platform::Font::systemFont(14));
    return button;
}
}  // namespace

std::shared_ptr<VKArticleFootView> VKArticleFootView::create(const Rect& frame) {
    auto bar = std::make_shared<VKArticleFootView>(frame);
    // The targets need a weak pointer to the bar, which can be made only once make_shared has
    // returned, so the wiring is done here and not in the constructor. A bar made with the
    // constructor alone has buttons that report nothing.
    const auto self = std::weak_ptr<VKArticleFootView>(bar);
    using E = platform::ControlEvent;
    bar->likeArticleButton_->addTarget(self, E::TouchUpInside, &VKArticleFootView::liakeThisArticke);
    bar->shareButton_->addTarget(self, E::TouchUpInside, &VKArticleFootView::shareThisArticle);
    bar->answerButton_->addTarget(self, E::TouchUpInside, &VKArticleFootView::answerThisArticle);
    return bar;
}

VKArticleFootView::VKArticleFootView(const Rect& frame) : View(frame) {
    setBackgroundColor(platform::Color::white());
    likeArticleButton_ = barButton("未收藏文章.png", " 收藏");
    shareButton_ = barButton("分享.png", " 分享");
    answerButton_ = barButton("回复.png", " 评论");
    topLine_ = View::create<View>();
    topLine_->setBackgroundColor(WnsUtils::colorWithHexString("dddddd"));
    // The line goes in last because the buttons' frames also start at y 0 and would otherwise lie
    // over it.
    for (const auto& v : std::initializer_list<std::shared_ptr<View>>{likeArticleButton_, shareButton_,
                                                                      answerButton_, topLine_})
        addSubview(v);
}

void VKArticleFootView::setLikeArticleButtonChange(bool collected) {
    likeArticleButton_->setImageNamed(collected ? "已收藏文章.png" : "未收藏文章.png");
    likeArticleButton_->setTitle(collected ? " 已收藏" : " 收藏");
}

void VKArticleFootView::report(const std::string& word) const {
    // Calling an empty std::function throws, so a tap before setAction is dropped here.
    if (action_) action_(word);
}

void VKArticleFootView::liakeThisArticke() {
    report("like");
}
void VKArticleFootView::shareThisArticle() {
    report("share");
}
void VKArticleFootView::answerThisArticle() {
    report("answer");
}

void VKArticleFootView::layoutSubviews() {
    // A bar 375 wide gives thirds of 125, with the buttons at 0, 125 and 250.
    const double third = width() / 3;
    likeArticleButton_->setFrame(Rect(0, 0, third, height()));
    shareButton_->setFrame(Rect(third, 0, third, height()));
    answerButton_->setFrame(Rect(2 * third, 0, third, height()));
    topLine_->setFrame(Rect(0, 0, width(), 0.5));
}
