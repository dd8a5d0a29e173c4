/*
 * Pulls the body's HTML through one importer, a part at a time, and puts each part in the next of
 * a growing row of labels. show() starts a new importer and makes part 0; the button and
 * showParts() then take further parts from the same importer. labels_ and measured_ run in
 * parallel, so index i means the same part in both. Making a part sets no frame, so layout() has
 * to run afterwards to place it.
 */
#include "articles/article_body_parts.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/html_attachments.h"
#include "service/wns_utils.h"

using platform::Label;
using platform::Rect;

// The object has to be owned by a shared_ptr: showPart() takes weak_from_this(), which is empty
// otherwise, and picture arrivals would then go unnoticed.
std::shared_ptr<ArticleBodyParts> ArticleBodyParts::create(std::shared_ptr<Label> first,
                                                           const std::shared_ptr<platform::View>& container,
                                                           platform::HtmlPartLimits limits) {
    return std::make_shared<ArticleBodyParts>(std::move(first), container, limits);
}

ArticleBodyParts::ArticleBodyParts(std::shared_ptr<Label> first,
                                   const std::shared_ptr<platform::View>& container,
                                   platform::HtmlPartLimits limits)
    : first_(std::move(first)), container_(container), limits_(limits) {
    labels_.push_back(first_);
    measured_.resize(1);
}

ArticleBodyParts::~ArticleBodyParts() {
    for (const auto& load : pictureLoads_) load->cancel();
}

void ArticleBodyParts::show(std::string_view html, const platform::HtmlImportOptions& options,
                            const platform::TextAttributes& over, std::function<void()> changed) {
    for (const auto& load : pictureLoads_) load->cancel();
    pictureLoads_.clear();
    // Done before the new importer is made, so part 0 starts with the body label alone and no
    // height kept from the former body.
    removeExtraParts();
    options_ = options;
    changed_ = std::move(changed);
    source_ = std::make_unique<platform::HtmlPartImporter>(html, options, limits_, over);
    madeParts_ = 0;
    showPart(0);
}

void ArticleBodyParts::clear() {
    for (const auto& load : pictureLoads_) load->cancel();
    pictureLoads_.clear();
    removeExtraParts();
    source_.reset();
    madeParts_ = 0;
    first_->setAttributedText(std::nullopt);
    first_->setText("");
}

void ArticleBodyParts::removeExtraParts() {
    // Starts at 1: the body label was passed in by the creator and stays in its view, while the
    // later ones were added here.
    for (size_t i = 1; i < labels_.size(); ++i) labels_[i]->removeFromSuperview();
    labels_.resize(1);
    measured_.assign(1, Measured{});
    if (more_) more_->setHidden(true);
}

void ArticleBodyParts::showPart(size_t part) {
    // Made here and handed to its label, which keeps it.
    const std::optional<platform::HtmlImport> made = source_ ? source_->next() : std::nullopt;
    if (!made) return;
    ++madeParts_;
    std::shared_ptr<Label> label = first_;
    // `part` chooses the label only; the importer gives its parts in order. For a further part it
    // must therefore equal labels_.size().
    if (part > 0) {
        label = platform::View::create<Label>();
        label->setNumberOfLines(first_->numberOfLines());
        label->setFont(first_->font());
        label->setTextColor(first_->textColor());
        if (auto container = container_.lock()) container->addSubview(label);
        labels_.push_back(label);
        measured_.emplace_back();
    } else {
        measured_[0] = Measured{};
    }
    // Weak, so a picture arriving after this object is gone does nothing.
    const std::weak_ptr<ArticleBodyParts> weak = weak_from_this();
    auto loads =
        platform::showImportedHTML(label, *made, options_, [weak](const std::shared_ptr<Label>& arrivedIn) {
            if (auto self = weak.lock()) self->pictureArrived(*arrivedIn);
        });
    pictureLoads_.insert(pictureLoads_.end(), loads.begin(), loads.end());

    // Asked after next(), so it tells what is left beyond the part just made.
    const bool more = hasMoreParts();
    if (more && !more_) {
        more_ = platform::View::create<platform::Button>(Rect());
        more_->setTitle(kMoreTitle);
        more_->setTitleColor(WnsUtils::colorWithHexString("666666"));
        more_->titleLabel()->setFont(platform::Font::systemFont(15));
        more_->addTarget(weak, platform::ControlEvent::TouchUpInside, &ArticleBodyParts::showNextPart);
    }
    if (more_) {
        more_->setHidden(!more);
        if (auto container = container_.lock(); container && more) container->addSubview(more_);
    }
}

void ArticleBodyParts::pictureArrived(const Label& label) {
    for (size_t i = 0; i < labels_.size(); ++i)
        if (labels_[i].get() == &label) measured_[i] = Measured{};
    if (changed_) changed_();
}

void ArticleBodyParts::showNextPart() {
    if (!hasMoreParts()) return;
    // The count shown is also the next index: with 2 parts shown this makes part 2, the third, and
    // opened_ then gets 3.
    showPart(labels_.size());
    if (changed_) changed_();
    if (opened_) opened_(labels_.size());
}

// Only ever adds: with 1 part shown, a count of 3 makes two more and a count of 0 or 1 makes none.
// changed_ is not run, so the caller lays out again.
void ArticleBodyParts::showParts(size_t count) {
    while (labels_.size() < count && hasMoreParts()) showPart(labels_.size());
}

double ArticleBodyParts::heightOf(size_t part, double width) {
    const Label& label = *labels_[part];
    Measured& m = measured_[part];
    // Without attributed text the height is worked out on each call, since measured_ does not
    // follow changes of plain text.
    if (m.width != width || !label.attributedText()) {
        m.width = width;
        m.height = label.text().empty() && !label.attributedText()
                       ? 0
                       : std::ceil(label.sizeThatFits({width, 0}).height);
    }
    return m.height;
}

// With y 15, parts 100 and 50 tall and the button showing, the parts start at 15 and 115, the
// button at 165, and 201 is returned.
double ArticleBodyParts::layout(double x, double y, double width) {
    for (size_t i = 0; i < labels_.size(); ++i) {
        const double height = heightOf(i, width);
        labels_[i]->setFrame(Rect(x, y, width, height));
        y += height;
    }
    if (more_ && !more_->isHidden()) {
        more_->setFrame(Rect(x, y, width, kMoreHeight));
        y += kMoreHeight;
    }
    return y;
}
