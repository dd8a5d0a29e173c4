/*
 * Shows three equal buttons side by side and reports a press as a position from 1 to 3 to one
 * handler. Each button has its own action, and all three actions end in tapped(), which calls the
 * handler. The buttons are made once in the constructor and keep their order, which titles,
 * actions and layout all rely on.
 */
#include "questions/vk_question_answer_manager_view.h"

#include <iterator>

#include "platform/ui/text/font.h"

using platform::Button;
using platform::Color;
using platform::Rect;

std::shared_ptr<VKQuestionAnswerManagerView> VKQuestionAnswerManagerView::create() {
    return platform::View::fromNib<VKQuestionAnswerManagerView>();
}

VKQuestionAnswerManagerView::VKQuestionAnswerManagerView() : View(Rect(0, 0, 240, 40)) {
    setBackgroundColor(Color::clear());
    for (int i = 0; i < 3; ++i) {
        buttons_[i] = View::create<Button>(Rect());
        buttons_[i]->setTag(kFirstButtonTag + i);
        buttons_[i]->setTitleColor(Color::white());
        buttons_[i]->setBackgroundColor(Color::rgb255(0x21, 0x21, 0x21, 0.9));
        buttons_[i]->titleLabel()->setFont(platform::Font::systemFont(14));
        addSubview(buttons_[i]);
    }
}

void VKQuestionAnswerManagerView::awakeFromNib() {
    using Action = void (VKQuestionAnswerManagerView::*)();
    const Action actions[3] = {&VKQuestionAnswerManagerView::firstButtonAction,
                               &VKQuestionAnswerManagerView::secoundButtonAction,
                               &VKQuestionAnswerManagerView::thirdButtonAction};
    // Button i gets actions[i], which reports i + 1, so the table's order must match the buttons'.
    for (int i = 0; i < 3; ++i) {
        buttons_[i]->setCornerRadius(3);
        buttons_[i]->setClipsToBounds(true);
        buttons_[i]->addTarget(weakAs<VKQuestionAnswerManagerView>(), platform::ControlEvent::TouchUpInside,
                               actions[i]);
    }
}

void VKQuestionAnswerManagerView::setButtonstitleWithTitlesArr(const std::vector<std::string>& titles) {
    // The panel's own buttons, held by it (their tags are shared with views outside it).
    for (size_t i = 0; i < titles.size() && i < std::size(buttons_); ++i) buttons_[i]->setTitle(titles[i]);
}

void VKQuestionAnswerManagerView::layoutSubviews() {
    View::layoutSubviews();
    const double gap = 6;
    // At the initial width of 240 each button is (240 - 12) / 3 = 76 wide, at x 0, 82 and 164.
    const double w = (bounds().width() - 2 * gap) / 3;
    for (int i = 0; i < 3; ++i) buttons_[i]->setFrame(Rect(i * (w + gap), 0, w, bounds().height()));
}

void VKQuestionAnswerManagerView::tapped(long index) {
    // Calling an empty std::function throws, so a press before a handler is set does nothing.
    if (didTapButton_) didTapButton_(index);
}
