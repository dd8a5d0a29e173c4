/*
 * Shows a failed load as a tappable hint over its host view, with the reason and a retry line. The
 * hint is found again among the host's subviews by its tag, so no caller has to keep a pointer to
 * it. sayListLoadFailure() chooses between a toast alone and toast plus hint; showing a hint again
 * refills the one already there.
 */
#include "common/failure_hint.h"

#include <algorithm>

#include "common/failure_text.h"
#include "common/toast_helper.h"
#include "service/wns_utils.h"

using platform::Font;
using platform::Label;
using platform::Rect;
using platform::View;

namespace {
constexpr const char* kLoadRefused = "加载失败";
constexpr double kHintLineHeight = 24;
}  // namespace

FailureHint::FailureHint(const Rect& frame) : Button(frame) {
    setTag(kTag);
    setBackgroundColor(platform::Color::clear());
    textLabel_ = View::create<Label>(Rect(0, 0, frame.size.width, kHintLineHeight));
    textLabel_->setFont(Font::systemFont(16));
    textLabel_->setTextColor(WnsUtils::colorWithHexString("666666"));
    textLabel_->setTextAlignment(platform::TextAlignment::Center);
    // Neither label takes touches, so a tap on the text reaches the button itself.
    textLabel_->setUserInteractionEnabled(false);
    retryLabel_ = View::create<Label>(Rect(0, 0, frame.size.width, kHintLineHeight));
    retryLabel_->setText(kRetryText);
    retryLabel_->setFont(Font::systemFont(14));
    retryLabel_->setTextColor(WnsUtils::colorWithHexString("46bc62"));
    retryLabel_->setTextAlignment(platform::TextAlignment::Center);
    retryLabel_->setUserInteractionEnabled(false);
    addAction(platform::ControlEvent::TouchUpInside, [this](platform::Control&) {
        // The hint goes first: a retry that fails again puts up a new one.
        auto retry = retry_;
        // Removal may release the last reference to this hint and its retry_ with it, which is why
        // the action was copied to a local first and no member is read afterwards.
        if (auto host = superview()) hideFailureHint(*host);
        if (retry) retry();
    });
}

const std::string& FailureHint::text() const {
    return textLabel_->text();
}

void FailureHint::setTextAndRetry(const std::string& text, std::function<void()> retry) {
    textLabel_->setText(text);
    retry_ = std::move(retry);
    if (!textLabel_->superview()) addSubview(textLabel_);
    if (!retryLabel_->superview()) addSubview(retryLabel_);
    layoutHint();
}

void FailureHint::layoutHint() {
    // The two lines sit a little above the middle, where an empty list's eye goes first; a short
    // area keeps them whole at its top.
    const Rect b = bounds();
    // Height 400 puts the text at 140. Height 60 would give 21, but two lines of 24 only fit from
    // 12, so 12 is used; below 48 the top stays at 0 instead of going negative.
    const double top = std::max(0.0, std::min(b.size.height * 0.35, b.size.height - 2 * kHintLineHeight));
    textLabel_->setFrame(Rect(0, top, b.size.width, kHintLineHeight));
    retryLabel_->setFrame(Rect(0, top + kHintLineHeight, b.size.width, kHintLineHeight));
}

void showFailureHint(const std::shared_ptr<View>& host, const Rect& frame, const std::string& text,
                     std::function<void()> retry) {
    if (!host) return;
    auto hint = failureHintIn(*host);
    if (!hint) {
        hint = View::create<FailureHint>(frame);
        host->addSubview(hint);
    }
    // The frame comes before the text because setTextAndRetry() lays the two lines out from the
    // current bounds. A reused hint also takes the new area this way.
    hint->setFrame(frame);
    hint->setTextAndRetry(text, std::move(retry));
    host->bringSubviewToFront(hint);
}

void hideFailureHint(View& host) {
    if (auto hint = failureHintIn(host)) hint->removeFromSuperview();
}

std::shared_ptr<FailureHint> failureHintIn(const View& host) {
    for (const auto& sub : host.subviews())
        if (sub->tag() == FailureHint::kTag)
            if (auto hint = std::dynamic_pointer_cast<FailureHint>(sub)) return hint;
    return nullptr;
}

void showLoadFailure(const std::shared_ptr<View>& host, const Rect& frame, const RequestFailure& failure,
                     std::function<void()> retry) {
    const std::string text = failureText(failure, kLoadRefused);
    ToastHelper::showError_toView(text, host);
    showFailureHint(host, frame, text, std::move(retry));
}

void sayListLoadFailure(const std::shared_ptr<View>& host, bool rowsShown, const RequestFailure& failure,
                        const std::function<Rect()>& emptyListFrame, std::function<void()> retry) {
    // Rows already on screen stay uncovered: the failure is only toasted, emptyListFrame is not
    // called and the retry is dropped.
    if (rowsShown) return toastFailure(failure, kLoadRefused, host);
    showLoadFailure(host, emptyListFrame(), failure, std::move(retry));
}
