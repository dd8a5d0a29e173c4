#include "app/view_controller.h"

#include "platform/ui/color.h"
#include "service/wns_utils.h"

void ViewController::viewDidLoad() {
    RootViewController::viewDidLoad();
    view()->setBackgroundColor(WnsUtils::colorWithHexString("#EBEBF1"));
}
