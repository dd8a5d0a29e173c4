#pragma once
// Shared helpers of the renderer's tests: a fresh application and screen, pictures at one pixel per
// point on white, and readers of what a picture shows.

#include <gtest/gtest.h>

#include <memory>

#include "platform/image/image.h"
#include "platform/render/render.h"
#include "platform/ui/application.h"
#include "platform/ui/screen.h"
#include "platform/ui/view_controller.h"
#include "platform/ui/window.h"
#include "tests/support/loop_fixture.h"

namespace rendertest {

inline platform::Rgba rgba(int r, int g, int b, int a = 255) {
    return {static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b),
            static_cast<uint8_t>(a)};
}
inline const platform::Rgba kWhite = rgba(255, 255, 255);

class RenderTest : public testsupport::LoopTest {
  protected:
    void SetUp() override {
        LoopTest::SetUp();
        platform::Screen::setSize({320, 480});
        platform::Application::shared().reset();
    }
    void TearDown() override {
        platform::Application::shared().reset();
        platform::Screen::setSize({375, 667});
        LoopTest::TearDown();
    }

    // One pixel per point, on white.
    platform::ImagePtr shoot(platform::View& root, double scale = 1) {
        platform::RenderOptions options;
        options.scale = scale;
        platform::ImagePtr image = platform::renderView(root, options);
        EXPECT_NE(image, nullptr);
        return image;
    }

    std::shared_ptr<platform::Window> showWindow(std::shared_ptr<platform::ViewControllerBase> root) {
        auto window = std::make_shared<platform::Window>();
        window->setRootViewController(std::move(root));
        window->makeKeyAndVisible();
        return window;
    }
};

// Pixels of `image` inside the rectangle (pixel units, clipped to the image) that differ from `bg`.
inline int inkIn(const platform::Image& image, int x0, int y0, int x1, int y1, platform::Rgba bg = kWhite) {
    int count = 0;
    for (int y = std::max(0, y0); y < std::min(y1, image.pixelHeight()); ++y)
        for (int x = std::max(0, x0); x < std::min(x1, image.pixelWidth()); ++x)
            if (!(image.pixelAt(x, y) == bg)) ++count;
    return count;
}

// Pixels differing from `bg` outside the rectangle.
inline int inkOutside(const platform::Image& image, int x0, int y0, int x1, int y1,
                      platform::Rgba bg = kWhite) {
    return inkIn(image, 0, 0, image.pixelWidth(), image.pixelHeight(), bg) - inkIn(image, x0, y0, x1, y1, bg);
}

// Whether two colours are within `tolerance` on every channel.
inline bool near(platform::Rgba a, platform::Rgba b, int tolerance = 3) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance && std::abs(a.a - b.a) <= tolerance;
}

struct InkBox {
    int minX = 0, minY = 0, maxX = -1, maxY = -1;  // inclusive; empty when maxX < minX
    bool empty() const { return maxX < minX; }
    int width() const { return maxX - minX + 1; }
    int height() const { return maxY - minY + 1; }
};

// The smallest box holding every pixel that differs from `bg`.
inline InkBox inkBox(const platform::Image& image, platform::Rgba bg = kWhite) {
    InkBox box{image.pixelWidth(), image.pixelHeight(), -1, -1};
    for (int y = 0; y < image.pixelHeight(); ++y)
        for (int x = 0; x < image.pixelWidth(); ++x)
            if (!(image.pixelAt(x, y) == bg)) {
                box.minX = std::min(box.minX, x);
                box.minY = std::min(box.minY, y);
                box.maxX = std::max(box.maxX, x);
                box.maxY = std::max(box.maxY, y);
            }
    if (box.maxX < 0) return InkBox{};
    return box;
}

}  // namespace rendertest
