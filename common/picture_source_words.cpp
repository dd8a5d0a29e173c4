/*
 * Builds the messages shown when a picture cannot be taken or read. The access notice is a label
 * found again by its accessibility identifier, so callers need not keep it: showing adds it once
 * and later unhides it, and hiding leaves it in the view for the next time. The camera message is
 * an alert presented on the given screen.
 */
#include "common/picture_source_words.h"

#include "platform/ui/alert_controller.h"
#include "platform/ui/label.h"
#include "platform/ui/view_controller.h"

using namespace platform;

namespace picturewords {

namespace {
constexpr const char* kAccessNoticeId = "photoAccessRefused";
}

std::shared_ptr<Label> showPhotoAccessRefused(const std::shared_ptr<View>& over) {
    if (!over) return nullptr;
    for (const auto& sub : over->subviews())
        if (auto label = std::dynamic_pointer_cast<Label>(sub);
            label && label->accessibilityIdentifier() == kAccessNoticeId) {
            label->setHidden(false);
            return label;
        }
    const Rect bounds = over->bounds();
    // Over a view 320 by 480 this gives (20, 160, 280, 60): 20 free on each side, a third of the
    // way down.
    auto notice = View::create<Label>(Rect(20, bounds.height() / 3, bounds.width() - 40, 60));
    notice->setAccessibilityIdentifier(kAccessNoticeId);
    // Zero means no line limit; the text holds a line break and may wrap further.
    notice->setNumberOfLines(0);
    notice->setText(std::string(kPhotoAccessRefused) + "\n" + kPhotoAccessWhere);
    notice->setTextAlignment(TextAlignment::Center);
    notice->setTextColor(Color::gray());
    notice->setAutoresizingMask(FlexibleWidth);
    over->addSubview(notice);
    return notice;
}

void hidePhotoAccessRefused(const std::shared_ptr<View>& over) {
    if (!over) return;
    for (const auto& sub : over->subviews())
        if (sub->accessibilityIdentifier() == kAccessNoticeId) sub->setHidden(true);
}

std::string unreadablePhotos(size_t count) {
    return "有" + std::to_string(count) + "张照片无法读取，未能添加";
}

void sayCameraUnavailable(ViewControllerBase& screen) {
    auto alert = AlertController::create(std::string(kCameraUnavailableTitle),
                                         std::string(kCameraUnavailableMessage), AlertStyle::Alert);
    alert->addAction(AlertAction::create("确定", AlertActionStyle::Cancel));
    screen.present(alert, true);
}

}  // namespace picturewords
