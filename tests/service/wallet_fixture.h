#pragma once
// Fixture of the wallet, share and earning-article tests: the sample server on loopback, a fresh
// app home with the real store file, a RequestManager on that store's context, and the chat-app
// stand-in registered, installed and empty.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/json.h"
#include "platform/foundation/settings.h"
#include "platform/net/http_client.h"
#include "platform/ui/application.h"
#include "platform/wechat/chat_app.h"
#include "service/request_manager.h"
#include "service/store_stack.h"
#include "tests/service/service_fixture.h"

// Records what the blocks of one operation receive, in order.
struct WalletCalls {
    std::vector<bool> flags;
    std::vector<std::optional<platform::Json>> payloads;
    std::vector<platform::Error> errors;
    std::vector<std::string> messages;
    // The order of the calls: 'f' flag, 'p' payload, 'e' error, 'm' message.
    std::string order;

    RequestManager::BlockHandleIsSuccess flag() {
        return [this](bool v) {
            flags.push_back(v);
            order += 'f';
        };
    }
    RequestManager::BlockHandleDic payload() {
        return [this](const std::optional<platform::Json>& v) {
            payloads.push_back(v);
            order += 'p';
        };
    }
    RequestManager::BlockHandleWithfailure failure() {
        return [this](const platform::Error& e) {
            errors.push_back(e);
            order += 'e';
        };
    }
    RequestManager::BlockHandleErrorMessage message() {
        return [this](const std::string& m) {
            messages.push_back(m);
            order += 'm';
        };
    }
    bool completed() const { return !flags.empty() || !errors.empty(); }
};

class WalletServiceTest : public ServiceTest {
  protected:
    static constexpr const char* kKey = "key-wallet-77";

    void SetUp() override {
        ServiceTest::SetUp();
        stack_ = std::make_unique<StoreStack>();
        context_ = stack_->managedObjectContext();
        ASSERT_TRUE(context_) << "the store could not be opened";
        manager_ = RequestManager::create(context_);
        manager_->setUid(std::string(kKey));
        platform::ChatApp::reset();
        platform::Application::shared().reset();
        ASSERT_TRUE(platform::ChatApp::registerApp("wx-test-app", "耘知堂"));
    }
    void TearDown() override {
        platform::ChatApp::reset();
        platform::Application::shared().reset();
        manager_.reset();
        context_.reset();
        stack_.reset();
        ServiceTest::TearDown();
    }

    RequestManager& manager() { return *manager_; }

    // Runs the loop until the operation completed (bounded in real time).
    void waitFor(const WalletCalls& calls) {
        ASSERT_TRUE(runUntil([&] { return calls.completed(); })) << "the operation never completed";
    }
    // Every request sent so far, a wrongly sent one included, has been answered and handled.
    void settle() { settleRequests(); }
    // Recorded requests of the app.
    std::vector<sampleserver::RecordedRequest> appRequests() { return server().requests(); }

    std::unique_ptr<StoreStack> stack_;
    std::shared_ptr<platform::ManagedObjectContext> context_;
    std::shared_ptr<RequestManager> manager_;
};
