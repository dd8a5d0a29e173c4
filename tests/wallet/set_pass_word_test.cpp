// The trade-password screen on the sample server: the field filters, the code button's countdown on
// the loop clock, the phone-number check, and the submission with its answers.

#include <gtest/gtest.h>

#include "service/user.h"
#include "service/wns_utils.h"
#include "tests/wallet/wallet_fixture.h"
#include "wallet/vk_set_pass_word_view_controller.h"

using namespace platform;
using platform::testing::Query;

namespace {

// Drives the trade-password screen by simulated typing, taps and clock steps, then checks the
// fields and buttons, the requests that reached the sample server and the wallet manager's flag.
// The tests begin with openScreen(), which puts the shared user and wallet into a known state
// before the screen is pushed. A test then lets requests finish with settle(), or holds the
// replies at the server to look at the screen in between. The countdown is moved on with
// ui().advance(). The loops open a new screen for each case, so they run the clock on before the
// next one.
constexpr const char* kPhone = "13812345678";

class SetPassWordTest : public WalletScreenTest {
  protected:
    // The phone number must be in the shared user before the push, as the phone field is expected
    // to hold it from the start. The flag is reset because it lives in the shared wallet manager:
    // in a loop, a case that set the password would otherwise leave true behind for a case that
    // expects false.
    std::shared_ptr<VKSetPassWordViewController> openScreen() {
        User::shareUserInfo()->setUserCode(std::string(kPhone));
        wallet().setIsSetPWD(false);
        return open<VKSetPassWordViewController>("setPass");
    }
    // Typing adds to what the field holds: "0" typed after "24681" gives "246810".
    void typeInto(const std::shared_ptr<TextField>& field, const std::string& text) {
        ui().type(field, text);
    }
};

}  // namespace

TEST_F(SetPassWordTest, ThePhoneFieldEnablesTheCodeButtonAtElevenDigitsAndTakesNoTwelfth) {
    auto screen = openScreen();
    auto tel = screen->telTF();
    auto code = screen->getCodeButton();
    EXPECT_EQ(tel->text(), kPhone);
    EXPECT_TRUE(code->isEnabled());
    EXPECT_FALSE(screen->nextStateButton()->isEnabled());

    // The field is already full with the eleven digits of kPhone, so this one keystroke is the
    // twelfth.
    typeInto(tel, "9");
    EXPECT_EQ(tel->text(), kPhone) << "a twelfth character is refused";
    EXPECT_TRUE(code->isEnabled());
    // Ten digits, "1381234567", are left, which turns the button off and grey; typing the 8 again
    // makes eleven and brings back both the state and the colour.
    tel->deleteBackward();
    EXPECT_FALSE(code->isEnabled());
    EXPECT_EQ(code->backgroundColor(), Color::lightGray());
    typeInto(tel, "8");
    EXPECT_TRUE(code->isEnabled());
    EXPECT_EQ(code->backgroundColor(), WnsUtils::colorWithHexString("3AAF57"));
}

TEST_F(SetPassWordTest, TheCodeAndPasswordFieldsTakeDigitsOnlySixAtMostAndTheDeleteKey) {
    auto screen = openScreen();
    for (const auto& field : {screen->codeTF(), screen->firstPWTF(), screen->secondPWTF()}) {
        // The letter and the two signs drop out, leaving "12345678", and the limit of six cuts
        // that to "123456".
        typeInto(field, "12a3-4+5678");
        EXPECT_EQ(field->text(), "123456");
        field->deleteBackward();
        EXPECT_EQ(field->text(), "12345") << "the delete key works";
    }
    EXPECT_TRUE(screen->firstPWTF()->isSecureTextEntry());
    EXPECT_TRUE(screen->secondPWTF()->isSecureTextEntry());
    // Five dots, not six: the loop's delete has already shortened the password to "12345".
    EXPECT_EQ(screen->firstPWTF()->displayedText(), "•••••") << "the passwords are masked";
}

TEST_F(SetPassWordTest, EqualPasswordsEnableTheSubmitButtonAndADifferenceDisablesIt) {
    auto screen = openScreen();
    auto submit = screen->nextStateButton();
    typeInto(screen->firstPWTF(), "246810");
    EXPECT_FALSE(submit->isEnabled());
    // Five digits that match the start of the first password are still a difference; the sixth,
    // typed next, makes the two equal.
    typeInto(screen->secondPWTF(), "24681");
    EXPECT_FALSE(submit->isEnabled());
    typeInto(screen->secondPWTF(), "0");
    EXPECT_TRUE(submit->isEnabled());
    typeInto(screen->codeTF(), "1");
    EXPECT_TRUE(submit->isEnabled()) << "typing elsewhere leaves it";
    // The last digit changes from 0 to 1, so the passwords have the same length and differ in
    // their content only: "246810" against "246811".
    screen->secondPWTF()->deleteBackward();
    typeInto(screen->secondPWTF(), "1");
    EXPECT_FALSE(submit->isEnabled());
}

TEST_F(SetPassWordTest, TheCodeButtonCountsDownFiftyNineSecondsOnTheClock) {
    auto screen = openScreen();
    auto code = screen->getCodeButton();
    ui().tap(code);
    settle();
    EXPECT_EQ(lastParam(kWallet, "zfcode", "tel"), kPhone);
    EXPECT_EQ(code->currentTitle(), "59秒后重新发送");
    EXPECT_FALSE(code->isEnabled());
    EXPECT_FALSE(code->isUserInteractionEnabled());
    // The title starts at 59 when the code is sent. One second gives 58, 57 more give 1, shown
    // with two digits as "01", and the 59th second brings the first title back instead of a "00".
    ui().advance(1);
    EXPECT_EQ(code->currentTitle(), "58秒后重新发送");
    ui().advance(57);
    EXPECT_EQ(code->currentTitle(), "01秒后重新发送");
    ui().advance(1);
    EXPECT_EQ(code->currentTitle(), "发送验证码");
    EXPECT_TRUE(code->isEnabled());
    EXPECT_TRUE(code->isUserInteractionEnabled());
    // Counted after the whole countdown: running out re-enables the button but sends nothing by
    // itself.
    EXPECT_EQ(sent(kWallet, "zfcode").size(), 1u);
}

TEST_F(SetPassWordTest, ACodeThatIsNotSentIsSaidAndStartsNoCountdown) {
    const struct {
        const char* what;
        std::optional<sampleserver::Reply> reply;  // none: offline
        const char* said;
    } cases[] = {
        {"refused", sampleserver::Reply{200, R"({"code":"500","message":"验证码发送过于频繁"})"},
         "验证码发送过于频繁"},
        {"refused without a word", sampleserver::Reply{200, R"({"code":"500"})"}, "获取验证码失败"},
        {"HTTP 500", sampleserver::Reply{500, ""}, "网络失去连接"},
        {"offline", std::nullopt, "网络异常！"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The offline case has no reply to set, as its request fails before any answer of the
        // server could matter.
        if (c.reply) server().setReply(kWallet, "zfcode", *c.reply);
        auto screen = openScreen();
        auto code = screen->getCodeButton();
        // Switched only once the screen is open, so the code request is the one that meets the
        // dead network. It is undone before the second tap, which has to succeed.
        setOffline(!c.reply);
        ui().tap(code);
        settle();
        setOffline(false);
        EXPECT_EQ(toastIcon(c.said), "error.png");
        EXPECT_EQ(code->currentTitle(), "发送验证码") << "no countdown for a code that was not sent";
        EXPECT_TRUE(code->isEnabled());
        // A countdown started by mistake would have changed the title after this second.
        ui().advance(1);
        EXPECT_EQ(code->currentTitle(), "发送验证码");
        // The user may ask again at once.
        server().clearReplies();
        ui().tap(code);
        settle();
        EXPECT_EQ(code->currentTitle(), "59秒后重新发送");
        // Longer than the 59 seconds of the countdown just started, so none is running when the
        // next case opens its screen.
        ui().advance(60);
    }
}

TEST_F(SetPassWordTest, TheCodeButtonWaitsForTheAnswerOneRequestAPress) {
    auto screen = openScreen();
    auto code = screen->getCodeButton();
    server().holdReplies(true);
    // Taken before the tap, so that held + 1 means this very request has reached the server and is
    // waiting there.
    const size_t held = server().heldCount();
    ui().tap(code);
    ASSERT_TRUE(server().waitForHeld(held + 1));
    EXPECT_EQ(code->currentTitle(), "发送验证码") << "no countdown before the code is sent";
    // The second press falls between the request and its answer, when no countdown blocks the
    // button yet; the count below shows that it sent nothing.
    ui().tap(code);
    server().holdReplies(false);
    settle();
    EXPECT_EQ(sent(kWallet, "zfcode").size(), 1u);
    EXPECT_EQ(code->currentTitle(), "59秒后重新发送");
}

TEST_F(SetPassWordTest, AnotherPhoneNumberIsRefusedWithoutARequest) {
    auto screen = openScreen();
    // Eleven digits like the account's own number, so the refusal comes from the comparison and
    // not from the length.
    screen->telTF()->setText("13900000000");
    ui().tap(screen->getCodeButton());
    settle();
    EXPECT_TRUE(shows("手机号输入不正确！"));
    EXPECT_EQ(screen->getCodeButton()->currentTitle(), "发送验证码") << "no countdown";
    EXPECT_TRUE(sent(kWallet, "zfcode").empty());

    // Called directly because the submit button is off while the password fields are empty. The
    // number is checked here too, with its own text and before any request.
    screen->nextState();
    settle();
    EXPECT_TRUE(shows("手机号不正确！"));
    EXPECT_TRUE(sent(kWallet, "paypwd").empty());

    // Without a phone number of the account every number fails.
    User::shareUserInfo()->setUserCode(std::nullopt);
    // An empty field against a missing account number: two absent values must not pass as a match.
    screen->telTF()->setText("");
    screen->getCode();
    settle();
    EXPECT_TRUE(sent(kWallet, "zfcode").empty());
}

TEST_F(SetPassWordTest, ASubmissionSendsTheThreeValuesAndOnSuccessMarksThePasswordSet) {
    auto screen = openScreen();
    typeInto(screen->codeTF(), "482913");
    typeInto(screen->firstPWTF(), "135790");
    typeInto(screen->secondPWTF(), "135790");
    ui().tap(screen->nextStateButton());
    settle();
    auto submitted = sent(kWallet, "paypwd");
    ASSERT_EQ(submitted.size(), 1u);
    EXPECT_EQ(submitted[0].param("pwd"), "135790");
    EXPECT_EQ(submitted[0].param("pwdto"), "135790");
    EXPECT_EQ(submitted[0].param("telcode"), "482913");
    EXPECT_TRUE(wallet().isSetPWD());
    // The screen has taken itself off the stack after the success, with no tap on a back button.
    EXPECT_EQ(top(), root_);
    EXPECT_EQ(toastIcon("密码设置成功"), "success.png");
    EXPECT_FALSE(shows("正在设置，请稍候！"));
}

TEST_F(SetPassWordTest, ARefusalOrNoReplyTakesTheIndicatorDownAndStays) {
    // One failure is an answer with a refusing code, the other a server error. Both end in the
    // same toast, so the text 验证码错误 sent with the refusal is not the one looked for.
    for (const sampleserver::Reply& reply :
         {sampleserver::Reply{200, R"({"code":"-1","message":"验证码错误"})"},
          sampleserver::Reply{500, ""}}) {
        server().setReply(kWallet, "paypwd", reply);
        auto screen = openScreen();
        typeInto(screen->firstPWTF(), "111111");
        typeInto(screen->secondPWTF(), "111111");
        ui().tap(screen->nextStateButton());
        settle();
        EXPECT_EQ(toastIcon("设置失败"), "error.png") << reply.status;
        EXPECT_FALSE(shows("正在设置，请稍候！"));
        EXPECT_FALSE(wallet().isSetPWD());
        EXPECT_EQ(top(), screen);
        // What was typed stays in place, so the user can submit again without entering the
        // passwords anew.
        EXPECT_EQ(screen->firstPWTF()->text(), "111111");
        ui().advance(1);
    }
}

// The user went back while the password was being set (with the code's countdown still running, which
// keeps the screen, or without): what the server did is the account's all the same. A password set is
// recorded, so the next 提现 asks for no new one, and said over the window; a refusal is said too.
TEST_F(SetPassWordTest, AnAnswerThatComesAfterTheScreenWasLeftIsRecordedAndSaid) {
    const struct {
        const char* name;
        // When true, the code is requested first, and its countdown is still running when the
        // screen is popped.
        bool countdown;
        sampleserver::Reply reply;
        // The wallet manager's flag expected once the late answer is in.
        bool set;
        const char* toast;
        const char* icon;
    } cases[] = {
        {"set, screen gone", false, {200, R"({"code":200})"}, true, "密码设置成功", "success.png"},
        {"set, screen kept by its countdown",
         true,
         {200, R"({"code":200})"},
         true,
         "密码设置成功",
         "success.png"},
        {"refused, screen gone", false, {200, R"({"code":"-1"})"}, false, "设置失败", "error.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server().setReply(kWallet, "paypwd", c.reply);
        auto screen = openScreen();
        if (c.countdown) {
            ui().tap(screen->getCodeButton());
            settle();
        }
        // Five digits are enough here: the submit button follows the two passwords, not the code
        // field.
        typeInto(screen->codeTF(), "48291");
        typeInto(screen->firstPWTF(), "135790");
        typeInto(screen->secondPWTF(), "135790");
        server().holdReplies(true);
        const size_t held = server().heldCount();
        ui().tap(screen->nextStateButton());
        ASSERT_TRUE(server().waitForHeld(held + 1));
        nav_->popViewControllerAnimated(false);
        // Drops the test's own reference after the pop, so only the code under test can still keep
        // the screen alive. The run that follows lets the pop finish before the answer is
        // released.
        screen.reset();
        ui().runUntilIdle();
        server().holdReplies(false);
        settle();
        EXPECT_EQ(wallet().isSetPWD(), c.set);
        EXPECT_EQ(toastIcon(c.toast), c.icon);
        EXPECT_EQ(top(), root_);
        // Runs out a countdown that may still hold the old screen, and the toast, before the next
        // case.
        ui().advance(60);
    }
}
