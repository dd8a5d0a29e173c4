#include "platform/ui/html_attachments.h"

namespace platform {

std::vector<std::shared_ptr<ImageLoadToken>> showImportedHTML(const std::shared_ptr<Label>& label,
                                                              const HtmlImport& imported,
                                                              const HtmlImportOptions& options,
                                                              HtmlAttachmentArrived arrived) {
    label->setAttributedText(imported.text);
    std::vector<std::shared_ptr<ImageLoadToken>> tokens;
    const std::weak_ptr<Label> weakLabel = label;
    for (const HtmlImage& image : imported.images) {
        ImageLoadOptions loadOptions;
        loadOptions.lowPriority = true;
        auto token = ImageLoader::shared().load(
            image.source, loadOptions,
            [weakLabel, image, options, arrived](ImagePtr picture, const std::optional<Error>&,
                                                 ImageCacheType, const std::string&) {
                auto label = weakLabel.lock();
                if (!label || !picture || !label->attributedText()) return;
                AttributedString text = *label->attributedText();
                const TextRange at{image.index, 1};
                TextAttributes attributes = text.attributesAt(image.index);
                // The label's text may have changed since: only a matching attachment is touched.
                if (!attributes.attachment || attributes.attachment->imageName != image.source) return;
                const Size size = htmlImageSize(image, {picture->width(), picture->height()}, options);
                attributes.attachment->image = picture;
                attributes.attachment->bounds = Rect(0, 0, size.width, size.height);
                text.setAttributes(attributes, at);
                label->setAttributedText(std::move(text));
                label->setNeedsLayout();
                if (arrived) arrived(label);
            });
        if (token) tokens.push_back(std::move(token));
    }
    return tokens;
}

}  // namespace platform
