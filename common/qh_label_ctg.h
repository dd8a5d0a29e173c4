#pragma once
// UILabel(QHLabelCtg) and UIButton(QHButtonCtg): one-call setters of text, font and colours.

#include <optional>
#include <string>

#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/text/attributed_string.h"

struct UILabelQHLabelCtg {
    static void setText_andFont_andTextColor(platform::Label& label, const std::string& text,
                                             const platform::Font& font, const platform::Color& color);
    // Above 999 fen: "￥" and the whole yuan, the "￥" in the 12-point system font; else "暂无报价".
    static void setAsAttributedPriceLableWithPriceStr(platform::Label& label, int32_t priceFen);
    static platform::AttributedString attributedStringWithLineSpacing_andString(float lineSpacing,
                                                                                const std::string& text);
};

struct UIButtonQHButtonCtg {
    // Normal-state title, font and title colour; the background only when given; the corner radius
    // only when above 0.
    static void setTitle_andFont_andTitleColor_andBgColor_andRadius(
        platform::Button& button, const std::string& title, const platform::Font& font,
        const platform::Color& titleColor, std::optional<platform::Color> background, float radius);
};
