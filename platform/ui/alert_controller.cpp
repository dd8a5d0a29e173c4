/*
 * Shows alerts in two ways: as a view controller presented modally, and as a view that adds itself
 * to the key window and reports to a delegate. Both size their panel with the same helpers:
 * buttons claim their height first, and the texts get what the screen has left. The controller
 * lays itself out once, in loadView(), while the view rebuilds its panel in show() and when a
 * button is added to a visible alert. A tap goes through a weak reference to the action or the
 * view, which keeps itself alive while dismissal and callbacks run.
 */
#include "platform/ui/alert_controller.h"

#include <algorithm>

#include "platform/ui/label.h"
#include "platform/ui/screen.h"
#include "platform/ui/window.h"

namespace platform {

namespace {
constexpr double kAlertWidth = 270;
constexpr double kButtonHeight = 44;
// Left and right of the texts, above the first of them and below the last.
constexpr double kPadding = 16;
// Room each side of a button's title inside its button.
constexpr double kButtonTitlePadding = 8;
// What an alert leaves free above and below it on the screen.
constexpr double kScreenMargin = 20;
// The gap under an alert's title.
constexpr double kTitleGap = 4;
// A text field of an alert, and the gap above it.
constexpr double kFieldHeight = 30;
constexpr double kFieldGap = 8;

// A text of the alert, at most `maxHeight` high: it shows the lines that fit, the last ending in "…"
// when text is left out, so the alert and its buttons stay on the screen however long a text it
// is given (and the label lays out no more of it than those lines show).
std::shared_ptr<Label> makeLabel(const std::string& text, const Font& font, double width, double maxHeight) {
    auto label = std::make_shared<Label>();
    label->setText(text);
    label->setFont(font);
    const double lineHeight = TextMeasurer::shared().lineHeight(font);
    label->setNumberOfLines(lineHeight > 0 ? std::max(1, static_cast<int>(maxHeight / lineHeight)) : 1);
    label->setTextAlignment(TextAlignment::Center);
    Size s = label->sizeThatFits(Size(width, 0));
    label->setFrame(Rect(0, 0, width, s.height));
    return label;
}

// The height a title and a message of an alert may take together: the screen's, less the margins,
// the paddings and the rest of the alert (`others` high).
double textRoom(double others) {
    // On a screen 568 high with one row of buttons: 568 - 40 - 32 - 4 - 44 = 448. A tall stack of
    // buttons would make it negative, hence the floor of 0.
    return std::max(0.0, Screen::height() - 2 * kScreenMargin - 2 * kPadding - kTitleGap - others);
}

// Both kinds of alert pass `bold` for their cancel button.
std::shared_ptr<Button> makeButton(const std::string& title, bool destructive, bool bold) {
    auto b = std::make_shared<Button>(ButtonType::System);
    b->setTitle(title);
    b->titleLabel()->setFont(bold ? Font::boldSystemFont(17) : Font::systemFont(17));
    if (destructive) b->setTitleColor(Color::red());
    return b;
}
}  // namespace

// --- action ---

std::shared_ptr<AlertAction> AlertAction::create(std::string title, AlertActionStyle style, Handler handler) {
    auto a = std::make_shared<AlertAction>();
    a->title_ = std::move(title);
    a->style_ = style;
    a->handler_ = std::move(handler);
    return a;
}

// Asks for the dismissal first and runs the handler after it. An action whose alert is gone or not
// presented still runs its handler.
void AlertAction::press() {
    if (!enabled_) return;
    // The alert's list may hold the last reference to this action, and dismissing can release the
    // alert; handler_ is read after that.
    auto keep = shared_from_this();
    if (auto alert = alert_.lock()) {
        if (alert->presentingViewController()) alert->dismiss(true);
    }
    if (handler_) handler_(*this);
}

// --- controller ---

std::shared_ptr<AlertController> AlertController::create(std::optional<std::string> title,
                                                         std::optional<std::string> message,
                                                         AlertStyle style) {
    return std::make_shared<AlertController>(std::move(title), std::move(message), style);
}

AlertController::AlertController(std::optional<std::string> title, std::optional<std::string> message,
                                 AlertStyle style)
    : message_(std::move(message)), style_(style) {
    if (title) ViewControllerBase::setTitle(std::move(title));
    setModalPresentationStyle(ModalPresentationStyle::OverFullScreen);
}

// The alert owns its actions and they point back weakly, so the two form no cycle. loadView()
// makes buttons from the list as it stands when it runs, so add actions before the view loads.
void AlertController::addAction(std::shared_ptr<AlertAction> action) {
    if (!action) return;
    action->alert_ = std::static_pointer_cast<AlertController>(weak_from_this().lock());
    actions_.push_back(std::move(action));
}

// The first match wins when titles repeat; null when there is none.
std::shared_ptr<AlertAction> AlertController::actionWithTitle(const std::string& title) const {
    for (auto& a : actions_)
        if (a->title() == title) return a;
    return nullptr;
}

// Works down the panel with `y` as the cursor. The buttons are made before the texts because their
// number and title widths decide the rows, and so the height left for text, though they are placed
// last.
void AlertController::loadView() {
    Rect screen = Screen::bounds();
    auto root = View::create(screen);
    root->setBackgroundColor(Color::black().withAlpha(0.4));
    setView(root);
    bool sheet = style_ == AlertStyle::ActionSheet;
    // 8 free on each side, matching the origin the sheet gets at the end.
    double width = sheet ? screen.width() - 16 : kAlertWidth;
    auto panel = View::create(Rect(0, 0, width, 0));
    panel->setBackgroundColor(Color::white());
    panel->setCornerRadius(sheet ? 13 : 14);
    panel->setClipsToBounds(true);
    root->addSubview(panel);
    double y = kPadding;
    auto place = [&](const std::shared_ptr<View>& v, double x, double w, double h) {
        v->setFrame(Rect(x, y, w, h));
        panel->addSubview(v);
        y += h;
    };
    double textWidth = width - 2 * kPadding;
    // Two actions of an alert share one row when both titles fit half of it; otherwise one row each,
    // a sheet's cancel last.
    std::vector<std::shared_ptr<AlertAction>> ordered = actions_;
    // Stable, so the other actions keep the order they were added in: Cancel, Save, Delete becomes
    // Save, Delete, Cancel.
    if (sheet)
        std::stable_partition(ordered.begin(), ordered.end(),
                              [](auto& a) { return a->style() != AlertActionStyle::Cancel; });
    auto buttonFor = [](const std::shared_ptr<AlertAction>& a) {
        auto b = makeButton(a->title(), a->style() == AlertActionStyle::Destructive,
                            a->style() == AlertActionStyle::Cancel);
        // Copied once: this code does not carry a later change of the action over to its button.
        b->setEnabled(a->isEnabled());
        std::weak_ptr<AlertAction> weak = a;
        b->addAction(ControlEvent::TouchUpInside, [weak](Control&) {
            if (auto action = weak.lock()) action->press();
        });
        return b;
    };
    const auto fitsHalfRow = [width](const std::shared_ptr<Button>& b) {
        // In an alert 270 wide a title may take 135 - 16 = 119.
        return b->titleLabel()->sizeThatFits(Size()).width <= width / 2 - 2 * kButtonTitlePadding;
    };
    std::vector<std::shared_ptr<Button>> buttons;
    for (auto& a : ordered) buttons.push_back(buttonFor(a));
    const bool oneRow =
        !sheet && buttons.size() == 2 && std::all_of(buttons.begin(), buttons.end(), fitsHalfRow);
    // The texts take what the screen leaves beside the buttons and fields, the title at most half of it
    // when a message follows.
    const double buttonsHeight = kButtonHeight * static_cast<double>(oneRow ? 1 : buttons.size());
    // With one row of buttons and one field the others take 44 + 38 = 82, which leaves 410 on a
    // screen 568 high; a title above a message may then use 205.
    double room =
        textRoom(buttonsHeight + (kFieldGap + kFieldHeight) * static_cast<double>(textFields_.size()));
    const bool hasMessage = message_ && !message_->empty();
    if (title() && !title()->empty()) {
        auto l = makeLabel(*title(), Font::boldSystemFont(sheet ? 13 : 17), textWidth,
                           hasMessage ? room / 2 : room);
        place(l, kPadding, textWidth, l->height());
        // The message gets whatever the title did not use: after a title 21 high, 389 of those 410
        // rather than half.
        room -= l->height();
        y += kTitleGap;
    }
    if (hasMessage) {
        auto l = makeLabel(*message_, Font::systemFont(13), textWidth, room);
        place(l, kPadding, textWidth, l->height());
    }
    for (auto& f : textFields_) {
        y += kFieldGap;
        place(f, kPadding, textWidth, kFieldHeight);
    }
    y += kPadding;
    // Only the two paddings were added, 16 + 16, which doubles hold exactly. A title adds at least
    // its gap and a field 38, so neither can be mistaken for an empty top.
    if (y == 2 * kPadding) y = 0;  // no text above the buttons
    if (oneRow) {
        for (size_t i = 0; i < 2; ++i) {
            auto& b = buttons[i];
            b->setFrame(Rect(static_cast<double>(i) * width / 2, y, width / 2, kButtonHeight));
            panel->addSubview(b);
        }
        y += kButtonHeight;
    } else {
        for (auto& b : buttons) place(b, 0, width, kButtonHeight);
    }
    // The panel started with height 0; its place below depends on the final height, so this comes
    // first.
    panel->setHeight(y);
    if (sheet)
        panel->setOrigin(Point(8, screen.height() - y - 8));
    else
        panel->setCenter(screen.center());
}

// --- alert view ---

AlertView::AlertView(std::optional<std::string> title, std::optional<std::string> message)
    : View(Screen::bounds()), title_(std::move(title)), message_(std::move(message)) {
    setBackgroundColor(Color::black().withAlpha(0.4));
}

// A visible alert is rebuilt at once to show the new button; otherwise show() builds it. Returns
// the index the delegate will get for it.
long AlertView::addButtonWithTitle(const std::string& title) {
    buttonTitles_.push_back(title);
    if (visible_) rebuild();
    return numberOfButtons() - 1;
}

std::optional<std::string> AlertView::buttonTitleAtIndex(long index) const {
    if (index < 0 || index >= numberOfButtons()) return std::nullopt;
    return buttonTitles_[static_cast<size_t>(index)];
}

// Does nothing, and tells the delegate nothing, without a key window or when already shown.
// willPresent comes before rebuild(), so buttons the delegate adds there are in the panel.
void AlertView::show() {
    auto window = Window::keyWindow();
    if (!window || visible_) return;
    auto keep = sharedAs<AlertView>();
    if (auto d = delegate_.lock()) d->willPresentAlertView(*this);
    setFrame(window->bounds());
    rebuild();
    window->addSubview(keep);
    visible_ = true;
    if (auto d = delegate_.lock()) d->didPresentAlertView(*this);
}

// Replaces the whole panel, so button indices, the cancel button and the delegate's answer are
// taken afresh. Each button gets its own row here.
void AlertView::rebuild() {
    if (panel_) panel_->removeFromSuperview();
    panel_ = View::create(Rect(0, 0, kAlertWidth, 0));
    panel_->setBackgroundColor(Color::white());
    panel_->setCornerRadius(14);
    addSubview(panel_);
    double y = kPadding;
    double textWidth = kAlertWidth - 2 * kPadding;
    double room = textRoom(kButtonHeight * static_cast<double>(numberOfButtons()));
    const bool hasMessage = message_ && !message_->empty();
    for (auto* text : {&title_, &message_}) {
        if (!*text || (*text)->empty()) continue;
        // Compared by address, since title and message may hold equal text.
        const bool isTitle = text == &title_;
        auto l = makeLabel(**text, isTitle ? Font::boldSystemFont(17) : Font::systemFont(13), textWidth,
                           isTitle && hasMessage ? room / 2 : room);
        l->setOrigin(Point(kPadding, y));
        panel_->addSubview(l);
        y += l->height() + kTitleGap;
        room -= l->height();
    }
    y += kPadding;
    bool firstOtherEnabled = true;
    if (auto d = delegate_.lock()) firstOtherEnabled = d->alertViewShouldEnableFirstOtherButton(*this);
    bool firstOtherSeen = false;
    std::weak_ptr<AlertView> weak = sharedAs<AlertView>();
    for (long i = 0; i < numberOfButtons(); ++i) {
        auto b = makeButton(buttonTitles_[static_cast<size_t>(i)], false, i == cancelIndex_);
        // With cancel at index 0, button 1 gets the delegate's answer. Without a delegate it is
        // enabled.
        if (i != cancelIndex_ && !firstOtherSeen) {
            firstOtherSeen = true;
            b->setEnabled(firstOtherEnabled);
        }
        b->setFrame(Rect(0, y, kAlertWidth, kButtonHeight));
        // The view owns the panel and, through it, this closure; a strong reference would keep the
        // view alive for good.
        b->addAction(ControlEvent::TouchUpInside, [weak, i](Control&) {
            if (auto self = weak.lock()) self->pressButtonAtIndex(i);
        });
        panel_->addSubview(b);
        y += kButtonHeight;
    }
    panel_->setHeight(y);
    // The new panel sits at the top left until layoutSubviews() centres it.
    setNeedsLayout();
}

void AlertView::layoutSubviews() {
    View::layoutSubviews();
    if (panel_) panel_->setCenter(bounds().center());
}

// The delegate hears of the click while the alert is still visible. If it dismisses the alert
// itself, the dismissal after it finds visible_ cleared and returns.
void AlertView::pressButtonAtIndex(long index) {
    if (!visible_ || index < 0 || index >= numberOfButtons()) return;
    auto keep = sharedAs<AlertView>();
    if (auto d = delegate_.lock()) d->alertViewClickedButtonAtIndex(*this, index);
    dismissWithClickedButtonIndex(index, true);
}

// Presses the first button with this title. The result tells whether one was found;
// pressButtonAtIndex() ignores the press while the alert is not shown.
bool AlertView::pressButtonWithTitle(const std::string& title) {
    for (long i = 0; i < numberOfButtons(); ++i) {
        if (buttonTitles_[static_cast<size_t>(i)] == title) {
            pressButtonAtIndex(i);
            return true;
        }
    }
    return false;
}

void AlertView::dismissWithClickedButtonIndex(long index, bool) {
    if (!visible_) return;
    // Leaving the window may drop the last other reference, and didDismiss still needs this
    // object.
    auto keep = sharedAs<AlertView>();
    if (auto d = delegate_.lock()) d->alertViewWillDismiss(*this, index);
    // Cleared before didDismiss, so the delegate can call show() again from there.
    visible_ = false;
    removeFromSuperview();
    if (auto d = delegate_.lock()) d->alertViewDidDismiss(*this, index);
}

}  // namespace platform
