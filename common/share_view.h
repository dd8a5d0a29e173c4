#pragma once
// ShareView: the sheet with which a screen sends its page to the chat app — three tiles "微信聊天",
// "朋友圈" and "微信收藏" (tags 10, 11, 12) on a white panel and a "取消" panel below it, over a
// dimmed background. It only reports the pressed tile to its delegate, which hands the tag on to
// RequestManager::requestShareWithTitle_withDescription_withThumbImage_withUrl_withTag.
//
//   shareView_ = ShareView::showWithDelegate(weakAs<AnswersForQuestion>());

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/gesture.h"
#include "platform/ui/view.h"

class ShareView;

class ShareViewDelegate {
  public:
    virtual ~ShareViewDelegate() = default;
    virtual void shareView_AccessShareEventWithTag(ShareView& shareView, int64_t tag) = 0;
};

class ShareView : public platform::View {
  public:
    static constexpr int kFirstTileTag = 10;
    static constexpr double kFadeDuration = 0.25;
    static constexpr const char* kShowAnimationKey = "SwitchToView";

    // The sheet over the main screen's bounds, moved in from the top in 0.25 s, with `delegate`, in
    // the application's key window above everything. The caller keeps it while it shows.
    static std::shared_ptr<ShareView> showWithDelegate(std::weak_ptr<ShareViewDelegate> delegate);

    // Builds the sheet in `frame` (callers pass the screen's bounds).
    static std::shared_ptr<ShareView> initWithFrame(const platform::Rect& frame);

    explicit ShareView(const platform::Rect& frame);
    std::string className() const override { return "ShareView"; }

    std::weak_ptr<ShareViewDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<ShareViewDelegate> d) { delegate_ = std::move(d); }

    std::shared_ptr<platform::View> contentView();
    const std::vector<std::string>& titArr();
    const std::vector<std::string>& imageArr();
    std::shared_ptr<platform::View> cancelPanel() const { return cancelPanel_; }

    void setup();
    // Fades the sheet out in 0.25 s and then removes it; a second call while it fades does nothing.
    void hiddenView();
    // A tile's tap: the delegate hears the tile's tag, then the sheet hides. Without a delegate
    // nothing happens and the sheet stays.
    void shareClickEvent(platform::GestureRecognizer& tap);

  private:
    std::weak_ptr<ShareViewDelegate> delegate_;
    std::shared_ptr<platform::View> contentView_;
    std::shared_ptr<platform::View> cancelPanel_;
    std::vector<std::string> titArr_;
    std::vector<std::string> imageArr_;
    bool fading_ = false;
};
