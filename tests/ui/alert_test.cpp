/*
 * Drives the alert controller, the alert view with its delegate and the password sheet as a user
 * would, by presses and by taps in a window. Each test shows a window first, then presents its
 * alert or sheet and checks what the handlers recorded and what is still on screen. Frames are
 * converted to window coordinates before a tap, so the tap has to find its own way to the button.
 */
#include <gtest/gtest.h>

#include "platform/ui/alert_controller.h"
#include "platform/ui/password_sheet.h"
#include "tests/ui/ui_fixture.h"

using namespace platform;

namespace {

class AlertTest : public uitest::UiTest {};

// The buttons of a view tree with the title, depth first.
std::shared_ptr<Button> findButton(const std::shared_ptr<View>& root, const std::string& title) {
    // The root itself is tested before its subviews, and the first match wins if two buttons share
    // a title. The root must not be null, as its subviews are read when it is no match.
    if (auto b = std::dynamic_pointer_cast<Button>(root); b && b->currentTitle() == title) return b;
    for (auto& sub : root->subviews())
        if (auto found = findButton(sub, title)) return found;
    return nullptr;
}

TEST_F(AlertTest, ActionFoundByTitleRunsItsHandlerAfterTheAlertIsDismissed) {
    auto screen = ViewControllerBase::create();
    auto window = showWindow(screen);
    auto alert = AlertController::create("提示", "登陆已失效，请重新登陆！", AlertStyle::Alert);
    std::vector<std::string> pressed;
    bool dismissedFirst = false;
    alert->addAction(AlertAction::create("确定", AlertActionStyle::Default, [&](AlertAction& a) {
        pressed.push_back(a.title());
        // Read inside the handler, because a check after the press could not tell whether the
        // dismissal came before the handler or after it.
        dismissedFirst = screen->presentedViewController() == nullptr;
    }));
    // This handler records too, so the exact list expected below also proves that the cancel
    // action did not run.
    alert->addAction(AlertAction::create("取消", AlertActionStyle::Cancel,
                                         [&](AlertAction& a) { pressed.push_back(a.title()); }));
    screen->present(alert, true);
    EXPECT_EQ(screen->presentedViewController(), alert);
    EXPECT_EQ(screen->view()->window(), window) << "an alert leaves the screen below in place";
    ASSERT_NE(alert->actionWithTitle("确定"), nullptr);
    EXPECT_EQ(alert->actionWithTitle("没有"), nullptr);
    alert->actionWithTitle("确定")->press();
    EXPECT_EQ(pressed, std::vector<std::string>{"确定"});
    EXPECT_TRUE(dismissedFirst);
    // The alert was presented with animation. The screen lets go of it at once, but its view is
    // expected to be gone only when the clock has passed the transition.
    advance(ViewControllerBase::kTransitionDuration);
    EXPECT_EQ(alert->view()->superview(), nullptr);
}

TEST_F(AlertTest, TappingAnActionsButtonInTheWindowPressesIt) {
    auto screen = ViewControllerBase::create();
    auto window = showWindow(screen);
    auto sheet = AlertController::create(std::nullopt, std::nullopt, AlertStyle::ActionSheet);
    int deletes = 0;
    // Added first on purpose: the position check below then shows that the sheet moves cancel to
    // the end and does not just keep the order of adding.
    sheet->addAction(AlertAction::create("取消", AlertActionStyle::Cancel));
    sheet->addAction(
        AlertAction::create("删除", AlertActionStyle::Destructive, [&](AlertAction&) { ++deletes; }));
    screen->present(sheet, false);
    auto cancel = findButton(sheet->view(), "取消");
    auto del = findButton(sheet->view(), "删除");
    ASSERT_TRUE(cancel && del);
    EXPECT_GT(cancel->convertRectTo(cancel->bounds(), nullptr).minY(),
              del->convertRectTo(del->bounds(), nullptr).minY())
        << "a sheet's cancel comes last";
    Rect r = del->convertRectTo(del->bounds(), nullptr);
    // The handler count and the cleared presentation together show that one tap both runs the
    // action and closes the sheet.
    window->tap(r.center());
    EXPECT_EQ(deletes, 1);
    EXPECT_EQ(screen->presentedViewController(), nullptr);
}

TEST_F(AlertTest, TwoActionsStackWhenATitleDoesNotFitHalfTheRow) {
    // Fixed metric: a 17-point Chinese character is 17 wide; half of the 270-point row leaves 119.
    struct Case {
        std::string title;
        // At 17 points a character, with full-width marks counted alike, the titles are 34, 136
        // and 204 wide. Only the first fits in 119; the second is over by a single character, and
        // all of them fit the full row of 270.
        bool sideBySide;
    } cases[] = {{"确定", true}, {"所选问题已删除！", false}, {"登陆已失效，请重新登陆！", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        auto screen = ViewControllerBase::create();
        auto window = showWindow(screen);
        auto alert = AlertController::create(std::nullopt, std::nullopt, AlertStyle::Alert);
        alert->addAction(AlertAction::create(c.title, AlertActionStyle::Destructive));
        alert->addAction(AlertAction::create("取消", AlertActionStyle::Cancel));
        screen->present(alert, false);
        auto first = findButton(alert->view(), c.title);
        auto cancel = findButton(alert->view(), "取消");
        ASSERT_TRUE(first && cancel);
        // Lays out the button's own content, so that the label's frame is current when it is
        // compared below.
        first->layoutIfNeeded();
        const Rect a = first->frame(), b = cancel->frame();
        if (c.sideBySide) {
            EXPECT_EQ(a.minY(), b.minY());
            EXPECT_EQ(a.width(), 135);
        } else {
            EXPECT_EQ(a.width(), 270);
            EXPECT_EQ(b.width(), 270);
            // Equality, not just a greater value: the stacked buttons touch, with no gap or
            // overlap.
            EXPECT_EQ(b.minY(), a.maxY()) << "the cancel action below the other";
        }
        EXPECT_FALSE(first->titleLabel()->textLayout().truncated) << "the title reads whole";
        // The label gets exactly the width it asks for, which would also catch one that was
        // squeezed or stretched without being cut.
        EXPECT_EQ(first->titleLabel()->frame().width(), first->titleLabel()->sizeThatFits(Size()).width);
        alert->dismiss(false);
    }
}

// Puts every callback, with its button index where it has one, into a single list, so that one
// comparison checks order, index and count together.
struct AlertRecorder : AlertViewDelegate {
    std::vector<std::string> calls;
    void alertViewClickedButtonAtIndex(AlertView&, long i) override {
        calls.push_back("clicked" + std::to_string(i));
    }
    void alertViewWillDismiss(AlertView&, long i) override {
        calls.push_back("willDismiss" + std::to_string(i));
    }
    void alertViewDidDismiss(AlertView&, long i) override {
        calls.push_back("didDismiss" + std::to_string(i));
    }
    void willPresentAlertView(AlertView&) override { calls.push_back("willPresent"); }
    void didPresentAlertView(AlertView&) override { calls.push_back("didPresent"); }
};

TEST_F(AlertTest, AlertViewTellsItsDelegateInOrder) {
    auto window = showWindow(ViewControllerBase::create());
    auto alert = View::create<AlertView>(std::string("标题"), std::string("内容"));
    auto rec = std::make_shared<AlertRecorder>();
    alert->setDelegate(rec);
    alert->addButtonWithTitle("好");
    // Buttons are numbered in the order they are added: the first is 0 and this one 1, which is
    // the number at the end of the calls expected below.
    long cancel = alert->addButtonWithTitle("取消");
    alert->setCancelButtonIndex(cancel);
    alert->show();
    EXPECT_EQ(alert->superview(), window);
    EXPECT_TRUE(alert->pressButtonWithTitle("取消"));
    // The clock is not advanced between the press and this check, so the whole sequence has to be
    // complete when the press returns.
    EXPECT_EQ(rec->calls, (std::vector<std::string>{"willPresent", "didPresent", "clicked1", "willDismiss1",
                                                    "didDismiss1"}));
    EXPECT_EQ(alert->superview(), nullptr);
}

class PasswordSheetTest : public uitest::UiTest {};

TEST_F(PasswordSheetTest, CompletesWithSixTypedDigitsAndNeverShowsThem) {
    auto window = showWindow(ViewControllerBase::create());
    std::vector<std::string> results;
    auto sheet = PasswordSheet::show("请输入交易密码", "提现 ￥12.00",
                                     [&](const std::string& digits) { results.push_back(digits); });
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->superview(), window);
    auto tapKey = [&](const std::string& key) {
        auto b = sheet->keyButton(key);
        // A fatal assertion in a lambda leaves only the lambda: a missing key fails the test, but
        // the taps after it still go ahead.
        ASSERT_TRUE(b) << key;
        window->tap(b->convertRectTo(b->bounds(), nullptr).center());
    };
    for (auto k : {"1", "3", "5", "9"}) tapKey(k);
    // Deleting takes the 9 off 1359 and leaves three digits, hence three filled dots. Then 7, 0
    // and 2 make 135702, and the sixth digit completes the entry without a confirming key.
    tapKey(PasswordSheet::kDeleteKey);
    EXPECT_EQ(sheet->describe(), "●●●○○○");
    for (auto k : {"7", "0", "2"}) tapKey(k);
    // A list rather than a last value, so a second completion would fail here as well.
    EXPECT_EQ(results, std::vector<std::string>{"135702"});
    EXPECT_FALSE(sheet->isShowing());
    EXPECT_EQ(sheet->enteredCount(), 0u) << "digits are forgotten once handed over";
}

TEST_F(PasswordSheetTest, CancelClosesWithoutCompletion) {
    auto window = showWindow(ViewControllerBase::create());
    int completions = 0, cancels = 0;
    auto sheet = PasswordSheet::show(
        "请输入交易密码", "", [&](const std::string&) { ++completions; }, [&] { ++cancels; });
    // One digit is already entered, so this covers cancelling a partly filled sheet. It is typed
    // directly, without a tap on a key.
    sheet->typeDigit('4');
    sheet->cancelButton()->sendActionsForControlEvents(ControlEvent::TouchUpInside);
    // Exactly one call: closing the sheet must not report the cancel a second time.
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(sheet->isShowing());
}

}  // namespace
