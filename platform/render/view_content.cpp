/*
 * Draws what a view shows of its own, between its background and its subviews, by picking one
 * painter from the view's runtime type. The painters work in bounds coordinates, which the caller
 * has already set up with the transform and scroll offset. Text is measured and drawn with the
 * same layout options, so the height used for centring is the height that appears. Colours and
 * line widths are set before each fill or stroke, and what a painter leaves changed in the context
 * lasts until the caller restores it.
 */
#include "platform/render/view_content.h"

#include <algorithm>
#include <cmath>

#include "platform/image/image.h"
#include "platform/render/web_content.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/small_controls.h"
#include "platform/ui/tab_bar.h"
#include "platform/ui/text_field.h"
#include "platform/ui/text_view.h"

namespace platform::renderdetail {

namespace {

const Color kHairline = Color::rgba(0, 0, 0, 0.3);
const Color kPlaceholder = Color::rgb255(199, 199, 205);
// Shared by disabled labels and disabled text fields, replacing their own text colours.
const Color kDisabledText = Color::rgba(0.56, 0.56, 0.58, 1);
const Color kSwitchOn = Color::rgb255(76, 217, 100);
// Only the outline of a switch that is off; its track is filled white.
const Color kSwitchOff = Color::rgb255(229, 229, 234);

void fillRect(cairo_t* cr, const Rect& r, const Color& c) {
    cairo_rectangle(cr, r.minX(), r.minY(), r.width(), r.height());
    setColor(cr, c);
    cairo_fill(cr);
}

void paintLabel(cairo_t* cr, ImageSurfaces& surfaces, const Label& label) {
    AttributedString text = label.displayedText();
    if (text.empty()) return;
    // Highlighting is tested first, so a disabled label that is highlighted and has a highlight
    // colour shows that colour and not the grey.
    if (label.isHighlighted() && label.highlightedTextColor())
        text = recolored(text, *label.highlightedTextColor());
    else if (!label.isEnabled())
        text = recolored(text, kDisabledText);
    const Rect b = label.bounds();
    const TextLayoutOptions options = label.layoutOptions(b.width());
    // Vertically centred as the label lays itself out (Label::textLayout).
    const double height = TextMeasurer::shared().boundingSize(text, options).height;
    // Text 20 high in a label 40 high starts 10 down. Text taller than the label gets 0, so it
    // starts at the top edge and runs over the bottom only.
    const double dy = std::max(0.0, (b.height() - height) / 2);
    drawText(cr, surfaces, text, options, {b.minX(), b.minY() + dy}, label.textColor());
}

void paintImageView(cairo_t* cr, ImageSurfaces& surfaces, const ImageView& view) {
    auto place = [&](const ImagePtr& image) {
        return placeContent(Size(image->width(), image->height()), view.bounds(), view.contentMode());
    };
    const ImagePtr image = view.displayedImage();
    if (!image) return;
    // A picture fading in: what showed before, and the picture over it as far as the fade has come.
    const double opacity = image == view.image() ? view.imageOpacity() : 1;
    // The earlier picture is drawn at full strength in a place worked out from its own size. With
    // an opaque picture at opacity 0.25 over it, the mix is a quarter new and three quarters old.
    if (opacity < 1)
        if (const ImagePtr before = view.fadingFromImage()) drawImage(cr, surfaces, before, place(before));
    drawImage(cr, surfaces, image, place(image), opacity);
}

void paintButton(cairo_t* cr, ImageSurfaces& surfaces, const Button& button) {
    // Title and image are subviews; the background image stretches over the whole button.
    if (const ImagePtr background = button.currentBackgroundImage())
        drawImage(cr, surfaces, background, button.bounds());
}

// Draws a grey disc with a white cross, sized by the shorter side: a box of 20 × 20 gives radius
// 10 and arms reaching 4.5 from the middle each way. The fill empties the path, so the disc's
// outline is not stroked with the cross.
void paintClearButton(cairo_t* cr, const Rect& box) {
    const double r = std::min(box.width(), box.height()) / 2;
    cairo_arc(cr, box.midX(), box.midY(), r, 0, 2 * M_PI);
    setColor(cr, Color::rgb255(178, 178, 178));
    cairo_fill(cr);
    const double d = r * 0.45;
    cairo_move_to(cr, box.midX() - d, box.midY() - d);
    cairo_line_to(cr, box.midX() + d, box.midY() + d);
    cairo_move_to(cr, box.midX() + d, box.midY() - d);
    cairo_line_to(cr, box.midX() - d, box.midY() + d);
    cairo_set_line_width(cr, 1.5);
    setColor(cr, Color::white());
    cairo_stroke(cr);
}

void paintTextField(cairo_t* cr, ImageSurfaces& surfaces, TextField& field) {
    const Rect b = field.bounds();
    switch (field.borderStyle()) {
        case TextBorderStyle::RoundedRect:
            // A field with a background colour has had it painted already, and white here would
            // cover it.
            if (!field.backgroundColor()) {
                roundedRectPath(cr, b, 5);
                setColor(cr, Color::white());
                cairo_fill(cr);
            }
            // Half the line width is taken off each side so that the stroke stays inside the
            // bounds.
            roundedRectPath(cr, b.insetBy(0.25, 0.25), 5);
            setColor(cr, Color::rgb255(204, 204, 204));
            cairo_set_line_width(cr, 0.5);
            cairo_stroke(cr);
            break;
        case TextBorderStyle::Line:
        case TextBorderStyle::Bezel:
            cairo_rectangle(cr, b.minX() + 0.5, b.minY() + 0.5, b.width() - 1, b.height() - 1);
            setColor(cr, field.borderStyle() == TextBorderStyle::Line ? Color::black() : Color::gray());
            cairo_set_line_width(cr, 1);
            cairo_stroke(cr);
            break;
        case TextBorderStyle::None:
            break;
    }

    if (const auto clear = field.clearButtonRect()) paintClearButton(cr, *clear);
    const Rect room = field.textRect();
    // Without room for text the caret is left out too; the border and clear button are already
    // drawn.
    if (room.width() <= 0) return;

    const bool placeholder = field.text().empty();
    const std::string shown = placeholder ? field.placeholder() : field.displayedText();
    cairo_save(cr);
    // The clip takes its sides from the text room but its height from the whole field, so text
    // taller than the room is not cut at the room's top and bottom.
    cairo_rectangle(cr, room.minX(), b.minY(), room.width(), b.height());
    cairo_clip(cr);
    if (!shown.empty()) {
        TextAttributes attrs;
        attrs.font = field.font();
        attrs.foregroundColor = placeholder ? field.placeholderColor().value_or(kPlaceholder)
                                            : (field.isEnabled() ? field.textColor() : kDisabledText);
        const AttributedString text(shown, attrs);
        // One line from where the field places it: the field moves a text wider than its room so
        // that the part it keeps in sight shows.
        TextLayoutOptions options;
        options.maximumNumberOfLines = 1;
        options.font = field.font();
        options.lineBreakMode = LineBreakMode::Clipping;
        options.alignment = TextAlignment::Left;
        const double x = field.textOriginX();
        // The layout is never narrower than the text, leaving the cut to the clip above. With the
        // room ending at 110 and the text starting at −40, 150 points are left; a text 160 wide
        // still gets 160.
        options.width = std::max(room.maxX() - x, TextMeasurer::shared().boundingSize(text, options).width);
        const double height = TextMeasurer::shared().boundingSize(text, options).height;
        drawText(cr, surfaces, text, options, {x, b.midY() - height / 2}, *attrs.foregroundColor);
    }
    // Outside the test for text, so an empty field being edited shows its caret.
    if (field.isEditing()) {
        const Rect caret = field.caretRect();
        setColor(cr, field.tintColor());
        cairo_rectangle(cr, caret.minX(), caret.minY(), caret.width(), caret.height());
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

void paintTextView(cairo_t* cr, ImageSurfaces& surfaces, const TextView& view) {
    // The blocks on the screen and near it, each laid out as the view lays it out. Content
    // coordinates: the scroll offset is the bounds' origin, already applied.
    const TextLayoutOptions options = view.layoutOptions();
    for (const TextView::ShownPiece& piece : view.shownPieces())
        drawText(cr, surfaces, piece.text, options, piece.origin, view.textColor());
    if (view.isEditing()) {
        // The caret over the text, as the view (or its subclass) shapes it.
        const Rect caret = view.caretRectForPosition(view.selectedRange().end());
        setColor(cr, view.tintColor());
        cairo_rectangle(cr, caret.minX(), caret.minY(), caret.width(), caret.height());
        cairo_fill(cr);
    }
}

// Draws the optional background image, then a separating line just inside one edge, at the top for
// a tab bar and at the bottom for a navigation bar. In a bar from 0 to 64 with the line at the
// bottom, the plain hairline covers 63.5 to 64 and a shadow image 63 to 64.
void paintBarBackground(cairo_t* cr, ImageSurfaces& surfaces, const Rect& b, const std::string& imageName,
                        const std::string& shadowName, bool shadowAtTop) {
    if (!imageName.empty()) drawImage(cr, surfaces, Image::named(imageName), b);
    const double y = shadowAtTop ? b.minY() : b.maxY() - 0.5;
    if (shadowName.empty())
        fillRect(cr, Rect(b.minX(), y, b.width(), 0.5), kHairline);
    else
        drawImage(cr, surfaces, Image::named(shadowName),
                  Rect(b.minX(), shadowAtTop ? b.minY() : b.maxY() - 1, b.width(), 1));
}

void paintSwitch(cairo_t* cr, const Switch& control) {
    const Rect b = control.bounds();
    // The track has a fixed size: wider or taller bounds leave it at the left edge, centred
    // vertically.
    const Rect track(b.minX(), b.midY() - 15.5, 51, 31);
    roundedRectPath(cr, track, track.height() / 2);
    if (control.isOn()) {
        setColor(cr, control.onTintColor().value_or(kSwitchOn));
        cairo_fill(cr);
    } else {
        setColor(cr, Color::white());
        // Keeps the path so that the same outline can be stroked next.
        cairo_fill_preserve(cr);
        setColor(cr, kSwitchOff);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
    }
    const double r = 13.5;
    // The knob keeps 2 points from the track's end, as it does above and below (31 / 2 − 13.5).
    // With the track starting at 0 its centre is at 35.5 when on and 15.5 when off.
    const double cx = control.isOn() ? track.maxX() - 2 - r : track.minX() + 2 + r;
    cairo_arc(cr, cx, track.midY(), r, 0, 2 * M_PI);
    setColor(cr, Color::white());
    cairo_fill_preserve(cr);
    setColor(cr, Color::rgba(0, 0, 0, 0.15));
    cairo_set_line_width(cr, 0.5);
    cairo_stroke(cr);
}

void paintActivityIndicator(cairo_t* cr, const ActivityIndicator& spinner) {
    const Rect b = spinner.bounds();
    const Color base = spinner.color().value_or(
        spinner.style() == ActivityIndicatorStyle::Gray ? Color::gray() : Color::white());
    const double outer = std::min(b.width(), b.height()) / 2, inner = outer * 0.45;
    cairo_set_line_width(cr, std::max(1.5, outer * 0.2));
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int i = 0; i < 12; ++i) {
        const double angle = i * M_PI / 6;
        // Opacity climbs from a quarter of the base colour's alpha at the first spoke, which
        // points right, to all of it at the twelfth. Each spoke has its own colour and so needs
        // its own stroke.
        setColor(cr, base.withAlpha(base.a * (0.25 + 0.75 * i / 11.0)));
        cairo_move_to(cr, b.midX() + inner * std::cos(angle), b.midY() + inner * std::sin(angle));
        cairo_line_to(cr, b.midX() + (outer - 1) * std::cos(angle), b.midY() + (outer - 1) * std::sin(angle));
        cairo_stroke(cr);
    }
}

void paintSegmentedControl(cairo_t* cr, const SegmentedControl& control) {
    // The segments fill their own backgrounds; the outline and the dividers are the control's.
    const Rect b = control.bounds().insetBy(0.5, 0.5);
    setColor(cr, control.tintColor());
    cairo_set_line_width(cr, 1);
    const long n = control.numberOfSegments();
    for (long i = 1; i < n; ++i) {
        const auto label = control.segmentLabel(i);
        if (!label) continue;
        // Rounding and adding a half makes the line fill one whole point: a segment starting at
        // 106.67 gives 107.5, covering 107 to 108. Counting from 1 leaves the first segment's left
        // edge to the outline.
        const double x = std::round(label->frame().minX()) + 0.5;
        cairo_move_to(cr, x, b.minY());
        cairo_line_to(cr, x, b.maxY());
    }
    cairo_stroke(cr);
    roundedRectPath(cr, b, 4);
    cairo_stroke(cr);
}

}  // namespace

// The first matching type wins, so a subclass of a listed class is drawn as that class, and a new
// type derived from one of them must be tested before it. A view matching none goes to the web
// painter, which draws nothing unless it is a web view.
void paintContent(cairo_t* cr, ImageSurfaces& surfaces, View& view) {
    if (auto* label = dynamic_cast<Label*>(&view)) return paintLabel(cr, surfaces, *label);
    if (auto* image = dynamic_cast<ImageView*>(&view)) return paintImageView(cr, surfaces, *image);
    if (auto* button = dynamic_cast<Button*>(&view)) return paintButton(cr, surfaces, *button);
    if (auto* field = dynamic_cast<TextField*>(&view)) return paintTextField(cr, surfaces, *field);
    if (auto* text = dynamic_cast<TextView*>(&view)) return paintTextView(cr, surfaces, *text);
    if (auto* bar = dynamic_cast<NavigationBar*>(&view))
        return paintBarBackground(cr, surfaces, bar->bounds(), bar->backgroundImageName(),
                                  bar->shadowImageName(), false);
    if (auto* bar = dynamic_cast<TabBar*>(&view))
        return paintBarBackground(cr, surfaces, bar->bounds(), bar->backgroundImageName(),
                                  bar->shadowImageName(), true);
    if (auto* s = dynamic_cast<Switch*>(&view)) return paintSwitch(cr, *s);
    if (auto* spinner = dynamic_cast<ActivityIndicator*>(&view)) return paintActivityIndicator(cr, *spinner);
    if (auto* segments = dynamic_cast<SegmentedControl*>(&view)) return paintSegmentedControl(cr, *segments);
    paintWebContent(cr, surfaces, view);
}

}  // namespace platform::renderdetail
