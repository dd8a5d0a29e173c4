#pragma once
// A label that reports taps on its text. Once it has a tap handler it takes touches and a tap
// recogniser calls the handler with the point (label coordinates), the string index under it and the
// attributes of the run there (a markup tap action, a link).
//
//   label->setTapHandler([weak](const LabelTap& tap) {
//       if (tap.attributes.tapAction) …(*tap.attributes.tapAction, *tap.index);
//   });
//
// The index is a caret position (UTF-16): the nearest character boundary on the line under the point,
// as the phone's text hit test gives it, so a point on the right half of a run's last character gives
// the run's end. The attributes are those of the character under the point, so that point still
// counts as in the run. Beside the text there are no attributes; above or below every line there is
// no index either.

#include <functional>
#include <memory>
#include <optional>

#include "platform/ui/label.h"

namespace platform {

class TapGestureRecognizer;

struct LabelTap {
    Point point;
    std::optional<size_t> index;
    TextAttributes attributes;
};

class TappableLabel : public Label {
  public:
    using TapHandler = std::function<void(const LabelTap& tap)>;

    using Label::Label;
    std::string className() const override { return "TappableLabel"; }

    // Takes touches and installs the tap recogniser (once); null removes the handler only.
    void setTapHandler(TapHandler handler);

    // The index and attributes under a point of the label (see above). Subclasses may note the index.
    virtual LabelTap textAtPoint(Point p) const;

  private:
    void tapped(Point p);

    TapHandler tapHandler_;
    std::shared_ptr<TapGestureRecognizer> tap_;
};

}  // namespace platform
