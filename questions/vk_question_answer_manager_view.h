#pragma once
// The moderator's panel of an answer (nib "VKQuestionAnswerManagerView"): three buttons tagged 50, 51
// and 52 (delete, mute or unmute, recommend or stop). The answer cell puts the titles on them and
// learns through `didTapButton` which one was pressed (1, 2 or 3).

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/button.h"
#include "platform/ui/view.h"

class VKQuestionAnswerManagerView : public platform::View {
  public:
    static constexpr const char* kNibName = "VKQuestionAnswerManagerView";
    static constexpr int kFirstButtonTag = 50;

    // The nib's first object, awake.
    static std::shared_ptr<VKQuestionAnswerManagerView> create();
    VKQuestionAnswerManagerView();
    std::string className() const override { return "VKQuestionAnswerManagerView"; }

    const std::shared_ptr<platform::Button>& firstButton() const { return buttons_[0]; }
    const std::shared_ptr<platform::Button>& secoundButton() const { return buttons_[1]; }
    const std::shared_ptr<platform::Button>& thirdButton() const { return buttons_[2]; }

    using DidTapButton = std::function<void(long index)>;
    const DidTapButton& didTapButton() const { return didTapButton_; }
    void setDidTapButton(DidTapButton handler) { didTapButton_ = std::move(handler); }

    // Rounds the buttons and wires their actions.
    void awakeFromNib();
    // Title i (from 0) goes on the subview tagged 50 + i, for the normal state.
    void setButtonstitleWithTitlesArr(const std::vector<std::string>& titles);

    void firstButtonAction() { tapped(1); }
    void secoundButtonAction() { tapped(2); }
    void thirdButtonAction() { tapped(3); }

    void layoutSubviews() override;

  private:
    void tapped(long index);

    std::shared_ptr<platform::Button> buttons_[3];
    DidTapButton didTapButton_;
};
