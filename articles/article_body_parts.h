#pragma once
// An article body shown part by part, so that opening an article reads and lays out a bounded amount
// of text on the main thread whatever the body's length (a body of 43,000 short lines once took 40 s
// to lay out whole, and parsing a 500 kB body whole still took most of its opening). The body label
// shows the first part (HtmlPartLimits: 8,000 UTF-16 units or 400 line breaks), made from as much of
// the HTML as it needs; when the body holds more, a "继续阅读" button below the last part shown makes
// the next part and adds it, in a label of its own, so the parts already shown are not laid out
// again. Each part's height is measured once for its text and width and then reused until either
// changes (a picture arrives, the width changes). A part is kept once, in the label that shows it: the
// labels' texts are this object's and change only through it.
//
//   body_ = ArticleBodyParts::create(articleInfo_, contentView());
//   body_->show(htmlForImport(contents), options, over, [weakSelf] { ... lay out again ... });
//   y = body_->layout(15, y, width - 30);

#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/image/image_loader.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/text/html_import.h"

class ArticleBodyParts : public std::enable_shared_from_this<ArticleBodyParts> {
  public:
    static constexpr const char* kMoreTitle = "继续阅读";
    static constexpr double kMoreHeight = 36;

    // `first` is the body label; further parts get labels like it (line count, font, colour), added
    // to `container` with the button.
    static std::shared_ptr<ArticleBodyParts> create(std::shared_ptr<platform::Label> first,
                                                    const std::shared_ptr<platform::View>& container,
                                                    platform::HtmlPartLimits limits = {});
    ArticleBodyParts(std::shared_ptr<platform::Label> first, const std::shared_ptr<platform::View>& container,
                     platform::HtmlPartLimits limits);
    ~ArticleBodyParts();
    ArticleBodyParts(const ArticleBodyParts&) = delete;
    ArticleBodyParts& operator=(const ArticleBodyParts&) = delete;

    // Shows the first part of the body `html` (as the import receives it: imported with `options`,
    // `over` added over its text) and starts loading its pictures. `changed` runs when the shown body
    // got taller: a picture arrived or a part was added.
    void show(std::string_view html, const platform::HtmlImportOptions& options,
              const platform::TextAttributes& over, std::function<void()> changed);
    // No body: the label shows empty plain text.
    void clear();
    // Makes the next part and adds it below the last one shown (the button's action); tells `opened`.
    void showNextPart();
    // Shows the first `count` parts (as many as the body has), making those not made yet, the ones
    // already shown kept: the parts a reader had opened, shown again after the body was filled anew.
    // Tells no one.
    void showParts(size_t count);
    // Runs with the number of parts shown each time the reader opens another one.
    void setOpened(std::function<void(size_t)> opened) { opened_ = std::move(opened); }

    // Frames the parts shown (and the button, when more is left) from (x, y) at `width`, each as tall
    // as its text; returns the bottom (y when the body is empty).
    double layout(double x, double y, double width);

    // Parts made so far (each is made when it is first shown), and shown.
    size_t madeParts() const { return madeParts_; }
    size_t shownParts() const { return labels_.size(); }
    // Whether the body goes on past the parts shown.
    bool hasMoreParts() const { return source_ && !source_->done(); }
    // The labels of the parts shown, the body label first.
    const std::vector<std::shared_ptr<platform::Label>>& labels() const { return labels_; }
    const std::shared_ptr<platform::Button>& moreButton() const { return more_; }

  private:
    // A part's height at a width; a width below 0 stands for none measured (its text changed).
    struct Measured {
        double width = -1;
        double height = 0;
    };
    // The label's height at `width`, measured again only when its text or the width changed.
    double heightOf(size_t part, double width);
    // Makes the next part and shows it in the label of `part` (the body label for 0, else a new one).
    void showPart(size_t part);
    // A picture arrived in `label`: its height is measured again, and whoever shows the body told.
    void pictureArrived(const platform::Label& label);
    void removeExtraParts();

    std::shared_ptr<platform::Label> first_;
    std::weak_ptr<platform::View> container_;
    platform::HtmlPartLimits limits_;
    platform::HtmlImportOptions options_;
    std::function<void()> changed_;
    std::function<void(size_t)> opened_;
    // The body's parts still to make, and how many it made.
    std::unique_ptr<platform::HtmlPartImporter> source_;
    size_t madeParts_ = 0;
    std::vector<std::shared_ptr<platform::Label>> labels_;
    std::vector<Measured> measured_;
    std::vector<std::shared_ptr<platform::ImageLoadToken>> pictureLoads_;
    std::shared_ptr<platform::Button> more_;
};
