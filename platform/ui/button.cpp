/*
 * Keeps a button's titles, colours and images in one map per kind, keyed by control state, and
 * shows the values for the current state in a label and an image view. A setter changes its map
 * and calls refreshContent, which resolves the values through lookup, fills the two views and asks
 * for layout; a change of state takes the same path. layoutSubviews then places image and title
 * inside the insets. Images loaded from an address arrive later and are stored in the same maps.
 */
#include "platform/ui/button.h"

#include <algorithm>

namespace platform {

Button::Button() {
    refreshContent();
}

Button::Button(const Rect& frame) : Control(frame) {
    refreshContent();
}

Button::Button(ButtonType type) : type_(type) {
    refreshContent();
}

// A button titled OK with an image named back gives "OK" [back]; a part that is missing leaves no
// brackets, quotes or space behind.
std::string Button::describe() const {
    std::string out;
    std::string title = currentTitle();
    if (!title.empty()) out = "\"" + title + "\"";
    std::string image = currentImageName();
    if (!image.empty()) out += (out.empty() ? "" : " ") + ("[" + image + "]");
    return out;
}

// The exact state is tried first, then selected when its bit is set, then normal: selected and
// highlighted together can take the selected value, while highlighted alone goes straight to
// normal. The result points into the map, so it must not be kept across a change of that entry.
template <class T>
const T* Button::lookup(const std::map<unsigned, T>& values, unsigned state) {
    auto it = values.find(state);
    if (it != values.end()) return &it->second;
    if (state & ControlStateSelected) {
        it = values.find(ControlStateSelected);
        if (it != values.end()) return &it->second;
    }
    it = values.find(ControlStateNormal);
    return it == values.end() ? nullptr : &it->second;
}

// --- titles ---

void Button::setTitle(std::optional<std::string> title, unsigned state) {
    // No title erases the state's entry, so the state falls back as lookup decides. An empty
    // string is kept as a value instead: it stops the fallback and the label is hidden.
    if (title)
        titles_[state] = std::move(*title);
    else
        titles_.erase(state);
    refreshContent();
}

std::optional<std::string> Button::titleForState(unsigned state) const {
    // An attributed title wins over a plain one, even when it is only the normal state's fallback
    // and the plain title was set for exactly this state.
    if (auto a = lookup(attributedTitles_, state)) return a->string();
    if (auto t = lookup(titles_, state)) return *t;
    return std::nullopt;
}

std::string Button::currentTitle() const {
    return titleForState(state()).value_or("");
}

void Button::setTitleColor(std::optional<Color> color, unsigned state) {
    if (color)
        titleColors_[state] = *color;
    else
        titleColors_.erase(state);
    refreshContent();
}

std::optional<Color> Button::titleColorForState(unsigned state) const {
    if (auto c = lookup(titleColors_, state)) return *c;
    return std::nullopt;
}

Color Button::currentTitleColor() const {
    // Without a colour of its own or a fallback, a System button takes the tint, or gray while
    // disabled, and a Custom button takes white.
    if (auto c = titleColorForState(state())) return *c;
    if (type_ == ButtonType::System) return isEnabled() ? tintColor() : Color::gray();
    return Color::white();
}

void Button::setAttributedTitle(std::optional<AttributedString> title, unsigned state) {
    if (title)
        attributedTitles_[state] = std::move(*title);
    else
        attributedTitles_.erase(state);
    refreshContent();
}

std::optional<AttributedString> Button::attributedTitleForState(unsigned state) const {
    if (auto a = lookup(attributedTitles_, state)) return *a;
    return std::nullopt;
}

// --- images ---

void Button::setImage(ImagePtr image, unsigned state) {
    if (image)
        images_[state] = {std::move(image), {}};
    else
        images_.erase(state);
    refreshContent();
}

void Button::setImageNamed(const std::string& name, unsigned state) {
    if (name.empty()) {
        images_.erase(state);
    } else {
        // The name is kept beside the image, so refreshContent can pass it on to the image view
        // and currentImageName can report it.
        images_[state] = {Image::named(name), name};
    }
    refreshContent();
}

const Button::StateImage* Button::imageEntry(unsigned state) const {
    return lookup(images_, state);
}
const Button::StateImage* Button::backgroundEntry(unsigned state) const {
    return lookup(backgrounds_, state);
}

ImagePtr Button::imageForState(unsigned state) const {
    auto e = imageEntry(state);
    return e ? e->image : nullptr;
}

ImagePtr Button::currentImage() const {
    return imageForState(state());
}

std::string Button::currentImageName() const {
    auto e = imageEntry(state());
    // An entry with a null image still counts as a value: lookup stops at it, no fallback follows,
    // and no image is shown. An image set without a name reports the name it carries itself.
    if (!e || !e->image) return {};
    return e->name.empty() ? e->image->name() : e->name;
}

void Button::setBackgroundImage(ImagePtr image, unsigned state) {
    if (image)
        backgrounds_[state] = {std::move(image), {}};
    else
        backgrounds_.erase(state);
    refreshContent();
}

void Button::setBackgroundImageNamed(const std::string& name, unsigned state) {
    if (name.empty())
        backgrounds_.erase(state);
    else
        backgrounds_[state] = {Image::named(name), name};
    refreshContent();
}

ImagePtr Button::backgroundImageForState(unsigned state) const {
    auto e = backgroundEntry(state);
    return e ? e->image : nullptr;
}

ImagePtr Button::currentBackgroundImage() const {
    return backgroundImageForState(state());
}

std::string Button::currentBackgroundImageName() const {
    auto e = backgroundEntry(state());
    if (!e || !e->image) return {};
    return e->name.empty() ? e->image->name() : e->name;
}

void Button::loadInto(bool background, const std::string& url, const std::string& placeholderName,
                      unsigned state, ImageLoadOptions options) {
    if (background)
        setBackgroundImageNamed(placeholderName, state);
    else
        setImageNamed(placeholderName, state);
    // The addresses of the two array elements serve as keys, one for the image and one for the
    // background, unique to this button while it lives. The numbers in them are not used. The key
    // does not depend on the state, so loads for two states of the same kind share it.
    const void* key = &loadKeys_[background ? 1 : 0];
    if (url.empty()) {
        // With no address the placeholder is the final picture, so the load under this key is
        // cancelled.
        ImageLoader::shared().cancel(key);
        return;
    }
    // The loader's callback holds the button weakly, so a slow load does not keep a discarded
    // button alive.
    std::weak_ptr<Responder> weak = weak_from_this();
    ImageLoader::shared().load(key, url, options,
                               [weak, background, state](ImagePtr image, const std::optional<Error>&,
                                                         ImageCacheType, const std::string& loaded) {
                                   auto self = std::static_pointer_cast<Button>(weak.lock());
                                   // A failed load brings no image and leaves the placeholder in
                                   // place.
                                   if (!self || !image) return;
                                   auto& slot = background ? self->backgrounds_ : self->images_;
                                   slot[state] = {image, loaded};
                                   self->refreshContent();
                               });
}

void Button::setImageWithURL(const std::string& url, const std::string& placeholderName, unsigned state,
                             ImageLoadOptions options) {
    loadInto(false, url, placeholderName, state, options);
}

// --- content views ---

std::shared_ptr<Label> Button::titleLabel() {
    if (!titleLabel_) refreshContent();
    return titleLabel_;
}

std::shared_ptr<ImageView> Button::imageView() {
    if (!imageView_) refreshContent();
    return imageView_;
}

void Button::refreshContent() {
    // The content views are made in the constructor, before the button is owned; they join it as
    // subviews once it is (on the first refresh after that).
    if (!titleLabel_) {
        titleLabel_ = std::make_shared<Label>();
        // Font and alignment are set only when the label is made, so a font the app sets through
        // titleLabel() lasts through later refreshes.
        titleLabel_->setFont(Font::systemFont(type_ == ButtonType::System ? 15 : 18));
        titleLabel_->setTextAlignment(TextAlignment::Center);
    }
    if (!imageView_) imageView_ = std::make_shared<ImageView>();
    if (!weak_from_this().expired()) {
        if (imageView_->superview().get() != this) addSubview(imageView_);
        if (titleLabel_->superview().get() != this) addSubview(titleLabel_);
    }
    if (auto a = attributedTitleForState(state()))
        titleLabel_->setAttributedText(*a);
    else
        titleLabel_->setText(currentTitle());
    // The colour is set again on each refresh, so one set directly on the label lasts only until
    // the next; setTitleColor is the lasting way.
    titleLabel_->setTextColor(currentTitleColor());
    titleLabel_->setHidden(titleLabel_->text().empty());
    auto img = imageEntry(state());
    if (img && img->image) {
        if (!img->name.empty())
            imageView_->setImageNamed(img->name);
        else
            imageView_->setImage(img->image);
        // A loaded image is kept under its address; the image view shows the same picture.
        if (imageView_->image() != img->image) imageView_->setImage(img->image);
    } else {
        imageView_->setImage(nullptr);
    }
    imageView_->setHidden(!img || !img->image);
    setNeedsLayout();
}

void Button::stateDidChange() {
    refreshContent();
}

void Button::didMoveToSuperview() {
    Control::didMoveToSuperview();
    // By now the button is normally owned, so this refresh can add the content views even if no
    // setter has run since construction.
    refreshContent();
}

void Button::setContentEdgeInsets(const EdgeInsets& e) {
    contentInsets_ = e;
    setNeedsLayout();
}
void Button::setTitleEdgeInsets(const EdgeInsets& e) {
    titleInsets_ = e;
    setNeedsLayout();
}
void Button::setImageEdgeInsets(const EdgeInsets& e) {
    imageInsets_ = e;
    setNeedsLayout();
}

Size Button::titleSize() const {
    if (!titleLabel_ || titleLabel_->text().empty()) return {};
    return titleLabel_->sizeThatFits(Size(0, 0));
}

// The size offered is ignored. A 20 by 20 image, a 40 by 18 title and content insets of 5 left and
// right give 70 by 20; a background image of 100 by 30 raises that to 100 by 30. Title and image
// insets are not counted.
Size Button::sizeThatFits(Size) const {
    auto img = currentImage();
    Size is = img ? Size(img->width(), img->height()) : Size();
    Size ts = titleSize();
    double w = is.width + ts.width + contentInsets_.left + contentInsets_.right;
    double h = std::max(is.height, ts.height) + contentInsets_.top + contentInsets_.bottom;
    if (auto bg = currentBackgroundImage()) {
        w = std::max(w, bg->width());
        h = std::max(h, bg->height());
    }
    return {w, h};
}

void Button::layoutSubviews() {
    Control::layoutSubviews();
    if (!titleLabel_ || !imageView_) return;
    // Content views in front of anything the app added, as the phone keeps them.
    Rect area = bounds().inset(contentInsets_);
    auto img = currentImage();
    Size is = img ? Size(img->width(), img->height()) : Size();
    // Filled both ways, the image stretches over the whole content area, as on the phone.
    const bool fillsArea = contentHorizontalAlignment() == ContentHorizontalAlignment::Fill &&
                           contentVerticalAlignment() == ContentVerticalAlignment::Fill;
    // A 60 by 30 image in a 40 by 40 area gets the smaller of 40/60 and 40/30 as its scale and
    // becomes 40 by 20. The checks for a positive size come first because the scale divides by it,
    // and the lower limit of 0 keeps the scale from turning negative.
    if (img && fillsArea) {
        is = Size(area.width(), area.height());
    } else if (img && is.width > 0 && is.height > 0 &&
               (is.width > area.width() || is.height > area.height())) {
        // An image larger than the content area shrinks to fit it, keeping its shape, as on the phone.
        const double k = std::max(0.0, std::min(area.width() / is.width, area.height() / is.height));
        is = Size(is.width * k, is.height * k);
    }
    Size ts = titleSize();
    // The image takes its width first and the title gets what is left. In an area 100 wide with a
    // 40 wide image and no title insets, an 80 wide title is cut to 60.
    double titleRoom = std::max(0.0, area.width() - is.width - titleInsets_.left - titleInsets_.right);
    ts.width = std::min(ts.width, titleRoom);
    double total = is.width + ts.width;
    double x = area.minX();
    // Alignments not named here, Fill among them, start at the left edge of the area.
    switch (contentHorizontalAlignment()) {
        case ContentHorizontalAlignment::Center:
            x = area.minX() + (area.width() - total) / 2;
            break;
        case ContentHorizontalAlignment::Right:
            x = area.maxX() - total;
            break;
        default:
            break;
    }
    // Image and title are aligned vertically each by its own height, so a low title is centred
    // beside a tall image.
    auto yFor = [&](double h) {
        switch (contentVerticalAlignment()) {
            case ContentVerticalAlignment::Top:
                return area.minY();
            case ContentVerticalAlignment::Bottom:
                return area.maxY() - h;
            default:
                return area.minY() + (area.height() - h) / 2;
        }
    };
    // A filled button without an image gives its title the whole room; the label's own centring
    // then places the text within it.
    if (contentHorizontalAlignment() == ContentHorizontalAlignment::Fill && !img)
        ts.width = std::max(ts.width, titleRoom);
    // Insets move each part by half their difference, as on the phone for content that fits.
    double imgDx = (imageInsets_.left - imageInsets_.right) / 2,
           imgDy = (imageInsets_.top - imageInsets_.bottom) / 2;
    // Title insets of 10 left and 0 right move the title 5 to the right, and have already taken 10
    // from its room above.
    double tDx = (titleInsets_.left - titleInsets_.right) / 2,
           tDy = (titleInsets_.top - titleInsets_.bottom) / 2;
    imageView_->setFrame(Rect(x + imgDx, yFor(is.height) + imgDy, is.width, is.height));
    // The title starts where the image's width ends, without the image's inset shift, so image
    // insets move the image alone.
    titleLabel_->setFrame(Rect(x + is.width + tDx, yFor(ts.height) + tDy, ts.width, ts.height));
}

}  // namespace platform
