/*
 * Moves focus between text inputs and checks what the keyboard does in answer: becoming first
 * responder shows it, resigning hides it. The first group of tests records the notifications it
 * posts, with their frames and durations, and goes on to typing, delegates and text measurement.
 * The second looks at the keyboard's view in the window and at what takes the touches there. Will
 * notifications come with the focus change itself, did ones only after the animation, so tests
 * reach those through advance(). Keyboard state is static and outlives a test, so the first group
 * resets it before and after.
 */
#include "platform/ui/keyboard.h"

#include <gtest/gtest.h>

#include "platform/foundation/notification_center.h"
#include "platform/foundation/text.h"
#include "platform/ui/button.h"
#include "platform/ui/text_field.h"
#include "platform/ui/text_view.h"
#include "tests/ui/ui_fixture.h"

using namespace platform;

namespace {

// Each notification adds one entry to notes, frames and durations alike, so their last entries
// belong together. Tests may clear some lists and not others, so compare entries from the end, not
// by index.
class KeyboardTest : public uitest::UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        Keyboard::reset();
        for (const char* name : {Keyboard::kWillShowNotification, Keyboard::kWillHideNotification,
                                 Keyboard::kDidShowNotification, Keyboard::kDidHideNotification,
                                 Keyboard::kWillChangeFrameNotification}) {
            tokens.push_back(
                NotificationCenter::defaultCenter().addObserver(name, [this](const Notification& n) {
                    notes.push_back(n.name);
                    frames.push_back(Keyboard::frameFrom(n));
                    durations.push_back(Keyboard::durationFrom(n));
                }));
        }
        root = ViewControllerBase::create();
        window = showWindow(root);
    }
    void TearDown() override {
        // The observers go first, so nothing posted while the keyboard is reset reaches the
        // recorder.
        tokens.clear();
        Keyboard::reset();
        UiTest::TearDown();
    }
    std::shared_ptr<TextField> addField(double y) {
        auto f = View::create<TextField>(Rect(20, y, 200, 30));
        root->view()->addSubview(f);
        return f;
    }
    std::vector<ObserverToken> tokens;
    std::vector<std::string> notes;
    std::vector<Rect> frames;
    std::vector<double> durations;
    std::shared_ptr<ViewControllerBase> root;
    std::shared_ptr<Window> window;
};

TEST_F(KeyboardTest, BecomingFirstResponderShowsTheKeyboardAtTheBottom) {
    struct Case {
        Size screen;
        double height;
    } cases[] = {{{320, 568}, 216}, {{375, 667}, 226}, {{414, 736}, 271}};
    for (auto& c : cases) {
        // The screen size must be set before the field takes focus, as the frame is worked out
        // from it: on 320 x 568 the keyboard is 216 high and starts at 568 - 216 = 352.
        Screen::setSize(c.screen);
        notes.clear();
        frames.clear();
        auto field = addField(100);
        ASSERT_TRUE(field->becomeFirstResponder());
        EXPECT_EQ(notes, (std::vector<std::string>{Keyboard::kWillChangeFrameNotification,
                                                   Keyboard::kWillShowNotification}));
        EXPECT_EQ(frames.back(), Rect(0, c.screen.height - c.height, c.screen.width, c.height));
        EXPECT_DOUBLE_EQ(durations.back(), 0.25);
        advance(0.25);
        EXPECT_EQ(notes.back(), Keyboard::kDidShowNotification);
        ASSERT_TRUE(field->resignFirstResponder());
        EXPECT_EQ(notes.back(), Keyboard::kWillHideNotification);
        EXPECT_EQ(frames.back().minY(), c.screen.height) << "a hidden keyboard sits below the screen";
        advance(0.25);
        EXPECT_EQ(notes.back(), Keyboard::kDidHideNotification);
    }
}

TEST_F(KeyboardTest, MovingFromFieldToFieldKeepsTheKeyboardUp) {
    auto a = addField(100), b = addField(150);
    a->becomeFirstResponder();
    // Clears the notes of the first showing, so the loop below judges the handover from a to b
    // alone.
    notes.clear();
    b->becomeFirstResponder();
    EXPECT_FALSE(a->isEditing());
    EXPECT_TRUE(b->isEditing());
    for (auto& n : notes) EXPECT_NE(n, Keyboard::kWillHideNotification);
    root->view()->endEditing(true);
    EXPECT_FALSE(b->isFirstResponder());
    EXPECT_EQ(notes.back(), Keyboard::kWillHideNotification);
}

TEST_F(KeyboardTest, InputViewTakesTheKeyboardsPlace) {
    auto tv = View::create<TextView>(Rect(0, 500, 375, 40));
    root->view()->addSubview(tv);
    tv->becomeFirstResponder();
    EXPECT_EQ(frames.back().height(), 226);
    // A text view that already has focus is told to take up its new input view by
    // reloadInputViews(). The frame then takes that view's height, which puts its top at 667 - 180
    // = 487.
    tv->setInputView(View::create(Rect(0, 0, 375, 180)));
    tv->reloadInputViews();
    EXPECT_EQ(notes.back(), Keyboard::kWillShowNotification);
    EXPECT_EQ(frames.back(), Rect(0, 667 - 180, 375, 180));
}

// A delegate that records each proposed replacement and lets a test switch the answers for
// beginning and for the return key.
struct PhoneFilter : TextFieldDelegate {
    std::vector<std::string> calls;
    // At most 11 characters, as a phone-number field does.
    bool textFieldShouldChangeCharacters(TextField& f, TextRange range, const std::string& r) override {
        calls.push_back(r);
        // The length the text would have after the change, in UTF-16 units: with 11 digits in the
        // field another gives 11 - 0 + 1 = 12 and is refused, while a delete gives 11 - 1 + 0 =
        // 10.
        return utf16Length(f.text()) - range.length + utf16Length(r) <= 11;
    }
    bool returns = false;
    bool textFieldShouldReturn(TextField&) override { return returns; }
    bool textFieldShouldBeginEditing(TextField&) override { return allowBegin; }
    bool allowBegin = true;
};

TEST_F(KeyboardTest, TypingGoesThroughTheDelegateAndSendsTheChangeEvents) {
    auto field = addField(100);
    auto filter = std::make_shared<PhoneFilter>();
    field->setDelegate(filter);
    int changes = 0, posted = 0;
    field->addAction(ControlEvent::EditingChanged, [&](Control&) { ++changes; });
    auto token = NotificationCenter::defaultCenter().addObserver(
        TextField::kTextDidChangeNotification, [&](const Notification& n) {
            ++posted;
            EXPECT_EQ(n.userInfo.at("object").object<TextField>(), field);
        });
    // Typing asks the delegate character by character, so it hears 12 proposals while only 11
    // changes are sent.
    field->typeText("138001380001");  // twelve digits: the last is refused
    EXPECT_EQ(field->text(), "13800138000");
    EXPECT_EQ(filter->calls.size(), 12u);
    EXPECT_EQ(changes, 11);
    EXPECT_EQ(posted, 11);
    field->deleteBackward();
    EXPECT_EQ(field->text(), "1380013800");
    EXPECT_EQ(filter->calls.back(), "");
    field->setText("quiet");
    EXPECT_EQ(changes, 12) << "setting the text in code sends nothing";
}

TEST_F(KeyboardTest, DeleteRemovesAWholeCharacterOutsideTheBasicPlane) {
    auto field = addField(100);
    field->typeText("好😀");
    // The emoji is two UTF-16 units, and both must go in one step or half a surrogate pair would
    // stay behind.
    field->deleteBackward();
    EXPECT_EQ(field->text(), "好");
}

TEST_F(KeyboardTest, EditingEventsAndReturnKey) {
    auto field = addField(100);
    auto filter = std::make_shared<PhoneFilter>();
    field->setDelegate(filter);
    std::vector<std::string> events;
    field->addAction(ControlEvent::EditingDidBegin, [&](Control&) { events.push_back("begin"); });
    field->addAction(ControlEvent::EditingDidEnd, [&](Control&) { events.push_back("end"); });
    field->addAction(ControlEvent::EditingDidEndOnExit, [&](Control&) { events.push_back("exit"); });
    filter->allowBegin = false;
    EXPECT_FALSE(field->becomeFirstResponder());
    filter->allowBegin = true;
    window->tap(Point(30, 110));  // a tap on the field starts editing
    EXPECT_TRUE(field->isFirstResponder());
    field->pressReturn();  // the delegate says no
    EXPECT_TRUE(field->isEditing());
    filter->returns = true;
    // An accepted return sends the exit event before the field gives up focus and sends its end;
    // the refused one above sent neither.
    field->pressReturn();
    EXPECT_FALSE(field->isEditing());
    EXPECT_EQ(events, (std::vector<std::string>{"begin", "exit", "end"}));
}

TEST_F(KeyboardTest, SecureFieldShowsOnlyBullets) {
    auto field = addField(100);
    field->setSecureTextEntry(true);
    field->typeText("pass12");
    EXPECT_EQ(field->text(), "pass12");
    EXPECT_EQ(field->displayedText(), "••••••");
    // Only the displayed text is masked; text() keeps what was typed, and describe() must not
    // reveal it.
    EXPECT_EQ(field->describe().find("pass"), std::string::npos);
    auto empty = addField(200);
    empty->setPlaceholder("请输入密码");
    EXPECT_EQ(empty->describe(), "placeholder=\"请输入密码\"");
}

// Treats the return key as done: it gives up focus from inside the change callback and refuses the
// newline, so the text view must cope with losing focus in the middle of typing.
struct NoNewlines : TextViewDelegate {
    int changes = 0;
    std::weak_ptr<TextView> view;
    bool textViewShouldChangeText(TextView& tv, TextRange, const std::string& r) override {
        if (r == "\n") {
            tv.resignFirstResponder();
            return false;
        }
        return true;
    }
    void textViewDidChange(TextView&) override { ++changes; }
};

TEST_F(KeyboardTest, TextViewReturnKeyIsANewlineItsDelegateMayRefuse) {
    auto tv = View::create<TextView>(Rect(0, 300, 300, 40));
    root->view()->addSubview(tv);
    auto d = std::make_shared<NoNewlines>();
    tv->setDelegate(d);
    tv->becomeFirstResponder();
    // Three characters are proposed; two are taken, which makes two changes, and the newline is
    // refused and ends editing.
    tv->typeText("好的\n");
    EXPECT_EQ(tv->text(), "好的");
    EXPECT_EQ(d->changes, 2);
    EXPECT_FALSE(tv->isFirstResponder());
    EXPECT_EQ(notes.back(), Keyboard::kWillHideNotification);
}

TEST_F(KeyboardTest, TextViewContentGrowsWithItsLines) {
    // Fixed metric, 12-point font: a Chinese character is 12 wide, a line 14.4 high. The text
    // width is 300 minus two 5-point line paddings: 24 characters a line.
    auto tv = View::create<TextView>(Rect(0, 0, 300, 40));
    std::string line;
    for (int i = 0; i < 24; ++i) line += "字";
    // The full line takes 24 * 12 = 288 of the 290 points. One more character needs 300 and wraps
    // to a second line. Empty text still has the height of one line, and 16 is added in every
    // case: 14.4 + 16 = 30.4 or 28.8 + 16 = 44.8.
    struct Case {
        std::string text;
        double height;
    } cases[] = {{line, 14.4 + 16}, {line + "字", 2 * 14.4 + 16}, {"", 14.4 + 16}};
    for (auto& c : cases) {
        tv->setText(c.text);
        EXPECT_NEAR(tv->contentSize().height, c.height, 0.5) << utf16Length(c.text);
        EXPECT_NEAR(tv->sizeThatFits(Size(300, 0)).height, c.height, 0.5);
    }
}

}  // namespace

namespace {

using namespace platform;

// The keyboard on screen: a view in the key window at the keyboard's frame, holding the input and
// accessory views, in front of everything, gone when the keyboard hides.
class KeyboardOnScreenTest : public uitest::UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        root = ViewControllerBase::create();
        window = showWindow(root);
    }
    std::shared_ptr<ViewControllerBase> root;
    std::shared_ptr<Window> window;
};

TEST_F(KeyboardOnScreenTest, TheKeyboardIsAViewInTheWindowThatCoversWhatIsBehindIt) {
    int taps = 0;
    // The button runs from 400 to 667 and the keyboard starts at 667 - 226 = 441, so a strip of 41
    // points stays uncovered: the tap at 420 falls in it, the one at 500 on the keys.
    auto behind = View::create<Button>(Rect(0, 400, 375, 267));
    behind->addAction(ControlEvent::TouchUpInside, [&](Control&) { ++taps; });
    root->view()->addSubview(behind);
    auto field = View::create<TextField>(Rect(20, 100, 200, 30));
    root->view()->addSubview(field);

    field->becomeFirstResponder();
    auto keyboard = Keyboard::view();
    ASSERT_NE(keyboard, nullptr);
    EXPECT_EQ(keyboard->superview(), window);
    EXPECT_EQ(window->subviews().back(), keyboard);
    EXPECT_EQ(keyboard->frame(), Rect(0, 667 - 226, 375, 226));
    EXPECT_EQ(keyboard->className(), "Keyboard");
    EXPECT_EQ(window->hitTest(Point(100, 500))->superview(), keyboard) << "the keys take the touch";
    window->tap(Point(100, 500));
    EXPECT_EQ(taps, 0);
    window->tap(Point(100, 420));
    EXPECT_EQ(taps, 1) << "above the keyboard the button still takes taps";

    // What is added to the window later stays behind the keyboard.
    auto later = View::create(Rect(0, 0, 375, 667));
    window->addSubview(later);
    EXPECT_EQ(window->subviews().back(), keyboard);

    // The view leaves the window at once, with no advance(); the local pointer keeps it alive for
    // the last check.
    field->resignFirstResponder();
    EXPECT_EQ(Keyboard::view(), nullptr);
    EXPECT_EQ(keyboard->superview(), nullptr);
}

TEST_F(KeyboardOnScreenTest, InputAndAccessoryViewsSitInTheKeyboardAndTakeTaps) {
    int picked = 0;
    auto picker = View::create(Rect(0, 0, 320, 180));
    auto pick = View::create<Button>(Rect(10, 10, 100, 40));
    pick->addAction(ControlEvent::TouchUpInside, [&](Control&) { ++picked; });
    picker->addSubview(pick);
    auto bar = View::create(Rect(0, 0, 100, 44));
    auto withPicker = View::create<TextField>(Rect(20, 100, 200, 30));
    withPicker->setInputView(picker);
    withPicker->setInputAccessoryView(bar);
    auto plain = View::create<TextView>(Rect(20, 140, 200, 60));
    root->view()->addSubview(withPicker);
    root->view()->addSubview(plain);

    withPicker->becomeFirstResponder();
    auto keyboard = Keyboard::view();
    ASSERT_NE(keyboard, nullptr);
    // Accessory and input view are stacked: 44 + 180 = 224 high, starting at 667 - 224 = 443, with
    // the picker below the bar at 443 + 44 = 487. Both are stretched from their own widths to 375.
    EXPECT_EQ(keyboard->frame(), Rect(0, 667 - 224, 375, 224));
    EXPECT_EQ(bar->convertRectTo(bar->bounds(), nullptr), Rect(0, 443, 375, 44)) << "the accessory on top";
    EXPECT_EQ(picker->convertRectTo(picker->bounds(), nullptr), Rect(0, 487, 375, 180))
        << "as wide as the screen";
    window->tap(Point(50, 487 + 30));
    EXPECT_EQ(picked, 1);

    // Focus moves to an input without them: the keys come back, the picker leaves.
    plain->becomeFirstResponder();
    EXPECT_EQ(Keyboard::view(), keyboard);
    EXPECT_EQ(picker->superview(), nullptr);
    EXPECT_EQ(bar->superview(), nullptr);
    EXPECT_EQ(keyboard->frame(), Rect(0, 667 - 226, 375, 226));
    ASSERT_EQ(window->hitTest(Point(50, 500))->className(), "KeyboardKeys");
}

TEST_F(KeyboardOnScreenTest, TheKeysHeightCanBeSetForATest) {
    std::vector<double> heights;
    // Only will-show is observed, so the hide in between adds no height and the list holds one
    // entry for each showing.
    auto token = NotificationCenter::defaultCenter().addObserver(
        Keyboard::kWillShowNotification,
        [&](const Notification& n) { heights.push_back(Keyboard::frameFrom(n).height()); });
    Keyboard::setKeysHeight(258);
    auto field = View::create<TextField>(Rect(20, 100, 200, 30));
    root->view()->addSubview(field);
    field->becomeFirstResponder();
    EXPECT_EQ(heights, std::vector<double>{258});
    EXPECT_EQ(Keyboard::view()->frame(), Rect(0, 667 - 258, 375, 258));
    field->resignFirstResponder();
    // Without a value the height follows the screen again. The setting is static, so leaving 258
    // in place could carry over into later tests.
    Keyboard::setKeysHeight(std::nullopt);
    field->becomeFirstResponder();
    EXPECT_EQ(heights, (std::vector<double>{258, 226}));
}

}  // namespace
