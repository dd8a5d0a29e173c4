#pragma once
// VKMoreViewKeyBoard: the panel that takes the keyboard's place under the question screen's reply
// bar, with two actions: "配方" (index 0, the formula page) and "邀请专家" (index 1, invite experts).

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/button.h"
#include "platform/ui/scroll_view.h"

class VKMoreViewKeyBoard : public platform::View {
  public:
    using TapHandler = std::function<void(long index)>;

    static std::shared_ptr<VKMoreViewKeyBoard> initWithFrame(const platform::Rect& frame);
    using View::View;
    std::string className() const override { return "VKMoreViewKeyBoard"; }

    const TapHandler& didTapBlockhandle() const { return didTapBlockhandle_; }
    void setDidTapBlockhandle(TapHandler handler) { didTapBlockhandle_ = std::move(handler); }
    const std::shared_ptr<platform::ScrollView>& faceScrollView() const { return faceScrollView_; }

    void loadFaceButtons();
    // Calls the handler with the button's tag less 100.
    void didTapButton(platform::Control& sender);

  private:
    TapHandler didTapBlockhandle_;
    std::shared_ptr<platform::ScrollView> faceScrollView_;
};
