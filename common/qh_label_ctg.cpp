/*
 * Fills labels and buttons with text, font and colours in one call. Nothing is stored between
 * calls: the methods write straight to the control they are given, except the line-spacing one,
 * which returns a string for the caller to set.
 */
#include "common/qh_label_ctg.h"

#include "platform/foundation/text.h"

void UILabelQHLabelCtg::setText_andFont_andTextColor(platform::Label& label, const std::string& text,
                                                     const platform::Font& font,
                                                     const platform::Color& color) {
    label.setText(text);
    label.setFont(font);
    label.setTextColor(color);
}

void UILabelQHLabelCtg::setAsAttributedPriceLableWithPriceStr(platform::Label& label, int32_t priceFen) {
    // Integer division drops the odd fen: 1000 gives ￥10 and 12399 gives ￥123, while 999 and
    // below, zero and negatives included, take the other branch.
    if (priceFen > 999) {
        platform::TextAttributes own;
        // The label's font is carried into the string, so the digits keep it and just the first
        // character gets the 12-point one.
        own.font = label.font();
        platform::AttributedString price(platform::formatString("￥%i", {priceFen / 100}), own);
        platform::TextAttributes sign;
        sign.font = platform::Font::systemFont(12);
        price.addAttributes(sign, {0, 1});
        label.setAttributedText(price);
    } else {
        // Clears a price set by an earlier call before the plain text goes in.
        label.setAttributedText(std::nullopt);
        label.setText("暂无报价");
    }
}

platform::AttributedString UILabelQHLabelCtg::attributedStringWithLineSpacing_andString(
    float lineSpacing, const std::string& text) {
    platform::ParagraphStyle paragraph;
    paragraph.lineSpacing = lineSpacing;
    platform::TextAttributes attributes;
    attributes.paragraphStyle = paragraph;
    return platform::AttributedString(text, attributes);
}

void UIButtonQHButtonCtg::setTitle_andFont_andTitleColor_andBgColor_andRadius(
    platform::Button& button, const std::string& title, const platform::Font& font,
    const platform::Color& titleColor, std::optional<platform::Color> background, float radius) {
    button.setTitle(title);
    button.titleLabel()->setFont(font);
    button.setTitleColor(titleColor);
    if (background) button.setBackgroundColor(background);
    if (radius > 0) button.setCornerRadius(radius);
}
