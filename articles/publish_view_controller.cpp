#include "articles/publish_view_controller.h"

#include "platform/ui/color.h"

using namespace platform;

void PublishViewController::viewDidLoad() {
    ViewControllerBase::viewDidLoad();
    setTitle("发布");
    view()->setBackgroundColor(Color::white());
    if (dismissObserver_.active()) return;
    std::weak_ptr<PublishViewController> weak = weakAs<PublishViewController>();
    dismissObserver_ =
        NotificationCenter::defaultCenter().addObserver("DismissPresentViewController", [weak](const Notification&) {
            if (auto self = weak.lock()) self->dismiss(true);
        });
}
