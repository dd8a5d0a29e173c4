#pragma once
// A red packet for the author of an answer ("送红包"): the receiver from VKWalletManager, four preset
// amounts (2.80, 5.80, 9.80 and 18.00 yuan), a message, then the payment method. Each appearance
// loads the wallet information so that the payment knows the balance and the trade-password state.
//
// Opened by the question detail: the answer cell fills VKWalletManager (toUserID, toUserName,
// toUserIcon, toUserIconUrlStr, replyID), RequestManager.model holds the question, and the screen
// is the scene "redPacket" of the storyboard "Emergency" (openRedPacket below pushes it).

#include <memory>
#include <optional>
#include <string>

#include "common/chird_view_controller.h"
#include "platform/foundation/notification_center.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/text_field.h"
#include "service/hand_over.h"
#include "wallet/wallet_support.h"

class RequestManager;
class VKWalletManager;

class VKSendRedPacketViewController : public ChirdViewController {
  public:
    std::string className() const override { return "VKSendRedPacketViewController"; }

    // Pushes the scene "redPacket" on the navigation controller of `opener`, the bottom bar hidden.
    static void openRedPacket(platform::ViewControllerBase& opener);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;
    void touchesEnded(const platform::Touch& touch) override;

    void setExpertInfo();
    void setPacket();
    // --- actions ---
    void packet(platform::Button& sender);
    void sendPacket();
    void keyBoardWillChangeFrame(const platform::Notification& note);

    // --- reply handler ---
    // The wallet information read (none: it did not come): the flags kept.
    void onRedPacketWalletInfo(const std::optional<wallet::WalletInfo>& info);

    const std::shared_ptr<platform::ImageView>& expertIcon() const { return expertIcon_; }
    const std::shared_ptr<platform::Label>& expertName() const { return expertName_; }
    const std::shared_ptr<platform::Button>& firstPacketButton() const { return packetButtons_[0]; }
    const std::shared_ptr<platform::Button>& secondPacketButton() const { return packetButtons_[1]; }
    const std::shared_ptr<platform::Button>& thirdPacketButton() const { return packetButtons_[2]; }
    const std::shared_ptr<platform::Button>& fourthPacketButton() const { return packetButtons_[3]; }
    const std::shared_ptr<platform::TextField>& toExpertText() const { return toExpertText_; }
    const std::shared_ptr<platform::Button>& pressButton() const { return pressButton_; }
    // The gap between neighbouring preset buttons and the head picture's width, by screen width.
    double buttonToButtonDisTance() const { return buttonGap_; }
    double iconWidth() const { return iconWidth_; }

    const RedPacketHandOver& redPacket() const { return packet_; }

  private:
    void layOut();
    void placePacketButtons();

    std::shared_ptr<platform::ImageView> expertIcon_;
    std::shared_ptr<platform::Label> expertName_;
    std::shared_ptr<platform::Button> packetButtons_[4];
    std::shared_ptr<platform::TextField> toExpertText_;
    std::shared_ptr<platform::Button> pressButton_;
    double buttonGap_ = 20;
    double iconWidth_ = 50;
    // The red packet the screen was opened for: the question, the receiver and the answer, with the
    // amount and the message chosen here.
    RedPacketHandOver packet_ = RedPacketHandOver::current();
    std::shared_ptr<RequestManager> requestManager_;
    std::shared_ptr<VKWalletManager> walletManager_;
    platform::ObserverToken keyboardObserver_;
    // The red packet is of an answer of its question: it leaves once the question's delete is taken.
    platform::ObserverToken questionGoneObserver_;
};
