#pragma once
// What the question and answer cells share: the phone's three screen widths, the fixed-constant
// constraints their prototypes name, the width a label or button needs, the relative time of a server
// time, the attributed button title that starts with an icon, their confirmations and their toasts.

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/alert_controller.h"
#include "platform/ui/layout_constraint.h"
#include "platform/ui/text/attributed_string.h"
#include "platform/ui/view.h"

namespace cell_helpers {

// What a label shows for an optional text: the text, or nothing.
inline std::string text(const std::optional<std::string>& value) {
    return value.value_or("");
}

// 320, 375 and 414 points; any other width sets no size.
enum class ScreenWidth { narrow, middle, wide, other };
ScreenWidth screenWidth();

// A constraint of `item` alone with a constant, named as the prototype names it.
std::shared_ptr<platform::LayoutConstraint> constantConstraint(const std::shared_ptr<platform::View>& item,
                                                               platform::LayoutAttribute attribute,
                                                               double constant, const char* identifier);

// The width the view's content needs on one line, rounded up, at most `max`.
double fittingWidth(const std::shared_ptr<platform::View>& view, double max);

// How long ago the server time "yyyy-MM-dd?HH:mm:ss" (any letter at index 10, perhaps a fraction of
// a second after it) was; "" for a text too short to hold a time.
std::string relativeTimeText(const std::optional<std::string>& dateStr);

// An image attachment of `imageName` with `imageRect` as its bounds, a space, then the title.
platform::AttributedString iconTitle(const std::string& title, const std::string& imageName,
                                     const platform::Rect& imageRect);

// The cells' confirmation: "取消" (index 0, the cancel button) and "确认" (index 1), tagged `tag`,
// with `delegate` told of the dismissal.
void showConfirmation(const std::string& title, const std::string& message, long tag,
                      std::weak_ptr<platform::AlertViewDelegate> delegate);

// A success or error toast on `view` (the cell's content view).
void showToast(const std::string& text, bool success, std::shared_ptr<platform::View> view);

}  // namespace cell_helpers
