/*
 * Builds a strip of two captioned image buttons and reports a tap as a zero-based index.
 * initWithFrame creates the panel and has loadFaceButtons fill it; both buttons share
 * didTapButton, which tells them apart by tag.
 */
#include "questions/vk_more_view_key_board.h"

#include "platform/ui/label.h"
#include "platform/ui/screen.h"
#include "platform/ui/text/font.h"
#include "service/wns_utils.h"

using namespace platform;

std::shared_ptr<VKMoreViewKeyBoard> VKMoreViewKeyBoard::initWithFrame(const Rect& frame) {
    auto panel = View::create<VKMoreViewKeyBoard>(frame);
    // Runs after creation because the buttons' targets need a weak reference to an owned panel.
    panel->loadFaceButtons();
    return panel;
}

void VKMoreViewKeyBoard::loadFaceButtons() {
    const double W = Screen::width();
    // A quarter of the width left by two margins of 33 and three gaps of 36: at 375, 201 / 4 =
    // 50.25, so the second button starts at 119.25.
    const double s = (W - 66 - 108) / 4;
    faceScrollView_ = View::create<ScrollView>(Rect(0, 0, W, 120));
    addSubview(faceScrollView_);

    struct Action {
        double x;
        int tag;
        const char* image;
        const char* title;
        double labelWidth;
    };
    for (const Action& a :
         {Action{33, 100, "配方.png", "配方", 40}, Action{s + 69, 101, "邀请专家.png", "邀请专家", 80}}) {
        auto button = View::create<Button>(Rect(a.x, 12, s, s));
        button->setTag(a.tag);
        button->setBackgroundImageNamed(a.image);
        button->addTarget(weakAs<VKMoreViewKeyBoard>(), ControlEvent::TouchUpInside,
                          &VKMoreViewKeyBoard::didTapButton);
        faceScrollView_->addSubview(button);

        auto label = View::create<Label>(Rect(33, 80, a.labelWidth, 18));
        // Replaces the origin given above, centring the caption under its button whatever its
        // width.
        label->setCenter(Point(button->center().x, 90));
        label->setText(a.title);
        label->setTextColor(WnsUtils::colorWithHexString("#666666"));
        label->setFont(Font::systemFont(16));
        label->setTextAlignment(TextAlignment::Center);
        faceScrollView_->addSubview(label);
    }
}

void VKMoreViewKeyBoard::didTapButton(Control& sender) {
    if (didTapBlockhandle_) didTapBlockhandle_(sender.tag() - 100);
}
