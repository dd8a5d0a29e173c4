#pragma once
// The word a list screen shows where its first load left it empty: the failure's text ("网络异常！",
// "网络失去连接", …) with "点击重试" under it. A tap anywhere on it takes it away and tries again. A
// host view holds at most one: showing it again replaces the text and the retry.
//
//   showLoadFailure(view(), Rect(0, 50, W, H - 104), failure, [weak] {
//       if (auto self = weak.lock()) self->initDataOfPic();
//   });

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/button.h"
#include "service/request_failure.h"

class FailureHint : public platform::Button {
  public:
    // Tag of the hint in its host view.
    static constexpr int kTag = 90517;
    static constexpr const char* kRetryText = "点击重试";

    explicit FailureHint(const platform::Rect& frame);
    std::string className() const override { return "FailureHint"; }

    const std::string& text() const;

  private:
    friend void showFailureHint(const std::shared_ptr<platform::View>&, const platform::Rect&,
                                const std::string&, std::function<void()>);
    void setTextAndRetry(const std::string& text, std::function<void()> retry);
    void layoutHint();

    std::shared_ptr<platform::Label> textLabel_;
    std::shared_ptr<platform::Label> retryLabel_;
    std::function<void()> retry_;
};

// Puts the hint (or the host's hint, with a new text and retry) in front of the host at the frame.
void showFailureHint(const std::shared_ptr<platform::View>& host, const platform::Rect& frame,
                     const std::string& text, std::function<void()> retry);
// Takes the host's hint away, if it shows one.
void hideFailureHint(platform::View& host);
// The host's hint, or null.
std::shared_ptr<FailureHint> failureHintIn(const platform::View& host);

// A first load that failed: the failure's text (refusals without a message: "加载失败") as an error
// toast on the host and as the hint at the frame, whose tap calls `retry`.
void showLoadFailure(const std::shared_ptr<platform::View>& host, const platform::Rect& frame,
                     const RequestFailure& failure, std::function<void()> retry);

// A list load that failed: where rows are shown they stay and the failure's text is only an error
// toast; a screen left empty gets showLoadFailure at the frame `emptyListFrame` gives (asked only
// then).
void sayListLoadFailure(const std::shared_ptr<platform::View>& host, bool rowsShown,
                        const RequestFailure& failure, const std::function<platform::Rect()>& emptyListFrame,
                        std::function<void()> retry);
