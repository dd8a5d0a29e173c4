#pragma once
// A button: per-state title, title colour, attributed title, image and background image, laid out
// as image then title, centred (or as the content alignment says), inside the edge insets. An image
// larger than the content area is shown shrunk to fit it, keeping its shape.
//
//   auto back = View::create<Button>(Rect(0, 10, 60, 22));
//   back->setTitle("返回");
//   back->setImageNamed("backAim");
//   back->addTarget(weakAs<ChirdViewController>(), ControlEvent::TouchUpInside,
//   &ChirdViewController::callBack);
//
// A value set for a state is used in that state; a state without its own value falls back to the
// selected value (for selected + highlighted), then to the normal value.

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/image/image.h"
#include "platform/image/image_loader.h"
#include "platform/ui/control.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"

namespace platform {

enum class ButtonType { Custom, System };

class Button : public Control {
  public:
    Button();
    explicit Button(const Rect& frame);
    explicit Button(ButtonType type);
    std::string className() const override { return "Button"; }
    // The current title in quotes and the current image's name in brackets.
    std::string describe() const override;

    void setTitle(std::optional<std::string> title, unsigned state = ControlStateNormal);
    std::optional<std::string> titleForState(unsigned state) const;
    // The title shown now ("" when none).
    std::string currentTitle() const;
    void setTitleColor(std::optional<Color> color, unsigned state = ControlStateNormal);
    std::optional<Color> titleColorForState(unsigned state) const;
    Color currentTitleColor() const;
    void setAttributedTitle(std::optional<AttributedString> title, unsigned state = ControlStateNormal);
    std::optional<AttributedString> attributedTitleForState(unsigned state) const;

    void setImage(ImagePtr image, unsigned state = ControlStateNormal);
    // A named app image; the name shows in dumps.
    void setImageNamed(const std::string& name, unsigned state = ControlStateNormal);
    ImagePtr imageForState(unsigned state) const;
    ImagePtr currentImage() const;
    std::string currentImageName() const;
    void setBackgroundImage(ImagePtr image, unsigned state = ControlStateNormal);
    void setBackgroundImageNamed(const std::string& name, unsigned state = ControlStateNormal);
    ImagePtr backgroundImageForState(unsigned state) const;
    ImagePtr currentBackgroundImage() const;
    std::string currentBackgroundImageName() const;

    // Shows the placeholder for `state` and loads the address into that state's image.
    void setImageWithURL(const std::string& url, const std::string& placeholderName = {},
                         unsigned state = ControlStateNormal, ImageLoadOptions options = {});

    // The label that shows the title (its font is the title's font) and the image view.
    std::shared_ptr<Label> titleLabel();
    std::shared_ptr<ImageView> imageView();

    void setContentEdgeInsets(const EdgeInsets& e);
    void setTitleEdgeInsets(const EdgeInsets& e);
    void setImageEdgeInsets(const EdgeInsets& e);
    void setAdjustsImageWhenHighlighted(bool a) { adjustsImageWhenHighlighted_ = a; }

    // Image and title side by side plus the content insets.
    Size sizeThatFits(Size size) const override;
    void layoutSubviews() override;

  protected:
    void stateDidChange() override;
    void didMoveToSuperview() override;

  private:
    struct StateImage {
        ImagePtr image;
        std::string name;
    };
    template <class T>
    static const T* lookup(const std::map<unsigned, T>& values, unsigned state);
    const StateImage* imageEntry(unsigned state) const;
    const StateImage* backgroundEntry(unsigned state) const;
    void refreshContent();
    Size titleSize() const;
    void loadInto(bool background, const std::string& url, const std::string& placeholderName, unsigned state,
                  ImageLoadOptions options);

    ButtonType type_ = ButtonType::Custom;
    std::map<unsigned, std::string> titles_;
    std::map<unsigned, Color> titleColors_;
    std::map<unsigned, AttributedString> attributedTitles_;
    std::map<unsigned, StateImage> images_;
    std::map<unsigned, StateImage> backgrounds_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<ImageView> imageView_;
    EdgeInsets contentInsets_, titleInsets_, imageInsets_;
    bool adjustsImageWhenHighlighted_ = true;
    int loadKeys_[2] = {0, 0};  // addresses of this object used as loader targets (image, background)
};

}  // namespace platform
