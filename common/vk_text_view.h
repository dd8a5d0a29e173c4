#pragma once
// VKTextView: a multi-line text view that shows a grey placeholder while it is empty. The placeholder
// is a label inside the view at (5, 8), as wide as the view less 10 points and as high as the wrapped
// placeholder; it hides as soon as the view holds text (typed, or set by code) and shows again when
// the text is empty.
//
//   auto words = platform::View::create<VKTextView>(Rect(10, 10, 300, 120));
//   words->setMyPlaceholder("说点什么吧");

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/notification_center.h"
#include "platform/ui/label.h"
#include "platform/ui/text_view.h"

class VKTextView : public platform::TextView {
  public:
    VKTextView();
    explicit VKTextView(const platform::Rect& frame);
    std::string className() const override { return "VKTextView"; }

    const std::optional<std::string>& myPlaceholder() const { return myPlaceholder_; }
    void setMyPlaceholder(std::optional<std::string> placeholder);
    const platform::Color& myPlaceholderColor() const { return myPlaceholderColor_; }
    void setMyPlaceholderColor(const platform::Color& color);
    std::shared_ptr<platform::Label> placeholderLabel() const { return placeholderLabel_.lock(); }

    // The text's font and the placeholder's.
    void setFont(const platform::Font& font);
    // The platform's step, then the placeholder follows the new text.
    void setText(std::string text);
    void setAttributedText(std::optional<platform::AttributedString> text);

    // Hides the placeholder exactly when the view holds text.
    void textDidChange();
    void layoutSubviews() override;

  private:
    void setUp();

    std::optional<std::string> myPlaceholder_;
    platform::Color myPlaceholderColor_;
    std::weak_ptr<platform::Label> placeholderLabel_;
    platform::ObserverToken textObserver_;
};
