#include "common/cell_helpers.h"

#include <algorithm>
#include <cmath>

#include "common/toast_helper.h"
#include "platform/foundation/date_format.h"
#include "platform/foundation/text.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"
#include "service/request_manager.h"
#include "service/server_time.h"

namespace cell_helpers {

ScreenWidth screenWidth() {
    const double W = platform::Screen::width();
    return W == 320   ? ScreenWidth::narrow
           : W == 375 ? ScreenWidth::middle
           : W == 414 ? ScreenWidth::wide
                      : ScreenWidth::other;
}

std::shared_ptr<platform::LayoutConstraint> constantConstraint(const std::shared_ptr<platform::View>& item,
                                                               platform::LayoutAttribute attribute,
                                                               double constant, const char* identifier) {
    return platform::LayoutConstraint::create(item, attribute, platform::LayoutRelation::Equal, nullptr,
                                              platform::LayoutAttribute::NotAnAttribute, 1, constant,
                                              identifier);
}

namespace {

// The room of the spaces a label's plain text ends in. The measured width leaves them out, yet a
// label drawn at that width still counts them and cuts its text ("北京市 ", a province that is its
// own city, showed "北京…"). Measured as the difference a following character makes.
double trailingSpacesWidth(const platform::Label& label) {
    if (label.attributedText()) return 0;
    const std::string& text = label.text();
    const size_t kept = text.find_last_not_of(' ');
    if (kept == std::string::npos || kept + 1 == text.size()) return 0;
    auto probe = platform::View::create<platform::Label>();
    probe->setFont(label.font());
    probe->setText(text + "x");
    const double with = probe->sizeThatFits({0, 0}).width;
    probe->setText(text.substr(0, kept + 1) + "x");
    return std::max(0.0, with - probe->sizeThatFits({0, 0}).width);
}

}  // namespace

double fittingWidth(const std::shared_ptr<platform::View>& view, double max) {
    double width = view->sizeThatFits({0, 0}).width;
    if (const auto* label = dynamic_cast<const platform::Label*>(view.get()))
        width += trailingSpacesWidth(*label);
    return std::min(max, std::ceil(width));
}

std::string relativeTimeText(const std::optional<std::string>& dateStr) {
    const std::string raw = dateStr.value_or("");
    if (platform::utf16Length(raw) < 11) return {};
    return RequestManager::compareCurrentTime(serverTimeDate(raw));
}

platform::AttributedString iconTitle(const std::string& title, const std::string& imageName,
                                     const platform::Rect& imageRect) {
    platform::TextAttachment attachment;
    attachment.imageName = imageName;
    attachment.bounds = imageRect;
    platform::AttributedString result = platform::AttributedString::withAttachment(attachment);
    result.append(" " + title);
    return result;
}

void showConfirmation(const std::string& title, const std::string& message, long tag,
                      std::weak_ptr<platform::AlertViewDelegate> delegate) {
    auto alert = platform::View::create<platform::AlertView>(title, message);
    alert->addButtonWithTitle("取消");
    alert->addButtonWithTitle("确认");
    alert->setCancelButtonIndex(0);
    alert->setTag(static_cast<int>(tag));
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
