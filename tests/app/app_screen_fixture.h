#pragma once
// Fixture of the app-frame screen tests: the sample server on loopback (also the share-page host),
// a fresh app home with a real store file behind the shared RequestManager, every shared object of
// the service layer made afresh, an empty photo library, and helpers to put screens in a window.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/device/location.h"
#include "platform/device/photo_library.h"
#include "platform/foundation/settings.h"
#include "platform/store/managed_object_context.h"
#include "platform/ui/application.h"
#include "platform/ui/class_registry.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/storyboard.h"
#include "platform/ui/testing/driver.h"
#include "service/request_manager.h"
#include "service/shared_state_testing.h"
#include "service/some_essential_words.h"
#include "service/store_stack.h"
#include "service/user.h"
#include "service/vk_edit_article_manager.h"
#include "service/vk_location_manager.h"
#include "service/vk_unread_messages_manager.h"
#include "service/vk_wallet_manager.h"
#include "tests/app/icon_badge_only.h"
#include "tools/sample-server/testing/sample_server_test.h"

class AppScreenTest : public testsupport::SampleServerTest {
  protected:
    void SetUp() override {
        SampleServerTest::SetUp();
        resetSharedObjects();
        platform::Application::shared().reset();
        library_ = home() / "Photos";
        std::filesystem::create_directories(library_);
        platform::Settings::shared().set("photoLibraryFolder", library_.string());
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
        platform::Storyboard::removeAll();
        platform::ClassRegistry::removeAll();
        resetSharedObjects();
        context_.reset();
        stack_.reset();
        platform::Application::shared().reset();
        SampleServerTest::TearDown();
    }

    static void resetSharedObjects() { resetServiceSharedStateForTesting(); }

    RequestManager& manager() { return *RequestManager::shareWithMessagesManager(); }

    // Shows `root` in a window of the given size; the driver runs the loop after each action.
    platform::testing::Driver& launch(std::shared_ptr<platform::ViewControllerBase> root,
                                      platform::Size screen = {375, 667}) {
        ui_ = std::make_unique<platform::testing::Driver>(
            platform::testing::Driver::launch(std::move(root), screen));
        return *ui_;
    }
    platform::testing::Driver& ui() { return *ui_; }

    // Runs the loop until `done` holds (bounded in real time).
    void waitUntil(const std::function<bool()>& done) { ASSERT_TRUE(runUntil(done)) << "timed out"; }

    std::unique_ptr<StoreStack> stack_;
    std::shared_ptr<platform::ManagedObjectContext> context_;
    std::filesystem::path library_;
    std::unique_ptr<platform::testing::Driver> ui_;
};
