#include "questions/emergency_vc.h"

#include "service/request_manager.h"
#include "service/wns_utils.h"

using namespace platform;

void EmergencyVC::viewDidLoad() {
    RootViewController::viewDidLoad();
    view()->setBackgroundColor(WnsUtils::colorWithHexString("#EBEBF1"));
    observeNotifications();
}

void EmergencyVC::observeNotifications() {
    if (reloadObserver_.active()) return;
    std::weak_ptr<EmergencyVC> weak = weakAs<EmergencyVC>();
    auto& center = NotificationCenter::defaultCenter();
    reloadObserver_ = center.addObserver("reload", [weak](const Notification&) {
        if (auto self = weak.lock()) self->reloadList();
    });
    // The list checks the network itself when it loads; a change alone does nothing here.
    networkObserver_ = center.addObserver("netWorkDidConnect", [](const Notification&) {});
}

void EmergencyVC::reloadList() {
    RequestManager::shareWithMessagesManager()->requestListWithPageIndex_WithCropID_URLBlockHanleMessages_BlockHandleIsSuccess(
        1, std::string(), nullptr, nullptr);
}
