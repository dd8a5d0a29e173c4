// The renderer's picture of a web view: a framed box with the page's address and title.

#include "platform/render/render.h"
#include "platform/ui/screen.h"
#include "platform/web/web_view.h"
#include "tools/sample-server/testing/sample_server_test.h"

namespace rendertest {
namespace {

using namespace platform;

// Derives from the sample server's fixture because a page has to be served, and so carries its own
// small shoot() and inkIn().
class RenderWebTest : public testsupport::SampleServerTest {
  protected:
    ImagePtr shoot(View& root) {
        RenderOptions options;
        // At scale 1 a pixel is a point, so the coordinates in the test can be read as positions
        // in the view.
        options.scale = 1;
        return renderView(root, options);
    }
    // The background colour is passed in because the address bar and the page area each have their
    // own. The far edges x1 and y1 are not included.
    static int inkIn(const Image& image, int x0, int y0, int x1, int y1, Rgba bg) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (!(image.pixelAt(x, y) == bg)) ++n;
        return n;
    }
};

TEST_F(RenderWebTest, WebViewShowsItsPageAddressAndTitleInAFramedBox) {
    writeDataFile("pages/circle.html", "<html><head><title>圈子</title></head><body>…</body></html>");
    auto root = View::create<View>(Rect(0, 0, 300, 200));
    root->setBackgroundColor(Color::white());
    auto web = View::create<WebView>(Rect(0, 0, 300, 200));
    root->addSubview(web);

    ImagePtr blank = shoot(*root);
    ASSERT_TRUE(blank);
    // The three colours are sampled from the blank picture, so the later checks depend on these
    // areas being different and not on any particular shade.
    const Rgba frame = blank->pixelAt(0, 100), bar = blank->pixelAt(150, 14), page = blank->pixelAt(150, 120);
    EXPECT_FALSE(frame == page) << "the box has a frame";
    EXPECT_FALSE(bar == page) << "the address sits in a bar of its own";
    EXPECT_EQ(inkIn(*blank, 2, 2, 298, 26, bar), 0) << "no address before any load";
    EXPECT_EQ(inkIn(*blank, 2, 30, 298, 198, page), 0) << "no title before any load";

    web->loadRequest(URLRequest::withURL(url("pages/circle.html")));
    // Loading finishes only while the loop runs; a picture taken earlier could miss the address or
    // the title.
    ASSERT_TRUE(runUntil([&] { return !web->isLoading(); }));
    ASSERT_EQ(web->title(), "圈子");
    ImagePtr loaded = shoot(*root);
    EXPECT_GT(inkIn(*loaded, 2, 2, 298, 26, bar), 50) << "the address";
    // The page area runs from 30 to 198, so its middle is near 114. That is why the strip from 30
    // to 90, checked next, must stay free of ink.
    EXPECT_GT(inkIn(*loaded, 2, 30, 298, 198, page), 50) << "the title";
    // The title is centred in the page area.
    EXPECT_EQ(inkIn(*loaded, 2, 30, 298, 90, page), 0);
}

}  // namespace
}  // namespace rendertest
