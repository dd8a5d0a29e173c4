#pragma once
// The moderator's strip of a question list cell (nib "VKManagerView"): five button positions on a
// rounded background, tagged 50 to 54. The cell puts the titles of the entries the moderator's rights
// allow on the first positions and learns through `didTapButton` which position was tapped (1 to 5);
// positions past the entries have no title and run nothing.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/button.h"
#include "platform/ui/view.h"

class VKManagerView : public platform::View {
  public:
    static constexpr const char* kNibName = "VKManagerView";
    static constexpr int kFirstButtonTag = 50;

    VKManagerView();
    std::string className() const override { return "VKManagerView"; }

    const std::shared_ptr<platform::Button>& firstButton() const { return buttons_[0]; }
    const std::shared_ptr<platform::Button>& secoundButton() const { return buttons_[1]; }
    const std::shared_ptr<platform::Button>& thirdButton() const { return buttons_[2]; }
    const std::shared_ptr<platform::Button>& fourthButton() const { return buttons_[3]; }
    const std::shared_ptr<platform::Button>& fifthButton() const { return buttons_[4]; }
    const std::shared_ptr<platform::View>& backView() const { return backView_; }

    using DidTapButton = std::function<void(long position)>;
    void setDidTapButton(DidTapButton handler) { didTapButton_ = std::move(handler); }

    // Wires the buttons and rounds the background; the nib's factory calls it once.
    void awakeFromNib();
    // Title i (from 0) goes on the button tagged 50 + i, in a 13, 14 or 15 point font by screen width.
    void setButtonstitleWithTitlesArr(const std::vector<std::string>& titles);

    void firstButtonAction() { tapped(1); }
    void secoundButtonAction() { tapped(2); }
    void thirdButtonAction() { tapped(3); }
    void fourthButtonAction() { tapped(4); }
    void fifthButtonAction() { tapped(5); }

    void layoutSubviews() override;

  private:
    void tapped(long position);

    std::shared_ptr<platform::View> backView_;
    std::shared_ptr<platform::Button> buttons_[5];
    DidTapButton didTapButton_;
};
