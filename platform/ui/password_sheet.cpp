/*
 * Runs a modal six-digit entry panel from display to result. showInWindow() sizes the sheet,
 * builds its subviews once and attaches it; layoutSubviews() then places them. Key taps go to
 * typeDigit() or deleteBackward(), which change digits_ and redraw the dots from its length. The
 * entry ends either with the sixth digit or with cancel(), and both empty digits_ and close the
 * sheet before calling their handler.
 */
#include "platform/ui/password_sheet.h"

#include <algorithm>

#include "platform/ui/window.h"

namespace platform {

namespace {
constexpr double kHeaderHeight = 44;
constexpr double kBoxSide = 44;
constexpr double kKeyHeight = 54;
constexpr double kDotSide = 10;
// The pad's keys, row by row; "" is the blank key left of "0".
const char* const kKeys[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "", "0", PasswordSheet::kDeleteKey};
}  // namespace

PasswordSheet::PasswordSheet(std::string title, std::string detail)
    : title_(std::move(title)), detail_(std::move(detail)) {
    setBackgroundColor(Color::black().withAlpha(0.4));
}

std::string PasswordSheet::describe() const {
    std::string out;
    // Only the length of digits_ is read, so two digits give two filled circles and four open
    // ones.
    for (size_t i = 0; i < kLength; ++i) out += i < digits_.size() ? "●" : "○";
    return out;
}

std::shared_ptr<PasswordSheet> PasswordSheet::show(std::string title, std::string detail,
                                                   Completion completion, std::function<void()> cancel) {
    auto window = Window::keyWindow();
    // Without a key window neither handler is ever called; the null result is the caller's only
    // sign.
    if (!window) return nullptr;
    auto sheet = std::make_shared<PasswordSheet>(std::move(title), std::move(detail));
    sheet->setCompletion(std::move(completion));
    sheet->setCancelHandler(std::move(cancel));
    sheet->showInWindow(window);
    return sheet;
}

void PasswordSheet::showInWindow(const std::shared_ptr<Window>& window) {
    if (!window) return;
    setFrame(window->bounds());
    build();
    window->endEditing(true);  // the sheet's own pad replaces the keyboard
    window->addSubview(sharedAs<PasswordSheet>());
    layoutIfNeeded();
}

// Runs from showInWindow() rather than the constructor, because the weak reference below needs the
// sheet to be owned by a shared_ptr already. Showing the sheet again keeps the existing subviews.
void PasswordSheet::build() {
    if (built_) return;
    built_ = true;
    std::weak_ptr<PasswordSheet> weak = sharedAs<PasswordSheet>();
    panel_ = View::create();
    panel_->setBackgroundColor(Color::white());
    addSubview(panel_);

    auto titleLabel = std::make_shared<Label>();
    titleLabel->setText(title_);
    titleLabel->setFont(Font::systemFont(17));
    titleLabel->setTextAlignment(TextAlignment::Center);
    // layoutSubviews() finds the two labels again by tags 1 and 2, so the numbers must match
    // there.
    titleLabel->setTag(1);
    panel_->addSubview(titleLabel);
    auto detailLabel = std::make_shared<Label>();
    detailLabel->setText(detail_);
    detailLabel->setFont(Font::systemFont(15));
    detailLabel->setTextAlignment(TextAlignment::Center);
    detailLabel->setTag(2);
    panel_->addSubview(detailLabel);

    cancelButton_ = std::make_shared<Button>(ButtonType::System);
    cancelButton_->setTitle(kCancelTitle);
    // The sheet holds its buttons and they hold these closures, so the capture is weak to avoid an
    // ownership cycle.
    cancelButton_->addAction(ControlEvent::TouchUpInside, [weak](Control&) {
        if (auto self = weak.lock()) self->cancel();
    });
    panel_->addSubview(cancelButton_);

    for (size_t i = 0; i < kLength; ++i) {
        auto box = View::create();
        box->setBorderWidth(0.5);
        box->setBorderColor(Color::lightGray());
        auto dot = View::create(Rect(0, 0, kDotSide, kDotSide));
        dot->setBackgroundColor(Color::black());
        dot->setCornerRadius(kDotSide / 2);
        box->addSubview(dot);
        panel_->addSubview(box);
        boxes_.push_back(box);
        dots_.push_back(dot);
    }
    for (const char* key : kKeys) {
        auto b = std::make_shared<Button>(ButtonType::Custom);
        b->setBorderWidth(0.5);
        b->setBorderColor(Color::lightGray());
        std::string label = key;
        if (label.empty()) {
            b->setEnabled(false);
        } else {
            b->setTitle(label);
            b->setTitleColor(Color::black());
            // size() counts bytes: a digit is one byte and gets 24 points, while the multibyte
            // delete label gets 17.
            b->titleLabel()->setFont(Font::systemFont(label.size() == 1 ? 24 : 17));
            b->addAction(ControlEvent::TouchUpInside, [weak, label](Control&) {
                auto self = weak.lock();
                if (!self) return;
                if (label == kDeleteKey)
                    self->deleteBackward();
                else
                    self->typeDigit(label[0]);
            });
        }
        panel_->addSubview(b);
        keys_.push_back(b);
    }
    refreshDots();
}

void PasswordSheet::layoutSubviews() {
    View::layoutSubviews();
    // A layout pass may come before build(); once panel_ exists, a pass after build() can rely on
    // the labels, boxes and keys too.
    if (!panel_) return;
    double w = bounds().width();
    double padHeight = 4 * kKeyHeight;
    // 44 + 30 + 44 + 20 + 216 = 354 points, anchored to the bottom edge.
    double height = kHeaderHeight + 30 + kBoxSide + 20 + padHeight;
    panel_->setFrame(Rect(0, bounds().height() - height, w, height));
    cancelButton_->setFrame(Rect(8, 0, 60, kHeaderHeight));
    panel_->viewWithTag(1)->setFrame(Rect(70, 0, w - 140, kHeaderHeight));
    panel_->viewWithTag(2)->setFrame(Rect(0, kHeaderHeight, w, 30));
    double boxesWidth = kBoxSide * kLength;
    // Centres the row of boxes: at a width of 375, six boxes take 264 and start at 55.5.
    double x0 = (w - boxesWidth) / 2;
    double boxY = kHeaderHeight + 30;
    for (size_t i = 0; i < kLength; ++i) {
        boxes_[i]->setFrame(Rect(x0 + kBoxSide * static_cast<double>(i), boxY, kBoxSide, kBoxSide));
        dots_[i]->setCenter(Point(kBoxSide / 2, kBoxSide / 2));
    }
    double padY = boxY + kBoxSide + 20;
    double keyWidth = w / 3;
    for (size_t i = 0; i < keys_.size(); ++i) {
        double col = static_cast<double>(i % 3), row = static_cast<double>(i / 3);
        keys_[i]->setFrame(Rect(keyWidth * col, padY + kKeyHeight * row, keyWidth, kKeyHeight));
    }
}

void PasswordSheet::refreshDots() {
    for (size_t i = 0; i < dots_.size(); ++i) dots_[i]->setHidden(i >= digits_.size());
}

void PasswordSheet::typeDigit(char digit) {
    if (digit < '0' || digit > '9' || digits_.size() >= kLength) return;
    // close() may drop the last other reference to the sheet, and completion_ is a member still
    // needed after it.
    auto keep = sharedAs<PasswordSheet>();
    digits_.push_back(digit);
    refreshDots();
    if (digits_.size() < kLength) return;
    std::string entered;
    // Moves the digits out first, so digits_ is already empty and the dots hidden when the
    // completion runs.
    entered.swap(digits_);
    refreshDots();
    close();
    if (completion_) completion_(entered);
    // The completion's string is overwritten once it returns, so a callee that needs the digits
    // later must copy them during the call.
    std::fill(entered.begin(), entered.end(), '\0');
}

void PasswordSheet::deleteBackward() {
    // pop_back() on an empty string is undefined, so delete with no digits does nothing.
    if (digits_.empty()) return;
    digits_.pop_back();
    refreshDots();
}

void PasswordSheet::cancel() {
    auto keep = sharedAs<PasswordSheet>();
    // Overwrites the characters before clear(), which by itself only resets the length. The
    // completion is not called on this path.
    std::fill(digits_.begin(), digits_.end(), '\0');
    digits_.clear();
    refreshDots();
    close();
    if (cancel_) cancel_();
}

void PasswordSheet::close() {
    removeFromSuperview();
}

std::shared_ptr<Button> PasswordSheet::keyButton(const std::string& label) const {
    for (auto& k : keys_)
        if (!label.empty() && k->currentTitle() == label) return k;
    return nullptr;
}

}  // namespace platform
