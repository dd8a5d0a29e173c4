// The article body's conversion from the server's HTML to the attributed text of the body label.
// The text steps keep the app's rules as they are (every "jpg" gets the size suffix, blank lines
// collapse at most ten times, ...); the import is the platform's restricted one, so a body shows
// text, line breaks, paragraphs, font sizes and http(s) pictures and nothing in it runs.

#include "articles/vk_article_info_table_view_cell.h"
#include "platform/foundation/regex.h"
#include "platform/foundation/text.h"
#include "platform/ui/screen.h"
#include "service/shown_value.h"
#include "service/wns_utils.h"

namespace {

constexpr int kBlankLinePasses = 10;
constexpr int kLeadingBreakCuts = 3;
constexpr double kHtmlBodyLineSpacing = 7;

// Rewrites one picture tag so that its picture is at most `limit` wide.
std::string limitedPictureTag(const std::string& tag, const std::string& closingForm,
                              const std::string& attributeForm) {
    if (tag.find("style=") != std::string::npos)
        return platform::replaceAll(tag, "style=\"\"", attributeForm);
    if (tag.find("/>") != std::string::npos) return platform::replaceAll(tag, "/>", closingForm);
    return platform::replaceAll(tag, ">", closingForm);
}

}  // namespace

std::string VKArticleInfoTableViewCell::wrappedInFontSize(std::string_view body, double fontSize) {
    // The body is not copied through the formatter: it may be a megabyte.
    std::string text = platform::formatString("<font style='font-size: %fpx';>", {fontSize});
    text.reserve(text.size() + body.size() + 7);
    text += body;
    text += "</font>";
    return text;
}

VKArticleInfoTableViewCell::BodySizes VKArticleInfoTableViewCell::bodySizes(double screenWidth) {
    if (screenWidth == 320) return {296, 592, 15};
    if (screenWidth == 375) return {345, 690, 16};
    return {384, 768, 17};
}

std::string VKArticleInfoTableViewCell::htmlForImport(std::string_view body, double screenWidth) {
    using platform::replaceAll;
    const BodySizes sizes = bodySizes(screenWidth);
    // Breaks, paragraphs and tabs become line feeds.
    std::string text(body);
    for (const char* breakMark : {"<br/>", "<p>", "</p>", "\t"}) text = replaceAll(text, breakMark, "\n");
    // Blank lines collapse, at most ten times.
    for (int pass = 0; pass < kBlankLinePasses && text.find("\n\n") != std::string::npos; ++pass)
        text = replaceAll(text, "\n\n", "\n");
    // At most three leading line feeds go.
    for (int cut = 0; cut < kLeadingBreakCuts && !text.empty() && text.front() == '\n'; ++cut)
        text.erase(0, 1);
    // Each line feed becomes a paragraph gap.
    text = replaceAll(text, "\n", "<br/><br/>");
    // Pictures are limited to the width. Each match is rewritten where it stands, in the order found.
    const std::string limit = std::to_string(sizes.widthLimit);
    const std::string closingForm = "style=\"max-width: " + limit + "px; height: auto !important;\"/>";
    const std::string attributeForm = "style=\"max-width: " + limit + "px; height: auto !important;\"";
    const auto matches = platform::regexFindAll(text, "<img[^>]*src[^>]*>");
    if (!matches.empty()) {
        std::string rewritten;
        rewritten.reserve(text.size() + matches.size() * closingForm.size());
        size_t at = 0;
        for (const auto& match : matches) {
            rewritten.append(text, at, match.offset - at);
            rewritten += limitedPictureTag(match.text, closingForm, attributeForm);
            at = match.offset + match.length;
        }
        rewritten.append(text, at, std::string::npos);
        text = std::move(rewritten);
    }
    // One trailing break goes.
    if (text.ends_with("<br/>")) text.erase(text.size() - 5);
    // One font size for the whole body.
    text = wrappedInFontSize(text, sizes.fontSize);
    // Pictures of twice the width limit from the static host.
    return replaceAll(text, "jpg", "jpg@" + std::to_string(sizes.suffixWidth) + "w");
}

platform::HtmlImportOptions VKArticleInfoTableViewCell::bodyImportOptions(double screenWidth) {
    const BodySizes sizes = bodySizes(screenWidth);
    platform::HtmlImportOptions options;
    // The import reads no style: the wrapper's font size and the pictures' width limit go in here.
    options.baseFont = platform::Font::systemFont(sizes.fontSize);
    options.maxImageWidth = static_cast<double>(sizes.widthLimit);
    return options;
}

platform::TextAttributes VKArticleInfoTableViewCell::bodyTextAttributes() {
    platform::TextAttributes over;
    over.paragraphStyle = platform::ParagraphStyle{};
    over.paragraphStyle->lineSpacing = kHtmlBodyLineSpacing;
    over.foregroundColor = WnsUtils::colorWithHexString("444444");
    return over;
}

platform::HtmlImport VKArticleInfoTableViewCell::transformhtmlString(const platform::Json& body) {
    const double width = platform::Screen::width();
    // The restricted import.
    platform::HtmlImport imported = platform::importHTML(
        htmlForImport(shown::stringOrNumberText(&body), width), bodyImportOptions(width));
    // Line spacing and colour over the whole text.
    imported.text.addAttributes(bodyTextAttributes());
    return imported;
}
