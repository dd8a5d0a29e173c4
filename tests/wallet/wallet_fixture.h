#pragma once
// Fixture of the wallet screen tests: the bundled sample data on the loopback server, a signed-in
// user, the wallet's scenes registered, the chat-app stand-in registered and installed, and a
// navigation stack to push the screen under test onto.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/settings.h"
#include "platform/net/http_client.h"
#include "platform/net/reachability.h"
#include "platform/ui/image_view.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/password_sheet.h"
#include "platform/ui/progress_overlay.h"
#include "platform/wechat/chat_app.h"
#include "service/vk_wallet_manager.h"
#include "tests/app/app_screen_fixture.h"
#include "wallet/payments_under_way.h"
#include "wallet/wallet_scenes.h"
#include "wallet/wallet_support.h"

class WalletScreenTest : public AppScreenTest {
  protected:
    static constexpr const char* kKey = "key-wallet-10001";
    static constexpr const char* kWallet = "api/pub/user/myqb.ashx";
    static constexpr const char* kOrder = "api/pub/user/order.ashx";

    void SetUp() override {
        AppScreenTest::SetUp();
        useBundledData();
        registerWalletScenes();
        // No red packet of an earlier test is under way.
        payments::forgetForTesting();
        manager().setUid(std::string(kKey));
        platform::ChatApp::reset();
        ASSERT_TRUE(platform::ChatApp::registerApp("wx0000000000000000", "耘知堂"));
        platform::Settings::shared().set("wechatInstalled", "1");
    }
    void TearDown() override {
        // Toasts and countdowns run out before the window goes.
        if (ui_) ui_->advance(60);
        platform::ChatApp::reset();
        AppScreenTest::TearDown();
    }

    VKWalletManager& wallet() { return *VKWalletManager::shareWalletManager(); }

    // The network down (every request fails at once, reachability says so) or back up.
    void setOffline(bool offline) {
        platform::HttpClient::shared().setOffline(offline);
        if (offline)
            platform::Reachability::shared().forceStatus(platform::Reachability::Status::NotReachable);
        else
            platform::Reachability::shared().clearForcedStatus();
    }

    // A plain root with the scene pushed on it (not animated), in a window of the given size.
    template <class Screen>
    std::shared_ptr<Screen> open(const std::string& scene, platform::Size size = {375, 667}) {
        root_ = platform::ViewControllerBase::create<platform::ViewControllerBase>();
        nav_ = platform::ViewControllerBase::create<platform::NavigationController>(root_);
        launch(nav_, size);
        auto screen =
            platform::Storyboard::named("Emergency")->instantiateViewControllerWithIdentifier(scene);
        auto typed = std::dynamic_pointer_cast<Screen>(screen);
        EXPECT_TRUE(typed) << scene;
        nav_->pushViewController(screen, false);
        settle();
        return typed;
    }
    std::shared_ptr<platform::ViewControllerBase> top() { return nav_->topViewController(); }

    // The wallet's information read as a screen reads it when it appears (the flags it brings kept),
    // its reply `info` set and held at the server: the read is still on its way until the replies are
    // let go. No request sent before stays recorded. Call under ASSERT_NO_FATAL_FAILURE.
    void startAWalletReadHeld(const std::string& info) {
        server().setReply(kWallet, "info", info);
        server().clearRequests();
        const size_t held = server().heldCount();
        server().holdReplies(true);
        wallet::loadWalletInfo([](const std::optional<wallet::WalletInfo>& read) {
            if (!read) return;
            VKWalletManager::shareWalletManager()->setIsSetPWD(read->isSetPWD);
            VKWalletManager::shareWalletManager()->setIsBindWX(read->isBindWX);
        });
        ASSERT_TRUE(server().waitForHeld(held + 1));
    }

    // Every request sent has been answered and its handler has run.
    void settle() {
        ui().runUntilIdle();
        waitUntil([this] { return manager().requestsInFlight() == 0; });
        ui().runUntilIdle();
    }
    std::vector<sampleserver::RecordedRequest> sent(const char* path, const std::string& action) {
        return server().requestsTo(path, action);
    }
    // The parameter of the last request of that route; none when there was no request.
    std::optional<std::string> lastParam(const char* path, const std::string& action,
                                         const std::string& name) {
        auto requests = sent(path, action);
        if (requests.empty()) return std::nullopt;
        return requests.back().param(name);
    }
    bool shows(const std::string& text) { return ui().exists(platform::testing::Query::text(text)); }

    // The icon of the shown toast with that text ("success.png", "error.png"); "" when none shows.
    std::string toastIcon(const std::string& text) {
        for (auto& view :
             ui().findAll(platform::testing::Query::type<platform::ProgressOverlay>("ProgressOverlay"))) {
            auto overlay = std::dynamic_pointer_cast<platform::ProgressOverlay>(view);
            if (!overlay->isShowing() || overlay->labelText() != text) continue;
            auto icon = std::dynamic_pointer_cast<platform::ImageView>(overlay->customView());
            return icon ? icon->imageName() : "";
        }
        return "";
    }
    // The payment-password sheet on screen, or null.
    std::shared_ptr<platform::PasswordSheet> sheet() {
        auto found = ui().findAll(platform::testing::Query::type<platform::PasswordSheet>("PasswordSheet"));
        return found.empty() ? nullptr : std::dynamic_pointer_cast<platform::PasswordSheet>(found.front());
    }
    // Taps the digits on the sheet's pad.
    void enterOnSheet(const std::string& digits) {
        auto s = sheet();
        ASSERT_TRUE(s) << "no payment-password sheet";
        for (char d : digits) ui().tap(s->keyButton(std::string(1, d)));
    }

    std::shared_ptr<platform::ViewControllerBase> root_;
    std::shared_ptr<platform::NavigationController> nav_;
};
