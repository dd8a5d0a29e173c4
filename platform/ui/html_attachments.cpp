/*
 * Shows imported HTML in a label or text view at once and fills in its pictures as they load. Both
 * entry points set the text first, then start one load per picture; each arrival patches a copy of
 * the text the view holds at that moment and sets it back. Callbacks hold the view weakly and do
 * nothing once it is gone or the load brought no picture.
 */
#include "platform/ui/html_attachments.h"

namespace platform {
namespace {

// The view's text with the arrived picture in its attachment, or nothing when the text no longer
// holds that picture there.
std::optional<AttributedString> withPicture(const std::optional<AttributedString>& shown,
                                            const HtmlImage& image, const ImagePtr& picture,
                                            const HtmlImportOptions& options) {
    // The text may have been shortened or replaced while the picture loaded, so the index is
    // checked before it is used.
    if (!shown || image.index >= shown->length()) return std::nullopt;
    AttributedString text = *shown;
    TextAttributes attributes = text.attributesAt(image.index);
    // The index alone proves nothing after an edit; the attachment found there must still name
    // this picture's source.
    if (!attributes.attachment || attributes.attachment->imageName != image.source) return std::nullopt;
    const Size size = htmlImageSize(image, {picture->width(), picture->height()}, options);
    attributes.attachment->image = picture;
    attributes.attachment->bounds = Rect(0, 0, size.width, size.height);
    // An attachment occupies a single character, so only that one changes and the text keeps its
    // length.
    text.setAttributes(attributes, TextRange{image.index, 1});
    return text;
}

// Starts one low-priority load per picture; `place` puts an arrived picture into the view.
template <typename ViewType, typename Place>
std::vector<std::shared_ptr<ImageLoadToken>> loadPictures(const std::shared_ptr<ViewType>& view,
                                                          const HtmlImport& imported, Place place) {
    std::vector<std::shared_ptr<ImageLoadToken>> tokens;
    const std::weak_ptr<ViewType> weakView = view;
    for (const HtmlImage& image : imported.images) {
        ImageLoadOptions loadOptions;
        loadOptions.lowPriority = true;
        auto token =
            ImageLoader::shared().load(image.source, loadOptions,
                                       [weakView, image, place](ImagePtr picture, const std::optional<Error>&,
                                                                ImageCacheType, const std::string&) {
                                           auto view = weakView.lock();
                                           if (view && picture) place(view, image, picture);
                                       });
        // A load that returns no token adds no entry, so positions in the result need not match
        // those in imported.images.
        if (token) tokens.push_back(std::move(token));
    }
    return tokens;
}

}  // namespace

std::vector<std::shared_ptr<ImageLoadToken>> showImportedHTML(const std::shared_ptr<Label>& label,
                                                              const HtmlImport& imported,
                                                              const HtmlImportOptions& options,
                                                              HtmlAttachmentArrived arrived) {
    // Must come before the loads start: an arriving picture is looked up in the label's own text,
    // not in `imported`.
    label->setAttributedText(imported.text);
    return loadPictures(label, imported,
                        [options, arrived](const std::shared_ptr<Label>& label, const HtmlImage& image,
                                           const ImagePtr& picture) {
                            // Starting from the text now shown keeps the pictures placed by
                            // earlier arrivals; starting from imported.text would drop them.
                            auto text = withPicture(label->attributedText(), image, picture, options);
                            if (!text) return;
                            label->setAttributedText(std::move(*text));
                            label->setNeedsLayout();
                            // Runs last, when the label already holds the picture and is marked
                            // for layout, so the owner can measure it anew.
                            if (arrived) arrived(label);
                        });
}

std::vector<std::shared_ptr<ImageLoadToken>> showImportedHTML(const std::shared_ptr<TextView>& textView,
                                                              const HtmlImport& imported,
                                                              const HtmlImportOptions& options) {
    textView->setAttributedText(imported.text);
    return loadPictures(textView, imported,
                        [options](const std::shared_ptr<TextView>& textView, const HtmlImage& image,
                                  const ImagePtr& picture) {
                            auto text = withPicture(textView->attributedText(), image, picture, options);
                            if (!text) return;
                            // Saved before the text is replaced and restored after it. The range
                            // still fits, because only the attributes of one character changed.
                            const TextRange selection = textView->selectedRange();
                            textView->setAttributedText(std::move(*text));
                            textView->setSelectedRange(selection);
                            textView->setNeedsLayout();
                        });
}

}  // namespace platform
