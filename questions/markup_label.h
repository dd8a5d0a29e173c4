#pragma once
// The label of an answer's text: attributed text from the markup conversion, whose tap-action runs
// call back with the string index of the touched character, and a long press that opens the edit menu
// with the copy item and "收藏" (collect).
//
//   label->setTapAction("help", [weak](int64_t index) { … });   // the style book's tap action id
//   label->setShoucang([weak] { … });                           // the "收藏" item
//
// The background is white at rest and light grey ("efeff4") while its edit menu is up; copy, collect
// or the hiding of any edit menu turns it white again.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/foundation/notification_center.h"
#include "platform/ui/tappable_label.h"

namespace platform {
class LongPressGestureRecognizer;
class GestureRecognizer;
}  // namespace platform

class MarkupLabel : public platform::TappableLabel {
  public:
    static constexpr const char* kShoucangTitle = "收藏";

    // A label made directly and one from a prototype behave the same: both go through here.
    static std::shared_ptr<MarkupLabel> create(const platform::Rect& frame = platform::Rect());
    explicit MarkupLabel(const platform::Rect& frame);
    std::string className() const override { return "MarkupLabel"; }

    // Called by the menu item "收藏".
    using Shoucang = std::function<void()>;
    const Shoucang& shoucang() const { return shoucang_; }
    void setShoucang(Shoucang handler) { shoucang_ = std::move(handler); }
    // String index of the character under the last tap that fell on a line.
    int64_t index() const { return index_; }
    void setIndex(int64_t index) { index_ = index; }

    // What a tap on a run of the tap action `actionId` runs, with index().
    using TapAction = std::function<void(int64_t index)>;
    void setTapAction(const std::string& actionId, TapAction action);

    // The base hit test, noting the index of a tap that falls on a line.
    platform::LabelTap textAtPoint(platform::Point p) const override;

    bool canBecomeFirstResponder() const override { return true; }
    bool canCopy() const override { return true; }
    // Puts the plain text (no markup tags) on the general pasteboard.
    void copy() override;

    // The long press's action, for every state change of the recogniser.
    void handleTap(platform::GestureRecognizer& recognizer);
    void menuControllerHide();
    // The action of the item "收藏".
    void shoucangAction();

  private:
    void installTapHandler();
    void attachTapHandler();

    Shoucang shoucang_;
    mutable int64_t index_ = 0;
    std::map<std::string, TapAction> tapActions_;
    std::shared_ptr<platform::LongPressGestureRecognizer> longPress_;
    platform::ObserverToken menuHideObserver_;
};
