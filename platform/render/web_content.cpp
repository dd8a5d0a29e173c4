/*
 * Draws a web view as a framed box with its address in a bar on top and its title in the middle of
 * the area below. Both texts go through one helper that measures and centres them, and a clip
 * keeps everything within the box.
 */
#include "platform/render/web_content.h"

#include <algorithm>

#include "platform/ui/text/font.h"
#include "platform/web/web_view.h"

namespace platform::renderdetail {

namespace {

const Color kFrame = Color::rgb255(190, 190, 196);
const Color kAddressBar = Color::rgb255(240, 240, 244);
const Color kAddressText = Color::rgb255(90, 90, 96);
const Color kTitleText = Color::rgb255(40, 40, 44);

// Lays the text out in the box's width on at most `lines` lines and centres the block vertically.
// Truncating in the middle keeps both the start and the end of a long address in sight.
void drawLine(cairo_t* cr, ImageSurfaces& surfaces, const std::string& text, const Font& font,
              const Color& color, const Rect& box, TextAlignment alignment, size_t lines) {
    if (text.empty() || box.width() <= 0) return;
    TextAttributes attrs;
    attrs.font = font;
    attrs.foregroundColor = color;
    const AttributedString shown(text, attrs);
    TextLayoutOptions options;
    options.width = box.width();
    options.maximumNumberOfLines = lines;
    options.font = font;
    options.alignment = alignment;
    options.lineBreakMode = LineBreakMode::TruncatingMiddle;
    const double height = TextMeasurer::shared().boundingSize(shown, options).height;
    drawText(cr, surfaces, shown, options, {box.minX(), box.midY() - height / 2}, color);
}

}  // namespace

void paintWebBox(cairo_t* cr, ImageSurfaces& surfaces, const Rect& b, const std::string& address,
                 const std::string& title) {
    if (b.width() < 2 || b.height() < 2) return;
    cairo_save(cr);
    cairo_rectangle(cr, b.minX(), b.minY(), b.width(), b.height());
    cairo_clip(cr);
    // The bar takes at most half the box: a box 40 high gets a bar of 20, and from 56 up it stays
    // at 28.
    const double barHeight = std::min(28.0, b.height() / 2);
    const Rect bar(b.minX(), b.minY(), b.width(), barHeight);
    cairo_rectangle(cr, bar.minX(), bar.minY(), bar.width(), bar.height());
    setColor(cr, kAddressBar);
    cairo_fill(cr);
    cairo_rectangle(cr, b.minX() + 0.5, b.minY() + 0.5, b.width() - 1, b.height() - 1);
    cairo_move_to(cr, b.minX(), bar.maxY() - 0.5);
    cairo_line_to(cr, b.maxX(), bar.maxY() - 0.5);
    setColor(cr, kFrame);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    drawLine(cr, surfaces, address, Font::systemFont(12), kAddressText, bar.insetBy(8, 0),
             TextAlignment::Left, 1);
    // The side margins use up a box 24 wide or less, and the title is then skipped by the width
    // test in drawLine.
    const Rect page(b.minX() + 12, bar.maxY(), b.width() - 24, b.maxY() - bar.maxY());
    drawLine(cr, surfaces, title, Font::boldSystemFont(17), kTitleText, page, TextAlignment::Center, 3);
    cairo_restore(cr);
}

void paintWebContent(cairo_t* cr, ImageSurfaces& surfaces, View& view) {
    auto* web = dynamic_cast<WebView*>(&view);
    if (!web) return;
    // The box stays put while the page's scroll view scrolls: it stands for the whole page.
    paintWebBox(cr, surfaces, web->bounds(), web->URL(), web->title());
}

}  // namespace platform::renderdetail
