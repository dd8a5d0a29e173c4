/*
 * Shows the receiver of a red packet, lets the user pick one of four fixed amounts and type a
 * message, then goes on to the payment screen. Everything chosen gathers in packet_, and
 * makeCurrent publishes it for the screens that follow. The views have to exist before the first
 * preset is selected, because packet and setPacket find the buttons by tag under the screen's
 * view. The wallet flags are loaded beside this on each appearance and do not touch the packet.
 */
#include "wallet/vk_send_red_packet_view_controller.h"

#include "common/emergency_scene.h"
#include "common/item_screens.h"
#include "common/screen_observer.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/storyboard.h"
#include "platform/ui/text/font.h"
#include "service/request_manager.h"
#include "service/vk_wallet_manager.h"
#include "service/wns_utils.h"
#include "wallet/wallet_support.h"

using namespace platform;

namespace {

constexpr double kPacketSize = 60;

// Ties a button to its amount: the tag finds the button again, fen is the text stored in the
// packet, title is what the user reads.
struct Preset {
    int tag;
    const char* fen;
    const char* title;
};
// Each fen text and its title must state the same amount at 100 fen to the yuan, as in 580 and
// 5.8元; nothing derives one from the other. The order here is the order of packetButtons_, and the
// tags must stay unique under the view.
constexpr Preset kPresets[4] = {
    {1000, "280", "2.8元"},
    {1001, "580", "5.8元"},
    {1002, "980", "9.8元"},
    {1003, "1800", "18元"},
};

struct Sizes {
    double gap;
    double icon;
};
// By screen width; other widths keep the layout's values.
std::optional<Sizes> sizesForWidth(double width) {
    // The match is exact: a width of 390 gives nothing, so the gap stays 20 and the picture 50
    // points wide.
    if (width == 320) return Sizes{20, 50};
    if (width == 375) return Sizes{30, 56};
    if (width == 414) return Sizes{40, 60};
    return std::nullopt;
}

}  // namespace

// The receiver, question and answer must be handed over before this call, since the new screen
// takes the current red packet when it is constructed.
void VKSendRedPacketViewController::openRedPacket(ViewControllerBase& opener) {
    pushEmergencyScene(opener, "redPacket");
}

void VKSendRedPacketViewController::viewDidLoad() {
    ChirdViewController::viewDidLoad();
    // The gap has to be known before layOut, which places the buttons with it.
    if (auto sizes = sizesForWidth(Screen::width())) buttonGap_ = sizes->gap;
    layOut();
    requestManager_ = RequestManager::shareWithMessagesManager();
    walletManager_ = VKWalletManager::shareWalletManager();
    // Preselects 2.8 yuan, so the packet carries an amount even if the user never taps a preset.
    packet(*packetButtons_[0]);
    setExpertInfo();
    pressButton_->setCornerRadius(3);
    pressButton_->setClipsToBounds(true);
    setTitle("送红包");
    auto weak = weakAs<VKSendRedPacketViewController>();
    keyboardObserver_ = observeForScreen(Keyboard::kWillChangeFrameNotification, weak, WhileScreen::alive,
                                         &VKSendRedPacketViewController::keyBoardWillChangeFrame);
    questionGoneObserver_ = itemscreens::leaveWithItem(weak, ItemAct::Kind::questionDelete,
                                                       packet_.packet().question.questionID.value_or(""));
}

void VKSendRedPacketViewController::layOut() {
    const double W = Screen::width();
    view()->setBackgroundColor(wallet::pageGrey());

    expertIcon_ = View::create<ImageView>(Rect((W - iconWidth_) / 2, 30, iconWidth_, iconWidth_));
    expertIcon_->setBackgroundColor(Color::white());
    view()->addSubview(expertIcon_);

    expertName_ = View::create<Label>(Rect(20, 100, W - 40, 22));
    expertName_->setFont(Font::systemFont(16));
    expertName_->setTextAlignment(TextAlignment::Center);
    view()->addSubview(expertName_);

    auto caption = View::create<Label>(Rect(20, 135, W - 40, 20));
    caption->setText("选择红包金额，感谢专家的解答");
    caption->setFont(Font::systemFont(13));
    caption->setTextColor(Color::gray());
    caption->setTextAlignment(TextAlignment::Center);
    view()->addSubview(caption);

    auto weak = weakAs<VKSendRedPacketViewController>();
    for (size_t i = 0; i < 4; ++i) {
        // The x of 0 is provisional; placePacketButtons sets it once all four buttons exist.
        auto button = View::create<Button>(Rect(0, 170, kPacketSize, kPacketSize));
        button->setTag(kPresets[i].tag);
        button->setTitle(kPresets[i].title);
        button->setTitleColor(wallet::green());
        button->setTitleColor(Color::white(), ControlStateSelected);
        button->titleLabel()->setFont(Font::systemFont(15));
        button->addTarget(weak, ControlEvent::TouchUpInside,
                          [](VKSendRedPacketViewController& self, Control& sender) {
                              self.packet(static_cast<Button&>(sender));
                          });
        view()->addSubview(button);
        packetButtons_[i] = button;
    }
    placePacketButtons();

    toExpertText_ = View::create<TextField>(Rect(20, 260, W - 40, 44));
    toExpertText_->setPlaceholder("说点什么感谢专家吧（选填）");
    toExpertText_->setFont(Font::systemFont(15));
    toExpertText_->setBackgroundColor(Color::white());
    // An empty view at the left edge keeps the typed text 10 points away from the border.
    auto pad = View::create<View>(Rect(0, 0, 10, 44));
    toExpertText_->setLeftView(pad);
    toExpertText_->setLeftViewMode(TextFieldViewMode::Always);
    view()->addSubview(toExpertText_);

    pressButton_ = View::create<Button>(Rect(20, 330, W - 40, 44));
    pressButton_->setTitle("塞钱进红包");
    pressButton_->setTitleColor(Color::white());
    pressButton_->setBackgroundColor(WnsUtils::colorWithHexString("E64340"));
    pressButton_->addTarget(weak, ControlEvent::TouchUpInside, &VKSendRedPacketViewController::sendPacket);
    view()->addSubview(pressButton_);
}

void VKSendRedPacketViewController::placePacketButtons() {
    const double W = Screen::width();
    // Four buttons and three gaps, centred. At width 375 the gap is 30, so the row is 240 + 90 =
    // 330 wide, starts at 22.5 and each next button lies 90 further right.
    const double row = 4 * kPacketSize + 3 * buttonGap_;
    double x = (W - row) / 2;
    for (auto& button : packetButtons_) {
        Rect frame = button->frame();
        frame.origin.x = x;
        button->setFrame(frame);
        x += kPacketSize + buttonGap_;
    }
}

void VKSendRedPacketViewController::viewWillAppear(bool animated) {
    ChirdViewController::viewWillAppear(animated);
    // The screen in front hands its red packet on.
    packet_.makeCurrent();
    wallet::setWhiteBarTitle(*this);
    // The callback holds the screen strongly, so the flags are kept even when the answer comes
    // after the user has left.
    auto self = sharedAs<VKSendRedPacketViewController>();
    wallet::loadWalletInfo(
        [self](const std::optional<wallet::WalletInfo>& info) { self->onRedPacketWalletInfo(info); });
}

void VKSendRedPacketViewController::onRedPacketWalletInfo(const std::optional<wallet::WalletInfo>& info) {
    // Information that did not come (or without a balance that can be read) changes no flag. The
    // balance it brought is already kept.
    if (!info) return;
    wallet::keepWalletFlags(*info);
}

void VKSendRedPacketViewController::setExpertInfo() {
    const HandedRedPacket& packet = packet_.packet();
    expertName_->setText(packet.toUserName.value_or(""));
    // A picture that came with the packet is shown as it is, and nothing is loaded.
    if (packet.toUserIcon) {
        expertIcon_->setImage(packet.toUserIcon);
        return;
    }
    auto weak = weakAs<VKSendRedPacketViewController>();
    expertIcon_->setImageWithURL(packet.toUserIconUrlStr.value_or(""), {}, {},
                                 [weak](ImagePtr image, const std::optional<Error>&) {
                                     // A weak reference, so a slow download does not keep a closed
                                     // screen alive.
                                     auto self = weak.lock();
                                     if (!self || !image) return;
                                     self->packet_.setToUserIcon(image);
                                     // A late picture is published only from the screen in front;
                                     // otherwise it could replace a packet another screen has
                                     // since made current. It stays in packet_ either way, and the
                                     // next appearance hands it on.
                                     if (self->isOnTop()) self->packet_.makeCurrent();
                                 });
}

void VKSendRedPacketViewController::viewDidLayoutSubviews() {
    ChirdViewController::viewDidLayoutSubviews();
    setPacket();
    if (auto sizes = sizesForWidth(Screen::width())) iconWidth_ = sizes->icon;
    Rect frame = expertIcon_->frame();
    // The picture grows around its own centre. At width 375 it goes from 50 points at x 162.5 to
    // 56 at x 159.5, with the middle still at 187.5.
    const double centreX = frame.midX();
    frame.size = Size(iconWidth_, iconWidth_);
    frame.origin.x = centreX - iconWidth_ / 2;
    expertIcon_->setFrame(frame);
    expertIcon_->setCornerRadius(iconWidth_ / 2);
    expertIcon_->setClipsToBounds(true);
}

void VKSendRedPacketViewController::setPacket() {
    for (const Preset& preset : kPresets) {
        auto button = view()->viewWithTag(preset.tag);
        if (!button) continue;
        button->setBorderColor(wallet::green());
        button->setBorderWidth(1);
        button->setClipsToBounds(true);
        // Half the width of a 60-point square is a radius of 30, which makes the button a circle.
        button->setCornerRadius(button->frame().width() / 2);
    }
}

// Selects the sender and deselects the other presets, then stores the sender's amount. A sender
// whose tag is not in kPresets would clear the selection and leave the stored amount as it was.
void VKSendRedPacketViewController::packet(Button& sender) {
    for (const Preset& preset : kPresets) {
        auto button = std::dynamic_pointer_cast<Button>(view()->viewWithTag(preset.tag));
        if (!button) continue;
        const bool chosen = preset.tag == sender.tag();
        button->setSelected(chosen);
        button->setBackgroundColor(chosen ? wallet::green() : Color::white());
    }
    for (const Preset& preset : kPresets) {
        if (preset.tag != sender.tag()) continue;
        packet_.setMoneyCount(std::string(preset.fen));
        packet_.makeCurrent();
    }
}

void VKSendRedPacketViewController::keyBoardWillChangeFrame(const Notification& note) {
    // The keyboard's frame is in screen points; the view's bottom is taken there too (the view
    // begins below the navigation bar), so a keyboard gone below the screen brings it back to 0.
    const double keyboardTop = Keyboard::frameFrom(note).origin.y;
    auto screenView = view();
    // Where the view ends without its lift (the frame follows the transform; centre and bounds do not).
    double bottom = screenView->center().y + screenView->bounds().height() / 2;
    // The centre is in the container's coordinates, so the bottom is converted before it is
    // compared with the keyboard's top.
    if (auto container = screenView->superview())
        bottom = container->convertPointTo(Point(0, bottom), nullptr).y;
    const double covered = bottom - keyboardTop;
    View::animate(Keyboard::kAnimationDuration, [screenView, covered] {
        // The view rises by half of what the keyboard covers: with its bottom at 667 and the
        // keyboard's top at 409, 258 points are covered and it moves up 129. The lift is set from
        // the resting position, so repeated notifications do not add up.
        screenView->setTransform(Transform::translation(0, -covered / 2));
    });
}

void VKSendRedPacketViewController::touchesEnded(const Touch& touch) {
    ChirdViewController::touchesEnded(touch);
    view()->endEditing(true);
}

void VKSendRedPacketViewController::sendPacket() {
    // No red packet goes on for a question whose delete is out or taken.
    const std::string questionID = packet_.packet().question.questionID.value_or("");
    // Stopping here leaves the message unstored and the keyboard as it is.
    if (itemscreens::stopsAct(ItemAct::Kind::questionDelete, questionID, view())) return;
    // The message enters the packet only at this point, so it must be stored before the packet is
    // made current for the payment. An empty one is accepted, as the field is optional.
    packet_.setToExpertText(toExpertText_->text());
    view()->endEditing(true);
    // The payment screen takes this red packet.
    pushEmergencyScene(*this, "payWay", [this] { packet_.makeCurrent(); });
}
