#include "messages/message_vc.h"

#include <array>

#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "service/wns_utils.h"

using namespace platform;

namespace {

constexpr std::array<const char*, 5> kListTitles = {"私信", "通知", "邀请", "赞同", "关注"};
constexpr double kButtonRowHeight = 44;
constexpr double kDotSide = 8;

}  // namespace

void MessageVC::viewDidLoad() {
    RootViewController::viewDidLoad();
    view()->setBackgroundColor(WnsUtils::colorWithHexString("#EBEBF1"));
    const double width = view()->width();
    const double buttonWidth = width / kListTitles.size();

    auto row = View::create<View>(Rect(0, 0, width, kButtonRowHeight));
    row->setBackgroundColor(Color::white());
    row->setAutoresizingMask(FlexibleWidth);
    for (size_t i = 0; i < kListTitles.size(); ++i) {
        auto button = View::create<Button>(Rect(buttonWidth * i, 0, buttonWidth, kButtonRowHeight));
        button->setTitle(kListTitles[i]);
        button->setTitleColor(WnsUtils::colorWithHexString("#7a7e81"));
        button->titleLabel()->setFont(Font::systemFont(15));
        row->addSubview(button);

        auto dot = View::create<View>(Rect(buttonWidth * (i + 1) - 18, 8, kDotSide, kDotSide));
        dot->setBackgroundColor(Color::red());
        dot->setCornerRadius(kDotSide / 2);
        dot->setClipsToBounds(true);
        dot->setHidden(true);
        dot->setTag(kFirstDotTag + static_cast<int>(i));
        row->addSubview(dot);
    }
    view()->addSubview(row);
}
