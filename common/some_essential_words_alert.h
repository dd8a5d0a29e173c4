#pragma once
// The one-line alert the app shows over a screen (a message about a question that is gone, a login
// that has ended). It belongs with the posting state by name, but it is a screen's alert, so it lives
// with the screens and not in the service layer.

#include <memory>
#include <string>

namespace platform {
class ViewControllerBase;
}

struct SomeEssentialWordsAlert {
    // Presents, animated, an alert with no title and no message and two buttons: `actionTitle`
    // (destructive) and "取消" (cancel); either only closes it. Nothing without a screen.
    static void initOneAlertWithViewController_ActionTittle(
        const std::shared_ptr<platform::ViewControllerBase>& vc, const std::string& actionTitle);
};
