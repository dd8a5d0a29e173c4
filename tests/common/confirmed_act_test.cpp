// A confirmation runs the act it was made with, once, when its choice is pressed: never on 取消,
// never once the item it asked about is gone, and never once the sign-in it was asked under has ended.

#include "common/confirmed_act.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/window.h"
#include "service/sign_in_change.h"

namespace {

TEST(ConfirmedActTest, ThePressedChoiceActsOnlyWhileItsItemAndItsSignInAreThere) {
    struct Case {
        const char* name;
        std::string pressed;
        bool gone;           // the item is gone before the press
        bool signInChanged;  // a change of sign-in was announced before the press
        std::vector<std::string> done;
    };
    const std::vector<Case> cases = {
        {"confirmed", "删除", false, false, {"delete"}},
        {"the other choice", "移除", false, false, {"remove"}},
        {"cancelled", "取消", false, false, {}},
        {"the item went meanwhile", "删除", true, false, {}},
        {"the sign-in ended meanwhile", "删除", false, true, {}},
    };
    auto window = platform::View::create<platform::Window>();
    window->makeKeyAndVisible();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> done;
        bool gone = false;
        auto alert = confirmAct(
            "删除文章", "移除或者删除", 0,
            {{"移除", [&] { done.push_back("remove"); }}, {"删除", [&] { done.push_back("delete"); }}},
            [&] { return !gone; });
        ASSERT_TRUE(alert->isVisible());
        gone = c.gone;
        if (c.signInChanged) announceSignInChange();
        ASSERT_TRUE(alert->pressButtonWithTitle(c.pressed));
        EXPECT_EQ(done, c.done);
        EXPECT_FALSE(alert->isVisible());
        // A second press of a dismissed alert does nothing more.
        alert->pressButtonWithTitle(c.pressed);
        EXPECT_EQ(done, c.done);
    }
}

TEST(ConfirmedActTest, AConfirmationAskedAfterASignInChangeActsForTheSignInThen) {
    auto window = platform::View::create<platform::Window>();
    window->makeKeyAndVisible();
    announceSignInChange();
    int done = 0;
    auto alert = confirmAct("是否删除", std::nullopt, 0, {{"确认", [&] { ++done; }}});
    ASSERT_TRUE(alert->pressButtonWithTitle("确认"));
    EXPECT_EQ(done, 1);
}

}  // namespace
