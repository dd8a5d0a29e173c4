#pragma once
// The modal six-digit payment-password sheet: a panel at the bottom of the window with six boxes and
// its own number pad. Each tap on a digit key fills one box with a dot (digits are never shown, in the
// sheet nor in its description); "删除" empties the last box. The sixth digit closes the sheet and
// hands the six digits to the completion; "取消" closes it and runs the cancel handler. The digits are
// forgotten once handed over.
//
//   PasswordSheet::show("请输入交易密码", "提现 ￥12.00", [weak](const std::string& pwd) { … });
//   sheet->keyButton("7")->sendActionsForControlEvents(ControlEvent::TouchUpInside);   // a key tap

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/button.h"
#include "platform/ui/label.h"

namespace platform {

class Window;

class PasswordSheet : public View {
  public:
    static constexpr size_t kLength = 6;
    static constexpr const char* kDeleteKey = "删除";
    static constexpr const char* kCancelTitle = "取消";
    using Completion = std::function<void(const std::string& digits)>;

    PasswordSheet(std::string title, std::string detail);
    std::string className() const override { return "PasswordSheet"; }
    // "●●○○○○": how many boxes are filled, nothing else.
    std::string describe() const override;

    // Shows a new sheet over the key window; null when there is none.
    static std::shared_ptr<PasswordSheet> show(std::string title, std::string detail, Completion completion,
                                               std::function<void()> cancel = {});
    // Covers the window's bounds and takes its place in front.
    void showInWindow(const std::shared_ptr<Window>& window);
    void setCompletion(Completion c) { completion_ = std::move(c); }
    void setCancelHandler(std::function<void()> h) { cancel_ = std::move(h); }

    // What the keys do.
    void typeDigit(char digit);
    void deleteBackward();
    void cancel();

    size_t enteredCount() const { return digits_.size(); }
    bool isShowing() const { return superview() != nullptr; }
    // The pad's key with that label ("0"…"9", "删除"), or null.
    std::shared_ptr<Button> keyButton(const std::string& label) const;
    std::shared_ptr<Button> cancelButton() const { return cancelButton_; }
    const std::vector<std::shared_ptr<View>>& dots() const { return dots_; }
    void layoutSubviews() override;

  private:
    void build();
    void refreshDots();
    void close();

    std::string title_, detail_;
    std::string digits_;
    Completion completion_;
    std::function<void()> cancel_;
    std::shared_ptr<View> panel_;
    std::shared_ptr<Button> cancelButton_;
    std::vector<std::shared_ptr<View>> boxes_, dots_;
    std::vector<std::shared_ptr<Button>> keys_;
    bool built_ = false;
};

}  // namespace platform
