#pragma once
// Fixture of the crop screens' tests: the sample server on loopback (API base and share-page host),
// the service layer's shared objects made afresh, a real store file, and a navigation controller in
// a window with the screen under test at its root.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/net/url.h"
#include "platform/store/managed_object_context.h"
#include "platform/ui/animation.h"
#include "platform/ui/application.h"
#include "platform/ui/class_registry.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/testing/driver.h"
#include "service/request_manager.h"
#include "service/shared_state_testing.h"
#include "service/store_stack.h"
#include "tools/sample-server/testing/sample_server_test.h"

class CropsScreenTest : public testsupport::SampleServerTest {
  protected:
    // A list the server refuses (HTTP 200 with an error code), and what the screen says of it: the
    // server's own message, else the screen's failure words.
    struct Refusal {
        const char* reply;
        const char* said;
    };
    static constexpr Refusal kRefusals[] = {
        {R"({"code":"500","message":"服务器繁忙"})", "服务器繁忙"},
        {R"({"code":-1,"datas":[]})", "加载失败"},
    };

    void SetUp() override {
        SampleServerTest::SetUp();
        resetServiceSharedStateForTesting();
        platform::Application::shared().reset();
        platform::Keyboard::reset();
        platform::AnimationLog::clear();
        stack_ = std::make_unique<StoreStack>();
        context_ = stack_->managedObjectContext();
        ASSERT_TRUE(context_) << "the store could not be opened";
        RequestManager::setContextProvider([context = context_] { return context; });
    }
    void TearDown() override {
        if (ui_) {
            ui_->advance(1);
            ui_.reset();
        }
        nav_.reset();
        platform::Keyboard::reset();
        platform::ClassRegistry::removeAll();
        resetServiceSharedStateForTesting();
        context_.reset();
        stack_.reset();
        platform::Application::shared().reset();
        SampleServerTest::TearDown();
    }

    // Shows `root` as the root of a navigation controller in a window of the given size.
    platform::testing::Driver& launch(std::shared_ptr<platform::ViewControllerBase> root,
                                      platform::Size screen = {375, 667}) {
        nav_ = platform::ViewControllerBase::create<platform::NavigationController>(std::move(root));
        ui_ = std::make_unique<platform::testing::Driver>(platform::testing::Driver::launch(nav_, screen));
        return *ui_;
    }
    platform::testing::Driver& ui() { return *ui_; }
    std::shared_ptr<platform::NavigationController> nav() { return nav_; }

    // Runs the loop until `done` holds (bounded in real time).
    void waitUntil(const std::function<bool()>& done) { ASSERT_TRUE(runUntil(done)) << "timed out"; }

    // The query of an address as ordered name/value pairs, decoded.
    static platform::Parameters queryOf(const std::string& address) {
        const size_t q = address.find('?');
        return q == std::string::npos ? platform::Parameters{}
                                      : platform::url::parseParameters(address.substr(q + 1));
    }
    static std::optional<std::string> paramOf(const std::string& address, const std::string& name) {
        for (const auto& [key, value] : queryOf(address))
            if (key == name) return value;
        return std::nullopt;
    }

    std::unique_ptr<StoreStack> stack_;
    std::shared_ptr<platform::ManagedObjectContext> context_;
    std::shared_ptr<platform::NavigationController> nav_;
    std::unique_ptr<platform::testing::Driver> ui_;
};
