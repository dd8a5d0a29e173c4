#pragma once
// Fixture of the picker and browser tests: a 375 x 667 screen, a fresh application, a photo library
// folder and a host screen in a visible window to present from.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/device/photo_library.h"
#include "platform/foundation/app_folders.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/files.h"
#include "platform/foundation/settings.h"
#include "platform/ui/application.h"
#include "platform/ui/button.h"
#include "platform/ui/screen.h"
#include "platform/ui/view_controller.h"
#include "platform/ui/window.h"
#include "tests/support/loop_fixture.h"
#include "tests/support/temp_dir.h"

namespace pickertest {

class PickerTest : public testsupport::LoopTest {
  protected:
    void SetUp() override {
        LoopTest::SetUp();
        platform::Screen::setSize({375, 667});
        platform::Application::shared().reset();
        platform::Settings::shared().clearOverrides();
        platform::AppFolders::setHome(tmp_.path() / "home");
        platform::AssetsLibrary::setFullScreenPixelSize(750, 1334);
        library_ = tmp_.path() / "Photos";
        std::filesystem::create_directories(library_);
        platform::Settings::shared().set("photoLibraryFolder", library_.string());

        host_ = platform::ViewControllerBase::create();
        window_ = std::make_shared<platform::Window>();
        window_->setRootViewController(host_);
        window_->makeKeyAndVisible();
    }
    void TearDown() override {
        // Let running transitions end: one dropped half-way keeps its controllers.
        finishTransitions();
        window_.reset();
        host_.reset();
        platform::Application::shared().reset();
        platform::Settings::shared().clearOverrides();
        platform::AppFolders::resetHome();
        LoopTest::TearDown();
    }

    // Writes a picture into an album folder ("SavedPhotos" for the saved photos).
    void addPhoto(const std::string& album, const std::string& file, const platform::ImagePtr& image) {
        std::filesystem::create_directories(library_ / album);
        ASSERT_TRUE(platform::writeFileAtomically(library_ / album / file, image->encodePNG()));
    }
    void addFile(const std::string& album, const std::string& file, const std::string& bytes) {
        std::filesystem::create_directories(library_ / album);
        ASSERT_TRUE(platform::writeFileAtomically(library_ / album / file, bytes));
    }

    // Lets background decoding finish and its results land.
    void settle() {
        for (int i = 0; i < 3; ++i) {
            platform::waitForGlobalQueue();
            loop().runUntilIdle();
        }
    }
    // Runs the clock past an animated transition.
    void finishTransitions() {
        advance(1);
        loop().runUntilIdle();
    }

    // A finger tap at the middle of a view, through the window.
    void tapView(const std::shared_ptr<platform::View>& view) {
        ASSERT_TRUE(view);
        ASSERT_TRUE(view->window()) << view->className() << " is not on screen";
        platform::Rect b = view->bounds();
        window_->tap(view->convertPointTo(platform::Point(b.midX(), b.midY()), nullptr));
        loop().runUntilIdle();
    }

    // The first visible button with the title in the window, depth first, front-most last.
    std::shared_ptr<platform::Button> button(const std::string& title) const {
        std::shared_ptr<platform::Button> found;
        std::function<void(const std::shared_ptr<platform::View>&)> walk =
            [&](const std::shared_ptr<platform::View>& v) {
                if (!v->isVisibleInTree()) return;
                if (auto b = std::dynamic_pointer_cast<platform::Button>(v); b && b->currentTitle() == title)
                    found = b;
                for (auto& sub : v->subviews()) walk(sub);
            };
        walk(window_);
        return found;
    }
    void tapButton(const std::string& title) {
        auto b = button(title);
        ASSERT_TRUE(b) << "no button " << title << " on screen";
        tapView(b);
    }

    testsupport::TempDir tmp_;
    std::filesystem::path library_;
    std::shared_ptr<platform::ViewControllerBase> host_;
    std::shared_ptr<platform::Window> window_;
};

// Left half red, right half blue, opaque: which part of a picture a crop kept shows in its colours.
inline platform::ImagePtr splitPicture(int w, int h) {
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
            p[0] = x < w / 2 ? 255 : 0;
            p[2] = x < w / 2 ? 0 : 255;
            p[3] = 255;
        }
    return platform::Image::fromPixels(w, h, std::move(px));
}

}  // namespace pickertest
