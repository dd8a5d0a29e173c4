/*
 * Builds an input form in code and shifts it while the keyboard is up. loadView creates the views
 * and stores them as weak outlets, which viewDidLoad then uses to finish the styling and set the
 * text view's delegate. The text view's callbacks close the keyboard on Return and keep the hint
 * label and line spacing in step with the text. One handler receives the three keyboard
 * notifications, tells them apart by name and moves the form and the picture button through
 * transforms, leaving the layout frames as they are.
 */
#include "crops/vk_peifang_controller.h"

#include "common/screen_observer.h"
#include "common/uilabel_attribute_text.h"
#include "crops/hex_color.h"
#include "platform/foundation/text.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "service/wns_utils.h"

using namespace platform;

namespace {

using crop_colors::hex;

// A captioned one-line field of the form.
std::shared_ptr<TextField> formField(View& parent, double y, const std::string& caption,
                                     const std::string& placeholder) {
    // A row takes 45 points, 44 for the field and 1 for the line under it, which is why the
    // callers step from 10 to 55. The field and the line both end 15 points from the right edge.
    const double W = Screen::width();
    auto label = View::create<Label>(Rect(15, y, 80, 44));
    label->setText(caption);
    label->setFont(Font::systemFont(15));
    label->setTextColor(hex("#444444"));
    parent.addSubview(label);
    auto field = View::create<TextField>(Rect(95, y, W - 110, 44));
    field->setPlaceholder(placeholder);
    field->setFont(Font::systemFont(15));
    parent.addSubview(field);
    auto line = View::create<View>(Rect(15, y + 44, W - 30, 1));
    line->setBackgroundColor(hex("#EBEBF1"));
    parent.addSubview(line);
    return field;
}

}  // namespace

void VKPeifangController::loadView() {
    const double W = Screen::width();
    auto rootView = View::create<View>(Screen::bounds());
    auto& root = *rootView;

    auto crop = formField(root, 10, "作物名称", "请输入作物名称");
    auto disease = formField(root, 55, "病害名称", "请输入病害名称");

    auto method = View::create<TextView>(Rect(15, 115, W - 30, 160));
    method->setFont(Font::systemFont(15));
    method->setBorderWidth(1);
    method->setBorderColor(hex("#EBEBF1"));
    method->setCornerRadius(4);
    root.addSubview(method);
    // This label acts as the text view's hint. It is added after the text view so that it lies on
    // top, inset by 7 and 6 points.
    auto hold = View::create<Label>(Rect(22, 121, W - 44, 22));
    hold->setText("请输入防治方法和用药量");
    hold->setFont(Font::systemFont(15));
    hold->setTextColor(Color::lightGray());
    // Lets a tap on the hint reach the text view beneath, so that editing can start there.
    hold->setUserInteractionEnabled(false);
    root.addSubview(hold);

    auto choose = View::create<Button>(Rect(15, 290, 80, 80));
    choose->setTitle("添加图片");
    choose->setTitleColor(hex("#7a7e81"));
    choose->titleLabel()->setFont(Font::systemFont(13));
    choose->setBorderWidth(1);
    choose->setBorderColor(hex("#EBEBF1"));
    // The target is held weakly because the controller owns the view that contains the button; a
    // strong reference back would form a cycle.
    choose->addTarget(weakAs<VKPeifangController>(), ControlEvent::TouchUpInside,
                      &VKPeifangController::chooseImage);
    root.addSubview(choose);

    auto save = View::create<Button>(Rect(15, 400, W - 30, 44));
    save->setTitle("保存");
    save->setTitleColor(Color::white());
    save->setBackgroundColor(hex("#46bc62"));
    save->addTarget(weakAs<VKPeifangController>(), ControlEvent::TouchUpInside,
                    &VKPeifangController::savePeifang);
    root.addSubview(save);

    // The outlets are weak, so the view tree is what keeps these views alive. They must already be
    // added to the root before the local pointers go out of scope.
    cropNameFild_ = crop;
    binghaiNameFild_ = disease;
    methodTextView_ = method;
    holdLabel_ = hold;
    chooseImageButton_ = choose;
    saveButton_ = save;
    setView(rootView);
}

void VKPeifangController::viewDidLoad() {
    ChirdViewController::viewDidLoad();
    setTitle("添加配方");
    auto save = saveButton();
    save->setCornerRadius(2);
    save->setClipsToBounds(true);
    auto method = methodTextView();
    method->setDelegate(weakAs<VKPeifangController>());
    method->setReturnKeyType(ReturnKeyType::Done);

    auto weak = weakAs<VKPeifangController>();
    const auto handler = &VKPeifangController::keyBoardWillChangeFrame;
    willShow_ = observeForScreen(Keyboard::kWillShowNotification, weak, WhileScreen::alive, handler);
    didShow_ = observeForScreen(Keyboard::kDidShowNotification, weak, WhileScreen::alive, handler);
    willHide_ = observeForScreen(Keyboard::kWillHideNotification, weak, WhileScreen::alive, handler);
}

void VKPeifangController::viewWillAppear(bool animated) {
    ChirdViewController::viewWillAppear(animated);
    if (auto nav = navigationController()) {
        nav->setNavigationBarHidden(false, animated);
        nav->navigationBar()->setTitleColor(Color::white());
        nav->navigationBar()->setTitleFont(Font::systemFont(18));
    }
}

void VKPeifangController::didReceiveMemoryWarning() {
    ChirdViewController::didReceiveMemoryWarning();
}

// Saving a formula and choosing its picture are not part of the form: nothing defines a formula
// record or a request for it.
void VKPeifangController::chooseImage(Control&) {}
void VKPeifangController::savePeifang(Control&) {}

bool VKPeifangController::textViewShouldChangeText(TextView& textView, TextRange,
                                                   const std::string& replacement) {
    // Return arrives as a lone line break and serves as Done: the keyboard closes and false keeps
    // the break out of the text. Pasted text that holds line breaks among other characters is let
    // through.
    if (replacement == "\n") {
        textView.resignFirstResponder();
        return false;
    }
    return true;
}

void VKPeifangController::textViewDidChange(TextView& textView) {
    holdLabel()->setHidden(!textView.text().empty());
    // The text is copied before the styled version replaces it. Its length is given in UTF-16
    // units rather than bytes: 防治 counts as 2, while its UTF-8 form takes 6 bytes.
    const std::string text = textView.text();
    textView.setAttributedText(
        UILabelAttributeText::addAttributedStringWithLineSpace_WithText_withFontSize_withLength_withType(
            5, text, 15, utf16Length(text), ""));
}

void VKPeifangController::touchesBegan(const Touch&) {
    // Closes the keyboard whichever of the form's fields is being edited.
    view()->endEditing(true);
}

void VKPeifangController::keyBoardWillChangeFrame(const Notification& note) {
    const Rect end = Keyboard::frameFrom(note);
    // F: where the form's view ends on the screen, leaving out its own translation. Below a
    // navigation bar the view is shorter than the screen but still reaches its bottom, and a hidden
    // keyboard then puts the form back where the layout has it.
    auto form0 = view();
    // Centre and bounds do not change with a transform, whereas the frame would include the shift
    // from an earlier show. A view 603 high centred at 365.5 gives 667, the bottom of a 667-point
    // screen.
    const double bottom = form0->center().y + form0->bounds().height() / 2;
    auto parent = form0->superview();
    const double F = parent ? parent->convertPointTo(Point(0, bottom), nullptr).y : bottom;
    // The animation blocks hold the views weakly, so they do not keep the form alive after the
    // screen has gone.
    std::weak_ptr<View> form = view();
    std::weak_ptr<Button> choose = chooseImageButton();
    if (note.name == Keyboard::kWillShowNotification && end.height() > kKeyboardThreshold) {
        auto method = methodTextView();
        const bool editingMethod = method && method->isFirstResponder();
        // For a keyboard 258 high this is 55 - 129 = -74. The button sits inside the form, so its
        // shift adds to the form's 110 and it rises 184 on the screen.
        const double buttonShift = 55 - end.height() / 2;
        View::animate(0.15, [form, choose, editingMethod, buttonShift] {
            // While the crop or disease field is being edited nothing moves, and transforms
            // already set stay as they are.
            if (!editingMethod) return;
            if (auto v = form.lock()) v->setTransform(Transform::translation(0, -kFormLift));
            if (auto b = choose.lock()) b->setTransform(Transform::translation(0, buttonShift));
        });
    } else if (note.name == Keyboard::kWillHideNotification) {
        // With the keyboard's end frame starting at the form's bottom, say both at 667, the gap is
        // 0 and both shifts are cleared. If the end frame began at 600, the gap of 67 would raise
        // the form by 33.5 and the button by a further 67 within it.
        const double gap = F - end.minY();
        View::animate(0.15, [form, choose, gap] {
            if (auto v = form.lock()) v->setTransform(Transform::translation(0, -gap / 2));
            if (auto b = choose.lock()) b->setTransform(Transform::translation(0, -gap));
        });
    }
}
