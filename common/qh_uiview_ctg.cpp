/*
 * Clears views, draws a rating as image views and takes snapshots. The rating row owns the whole
 * view: it empties it before adding its stars.
 */
#include "common/qh_uiview_ctg.h"

#include <cmath>

#include "platform/render/render.h"
#include "platform/ui/gesture.h"
#include "platform/ui/image_view.h"

void UIViewQHUIViewCtg::removeAllSubviews(platform::View& v) {
    // The loop runs over a local list because each removal changes the view's own.
    auto subviews = v.subviews();
    for (auto& s : subviews) s->removeFromSuperview();
}

void UIViewQHUIViewCtg::removeAllGestureRecognizers(platform::View& v) {
    auto recognizers = v.gestureRecognizers();
    for (auto& r : recognizers) v.removeGestureRecognizer(r);
}

void UIViewQHUIViewCtg::setAsStarView(platform::View& v, float score) {
    // Without this, a second call would stack new stars on the old; other subviews go too.
    removeAllSubviews(v);
    v.setBackgroundColor(platform::Color::clear());
    while (score > 5) score /= 2;
    if (score < 0) score = 0;
    const double side = 16, gap = 3;
    // A score of 7 is halved to 3.5: three full stars, a half one, then an empty one.
    int whole = static_cast<int>(std::floor(score));
    for (int i = 0; i < 5; ++i) {
        auto star = platform::View::create<platform::ImageView>(
            platform::Rect(i * (side + gap), (v.height() - side) / 2, side, side));
        if (i < whole)
            star->setImageNamed("icon_star_1");
        else if (score - i >= 0.5f)
            star->setImageNamed("icon_star_half");
        else
            star->setImageNamed("icon_star_0");
        v.addSubview(star);
    }
}

platform::ImagePtr UIViewQHUIViewCtg::screenshotWithQuality(platform::View& v, double quality) {
    platform::RenderOptions options;
    options.scale = 1;
    auto picture = platform::renderView(v, options);
    if (!picture) return nullptr;
    // The JPEG round trip loses detail and transparency.
    return platform::Image::decode(picture->encodeJPEG(quality > 0 ? quality : 0.75));
}
