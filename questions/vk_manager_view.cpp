/*
 * Spreads five buttons evenly over a dark background and reports a tap to one handler as a
 * position from 1 to 5. The constructor builds and tags the buttons, awakeFromNib connects them to
 * their actions, and each action passes its position to tapped.
 */
#include "questions/vk_manager_view.h"

#include "platform/ui/screen.h"
#include "platform/ui/text/font.h"

using platform::Button;
using platform::Color;
using platform::Rect;
using platform::View;

VKManagerView::VKManagerView() : View(Rect(0, 0, 300, 50)) {
    setBackgroundColor(Color::clear());
    backView_ = View::create<View>(bounds());
    backView_->setBackgroundColor(Color::rgb255(0x21, 0x21, 0x21, 0.92));
    addSubview(backView_);
    for (int i = 0; i < 5; ++i) {
        buttons_[i] = View::create<Button>(Rect());
        buttons_[i]->setTag(kFirstButtonTag + i);
        buttons_[i]->setTitleColor(Color::white());
        backView_->addSubview(buttons_[i]);
    }
}

void VKManagerView::awakeFromNib() {
    backView_->setCornerRadius(5);
    backView_->setClipsToBounds(true);
    using Action = void (VKManagerView::*)();
    const Action actions[5] = {&VKManagerView::firstButtonAction, &VKManagerView::secoundButtonAction,
                               &VKManagerView::thirdButtonAction, &VKManagerView::fourthButtonAction,
                               &VKManagerView::fifthButtonAction};
    // Done here and not in the constructor because the weak reference needs a shared_ptr that
    // already owns the view.
    for (int i = 0; i < 5; ++i)
        buttons_[i]->addTarget(weakAs<VKManagerView>(), platform::ControlEvent::TouchUpInside, actions[i]);
}

void VKManagerView::setButtonstitleWithTitlesArr(const std::vector<std::string>& titles) {
    const double W = platform::Screen::width();
    // The widths are matched exactly, so 390 gets 15 just as 414 does.
    const double size = W == 320 ? 13 : W == 375 ? 14 : 15;
    for (size_t i = 0; i < titles.size(); ++i) {
        auto button =
            std::dynamic_pointer_cast<Button>(backView_->viewWithTag(kFirstButtonTag + static_cast<int>(i)));
        // A sixth title would look for tag 55, which no button here has, and is skipped.
        if (!button) continue;
        button->setTitle(titles[i]);
        button->titleLabel()->setFont(platform::Font::systemFont(size));
    }
}

void VKManagerView::layoutSubviews() {
    View::layoutSubviews();
    backView_->setFrame(bounds());
    // At a width of 300 each button gets 60, and the third starts at 120.
    const double w = bounds().width() / 5;
    for (int i = 0; i < 5; ++i) buttons_[i]->setFrame(Rect(i * w, 0, w, bounds().height()));
}

void VKManagerView::tapped(long position) {
    // Calling an empty std::function would throw, so a tap without a handler does nothing.
    if (didTapButton_) didTapButton_(position);
}
