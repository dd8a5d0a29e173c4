#include "platform/ui/text/pango_text.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <future>

#include "platform/ui/text/layout_common.h"
#include "platform/ui/text/utf16_index.h"

namespace platform {

namespace {

constexpr const char* kHeadIndentKey = "yzt-head-indent";

int pangoUnits(double points) {
    return static_cast<int>(std::lround(points * PANGO_SCALE));
}

guint16 colorChannel(double v) {
    return static_cast<guint16>(std::lround(std::clamp(v, 0.0, 1.0) * 65535));
}

void addAttribute(PangoAttrList* list, PangoAttribute* attr, size_t start, size_t end) {
    attr->start_index = static_cast<guint>(start);
    attr->end_index = static_cast<guint>(end);
    pango_attr_list_insert(list, attr);
}

PangoAlignment pangoAlignment(TextAlignment alignment) {
    switch (alignment) {
        case TextAlignment::Center:
            return PANGO_ALIGN_CENTER;
        case TextAlignment::Right:
            return PANGO_ALIGN_RIGHT;
        default:
            return PANGO_ALIGN_LEFT;
    }
}

PangoEllipsizeMode ellipsizeMode(LineBreakMode mode) {
    switch (mode) {
        case LineBreakMode::TruncatingHead:
            return PANGO_ELLIPSIZE_START;
        case LineBreakMode::TruncatingMiddle:
            return PANGO_ELLIPSIZE_MIDDLE;
        case LineBreakMode::TruncatingTail:
            return PANGO_ELLIPSIZE_END;
        default:
            return PANGO_ELLIPSIZE_NONE;
    }
}

PangoAttrList* attributeList(const AttributedString& text) {
    PangoAttrList* list = pango_attr_list_new();
    const std::string& s = text.string();
    for (const AttributedString::Run& run : text.runs()) {
        const TextAttributes& a = run.attributes;
        const size_t start = text.utf8Offset(run.range.location);
        const size_t end = text.utf8Offset(run.range.end());
        if (a.font) {
            PangoFontDescription* desc = newPangoFontDescription(*a.font);
            addAttribute(list, pango_attr_font_desc_new(desc), start, end);
            pango_font_description_free(desc);
        }
        if (a.foregroundColor) {
            const Color& c = *a.foregroundColor;
            addAttribute(list,
                         pango_attr_foreground_new(colorChannel(c.r), colorChannel(c.g), colorChannel(c.b)),
                         start, end);
            if (c.a < 1) addAttribute(list, pango_attr_foreground_alpha_new(colorChannel(c.a)), start, end);
        }
        if (a.underline && *a.underline != UnderlineStyle::None) {
            const auto style =
                *a.underline == UnderlineStyle::Double ? PANGO_UNDERLINE_DOUBLE : PANGO_UNDERLINE_SINGLE;
            addAttribute(list, pango_attr_underline_new(style), start, end);
        }
        if (a.attachment) {
            // Each attachment character becomes a box of the attachment's size, its bottom at
            // bounds.y above the baseline.
            const Rect& b = a.attachment->bounds;
            PangoRectangle box{0, -pangoUnits(b.minY() + b.height()), pangoUnits(b.width()),
                               pangoUnits(b.height())};
            const std::string_view marker = AttributedString::kAttachmentCharacter;
            for (size_t at = s.find(marker, start); at != std::string::npos && at < end;
                 at = s.find(marker, at + 1))
                addAttribute(list, pango_attr_shape_new(&box, &box), at, at + marker.size());
        }
    }
    return list;
}

// The end (a byte offset on a character boundary) of a head of `text` for a layout with a line limit
// at a wrap width: from nothing, a first guess that fills the lines with glyphs half the font size
// wide (Chinese ones are twice that); from a head that did not fill them, twice as much. Never more
// than the limit's lines would hold of glyphs one point wide, which only text of zero-width
// characters exceeds; that keeps the time a hostile text can cost bounded.
size_t lineLimitHead(const std::string& text, size_t current, const textdetail::Paragraph& para,
                     const Font& font) {
    const double lines = static_cast<double>(para.maximumNumberOfLines) + 1;
    const double perLine = para.wrapWidth / std::max(1.0, font.pointSize() * 0.5) + 1;
    const double ceiling = lines * (para.wrapWidth + 1) * 4;  // bytes: up to 4 per character
    if (current > 0 && static_cast<double>(current) >= ceiling) return current;
    double want = current == 0 ? lines * perLine * 4 : static_cast<double>(current) * 2;
    want = std::min(want, ceiling);
    if (want >= static_cast<double>(text.size())) return text.size();
    size_t end = std::max(current + 1, static_cast<size_t>(want));
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
    return end;
}

// Whether the layout's text would fill more lines than `limit` (ellipsized by Pango, or cut later).
bool fillsPastLimit(PangoLayout* layout, size_t limit) {
    return static_cast<size_t>(pango_layout_get_line_count(layout)) > limit ||
           pango_layout_is_ellipsized(layout);
}

// Where (byte index) the layout's last line ends.
size_t lastLineEnd(PangoLayout* layout) {
    const int count = pango_layout_get_line_count(layout);
    if (count == 0) return 0;
    PangoLayoutLine* last = pango_layout_get_line_readonly(layout, count - 1);
    return static_cast<size_t>(last->start_index + last->length);
}

// The height (Pango units) from the layout's top to the bottom of its first `lines` lines.
int firstLinesHeight(PangoLayout* layout, size_t lines) {
    PangoLayoutIter* it = pango_layout_get_iter(layout);
    for (size_t i = 1; i < lines && pango_layout_iter_next_line(it); ++i) {
    }
    int top = 0, bottom = 0;
    pango_layout_iter_get_line_yrange(it, &top, &bottom);
    pango_layout_iter_free(it);
    return bottom;
}

// Cuts the layout's text after its first `lines` lines (dropping the line break that ends the last
// one, which would otherwise open an empty line). Returns whether anything was cut.
bool cutAfterLines(PangoLayout* layout, size_t lines) {
    if (static_cast<size_t>(pango_layout_get_line_count(layout)) <= lines) return false;
    PangoLayoutLine* next = pango_layout_get_line_readonly(layout, static_cast<int>(lines));
    std::string kept(pango_layout_get_text(layout), static_cast<size_t>(next->start_index));
    if (kept.ends_with("\r\n")) {
        kept.resize(kept.size() - 2);
    } else if (kept.ends_with('\n') || kept.ends_with('\r')) {
        kept.pop_back();
    } else if (kept.ends_with("\xE2\x80\xA8") || kept.ends_with("\xE2\x80\xA9")) {
        kept.resize(kept.size() - 3);
    }
    pango_layout_set_text(layout, kept.data(), static_cast<int>(kept.size()));
    return true;
}

}  // namespace

namespace {

PangoContext* makeSharedContext() {
    PangoFontMap* map = pango_cairo_font_map_new();
    pango_cairo_font_map_set_resolution(PANGO_CAIRO_FONT_MAP(map), 72.0);
    PangoContext* c = pango_font_map_create_context(map);
    g_object_unref(map);  // the context keeps it
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(c, options);
    cairo_font_options_destroy(options);
    pango_context_set_round_glyph_positions(c, FALSE);
    // Simplified-Chinese forms for the characters Chinese, Japanese and Korean share.
    pango_context_set_language(c, pango_language_from_string("zh-cn"));
    return c;
}

// Lays out a line of the app's text in the regular system font, so that fontconfig's matching and
// that face's file are done with. Only the regular face: the first screen shows no other, and each
// further face would cost its file's pages and the time the first text waits for the warm-up.
void loadRegularSystemFace(PangoContext* context) {
    static const char kSample[] = "耘知堂 找专家，问病害 0123456789 abcXYZ ￥%.";
    PangoLayout* layout = pango_layout_new(context);
    PangoFontDescription* desc = newPangoFontDescription(Font::systemFont(15, FontWeight::Regular));
    pango_layout_set_font_description(layout, desc);
    pango_font_description_free(desc);
    pango_layout_set_text(layout, kSample, -1);
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    g_object_unref(layout);
}

// The shared context, or the warm-up making it. Main thread only.
struct SharedContextSlot {
    PangoContext* context = nullptr;
    std::future<PangoContext*> warming;
};

SharedContextSlot& sharedContextSlot() {
    static SharedContextSlot slot;
    return slot;
}

}  // namespace

PangoContext* sharedPangoContext() {
    SharedContextSlot& slot = sharedContextSlot();
    if (!slot.context) slot.context = slot.warming.valid() ? slot.warming.get() : makeSharedContext();
    return slot.context;
}

void TextMeasurer::warmUpInBackground() {
    SharedContextSlot& slot = sharedContextSlot();
    if (slot.context || slot.warming.valid()) return;
    slot.warming = std::async(std::launch::async, [] {
        PangoContext* context = makeSharedContext();
        loadRegularSystemFace(context);
        return context;
    });
}

PangoFontDescription* newPangoFontDescription(const Font& font) {
    PangoFontDescription* desc = pango_font_description_new();
    pango_font_description_set_family(desc, font.family().c_str());
    pango_font_description_set_absolute_size(desc, font.pointSize() * PANGO_SCALE);
    pango_font_description_set_weight(desc, static_cast<PangoWeight>(static_cast<int>(font.weight())));
    return desc;
}

namespace textdetail {

// Builds the layout and reports whether the line limit cut text.
PangoLayoutPtr buildPangoLayout(const AttributedString& text, const TextLayoutOptions& options,
                                bool* truncated) {
    const Paragraph para = resolveParagraph(text, options);
    PangoLayoutPtr layout(pango_layout_new(sharedPangoContext()));
    PangoLayout* l = layout.get();

    PangoFontDescription* desc = newPangoFontDescription(options.font);
    pango_layout_set_font_description(l, desc);
    pango_font_description_free(desc);
    // A line limit at a wrap width shows a bounded amount of text: only a head of the text that
    // fills more lines than the limit is laid out (below), however long the text is.
    const std::string& all = text.string();
    const bool limited = para.maximumNumberOfLines > 0 && para.wraps();
    size_t shown = limited ? std::min(all.size(), lineLimitHead(all, 0, para, options.font)) : all.size();
    pango_layout_set_text(l, all.data(), static_cast<int>(shown));
    PangoAttrList* attrs = attributeList(text);
    pango_layout_set_attributes(l, attrs);
    pango_attr_list_unref(attrs);

    // Pango has one indent, of each paragraph's first line (negative: of the others). The smaller of
    // the two head indents becomes a shift of the whole layout, the difference Pango's indent.
    const double shift = std::min(para.firstLineHeadIndent, para.headIndent);
    pango_layout_set_indent(l, pangoUnits(para.firstLineHeadIndent - para.headIndent));
    g_object_set_data(G_OBJECT(l), kHeadIndentKey, GINT_TO_POINTER(pangoUnits(shift)));
    if (para.wraps()) {
        pango_layout_set_width(l, pangoUnits(std::max(0.0, para.wrapWidth - shift)));
        pango_layout_set_wrap(
            l, para.lineBreakMode == LineBreakMode::CharWrapping ? PANGO_WRAP_CHAR : PANGO_WRAP_WORD_CHAR);
    }
    pango_layout_set_spacing(l, pangoUnits(para.lineSpacing));
    pango_layout_set_alignment(l, pangoAlignment(para.alignment));
    pango_layout_set_justify(l, para.alignment == TextAlignment::Justified);

    bool cut = false;
    if (para.maximumNumberOfLines > 0) {
        const PangoEllipsizeMode ellipsize = ellipsizeMode(para.lineBreakMode);
        // Pango ellipsizes only lines it wraps at a width.
        if (ellipsize != PANGO_ELLIPSIZE_NONE && para.wraps()) {
            // Lines past the limit are dropped and the last one kept ellipsized.
            pango_layout_set_ellipsize(l, ellipsize);
            pango_layout_set_height(l, -static_cast<int>(para.maximumNumberOfLines));
        }
        // Lines are broken greedily: once the head fills more lines than the limit, the lines shown
        // are those of the whole text. A head that does not yet is made longer.
        while (limited && shown < all.size() && !fillsPastLimit(l, para.maximumNumberOfLines)) {
            const size_t longer = lineLimitHead(all, shown, para, options.font);
            if (longer == shown) break;
            shown = longer;
            pango_layout_set_text(l, all.data(), static_cast<int>(shown));
        }
        if (ellipsize != PANGO_ELLIPSIZE_NONE && para.wraps()) {
            // Pango's line limit counts per paragraph: text of several paragraphs can still run past
            // it. Then the whole layout is bounded by the height of its first lines, which makes
            // Pango drop the rest and ellipsize the last line kept.
            if (static_cast<size_t>(pango_layout_get_line_count(l)) > para.maximumNumberOfLines)
                pango_layout_set_height(l, firstLinesHeight(l, para.maximumNumberOfLines));
            // Whole paragraphs dropped after the last line leave no ellipsis, but text out all the same.
            cut = pango_layout_is_ellipsized(l) || shown < all.size() || lastLineEnd(l) < shown;
        } else {
            cut = cutAfterLines(l, para.maximumNumberOfLines);
        }
    }
    if (truncated) *truncated = cut;
    return layout;
}

}  // namespace textdetail

PangoLayoutPtr makePangoLayout(const AttributedString& text, const TextLayoutOptions& options) {
    return textdetail::buildPangoLayout(text, options, nullptr);
}

double pangoLayoutShift(PangoLayout* layout) {
    return static_cast<double>(GPOINTER_TO_INT(g_object_get_data(G_OBJECT(layout), kHeadIndentKey))) /
           PANGO_SCALE;
}

std::vector<Font::FamilyFaces> Font::installedFamilies() {
    std::vector<FamilyFaces> out;
    PangoFontFamily** families = nullptr;
    int count = 0;
    pango_font_map_list_families(pango_context_get_font_map(sharedPangoContext()), &families, &count);
    for (int i = 0; i < count; ++i) {
        FamilyFaces entry;
        entry.family = pango_font_family_get_name(families[i]);
        PangoFontFace** faces = nullptr;
        int faceCount = 0;
        pango_font_family_list_faces(families[i], &faces, &faceCount);
        for (int j = 0; j < faceCount; ++j)
            entry.fontNames.push_back(entry.family + " " + pango_font_face_get_face_name(faces[j]));
        g_free(faces);
        out.push_back(std::move(entry));
    }
    g_free(families);
    std::sort(out.begin(), out.end(),
              [](const FamilyFaces& a, const FamilyFaces& b) { return a.family < b.family; });
    return out;
}

}  // namespace platform

// Fontconfig keeps its pattern and charset caches where LeakSanitizer cannot see them; under the
// sanitizers those would be reported as leaks of every program that lays out text. Weak, so a
// program may give its own list.
extern "C" __attribute__((weak)) const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
