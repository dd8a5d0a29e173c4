/*
 * Free functions that keep no state between calls and leave the real work to the platform, the
 * request manager and the toast helper. Results go back by value or shared pointer, except for the
 * alert and the toast, which are only shown; the answer to the alert reaches the caller through
 * its delegate.
 */
#include "common/cell_helpers.h"

#include <algorithm>
#include <cmath>

#include "common/toast_helper.h"
#include "platform/foundation/date_format.h"
#include "platform/foundation/text.h"
#include "platform/ui/screen.h"
#include "service/reply_field.h"
#include "service/request_manager.h"
#include "service/server_time.h"

namespace cell_helpers {

ScreenWidth screenWidth() {
    const double W = platform::Screen::width();
    // Only exact widths match, so a screen 390 wide is `other` rather than the nearest of the
    // three.
    return W == 320   ? ScreenWidth::narrow
           : W == 375 ? ScreenWidth::middle
           : W == 414 ? ScreenWidth::wide
                      : ScreenWidth::other;
}

std::shared_ptr<platform::LayoutConstraint> constantConstraint(const std::shared_ptr<platform::View>& item,
                                                               platform::LayoutAttribute attribute,
                                                               double constant, const char* identifier) {
    // With no second item and a multiplier of 1 the constraint reads attribute = constant, so a
    // width with the constant 40 fixes the item at 40.
    return platform::LayoutConstraint::create(item, attribute, platform::LayoutRelation::Equal, nullptr,
                                              platform::LayoutAttribute::NotAnAttribute, 1, constant,
                                              identifier);
}

double fittingWidth(const std::shared_ptr<platform::View>& view, double max) {
    // Rounding up comes before the cap, so 50.2 gives 51 and the last glyph keeps its room, while
    // a fractional `max` is returned as it is.
    return std::min(max, std::ceil(view->sizeThatFits({0, 0}).width));
}

std::string relativeTimeText(const std::optional<std::string>& dateStr) {
    // A missing time is handled as an empty text, which is too short to hold a time.
    return RequestManager::compareCurrentTime(replyfield::time(dateStr.value_or("")).known());
}

platform::AttributedString iconTitle(const std::string& title, const std::string& imageName,
                                     const platform::Rect& imageRect) {
    platform::TextAttachment attachment;
    attachment.imageName = imageName;
    attachment.bounds = imageRect;
    platform::AttributedString result = platform::AttributedString::withAttachment(attachment);
    // The string has to start as the attachment for the icon to lead; an empty title still leaves
    // the icon and the space.
    result.append(" " + title);
    return result;
}

void showConfirmation(const std::string& title, const std::string& message, long tag,
                      std::weak_ptr<platform::AlertViewDelegate> delegate) {
    auto alert = platform::View::create<platform::AlertView>(title, message);
    // Buttons are numbered in the order they are added, so this one must come first to match the
    // cancel index 0 set below.
    alert->addButtonWithTitle("取消");
    alert->addButtonWithTitle("确认");
    alert->setCancelButtonIndex(0);
    alert->setTag(static_cast<int>(tag));
    // The delegate arrives as a weak pointer, so its owner has to keep it alive until the alert is
    // dismissed.
    alert->setDelegate(std::move(delegate));
    alert->show();
}

void showToast(const std::string& text, bool success, std::shared_ptr<platform::View> view) {
    if (success)
        ToastHelper::showSuccess_toView(text, std::move(view));
    else
        ToastHelper::showError_toView(text, std::move(view));
}

}  // namespace cell_helpers
