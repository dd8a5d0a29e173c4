#pragma once
// The photo browser: photos one to a page, swiped through sideways, each with its title and
// description, opened over the screen with a zoom from the view the photo stands for, closed by a tap
// (zooming back to that view).
//
//   std::vector<BrowserPhoto> photos = …;          // address, title, description, source view
//   auto browser = ViewControllerBase::create<PhotoBrowser>(photos);
//   browser->showFrom(*screen, 2);                 // false: empty list or index past the end

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/image/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/view_controller.h"

namespace platform {

struct BrowserPhoto {
    std::string url;                 // loaded through the image loader when set
    ImagePtr image;                  // shown when there is no address
    std::string title;               // shown with the photo
    std::string description;         // shown under the title
    std::weak_ptr<View> sourceView;  // where the photo zooms from when it opens, and back to
};

class PhotoBrowser : public ViewControllerBase, public ScrollViewDelegate {
  public:
    // Seconds the opening and closing zooms take.
    static constexpr double kZoomDuration = 0.3;

    explicit PhotoBrowser(std::vector<BrowserPhoto> photos);
    std::string className() const override { return "PhotoBrowser"; }

    const std::vector<BrowserPhoto>& photos() const { return photos_; }

    // Presents the browser over `presenter` at photo `index`, zooming from that photo's source view.
    // False, and nothing opens, when there are no photos or the index is not below their count.
    bool showFrom(ViewControllerBase& presenter, size_t index, bool animated = true);
    // Zooms back to the current photo's source view and dismisses.
    void close();

    size_t currentIndex() const { return current_; }
    // Where the opening zoom started, in the browser's (the window's) space; nullopt when the source
    // view was not on screen, in which case the photo grew from the screen's centre.
    const std::optional<Rect>& zoomOrigin() const { return zoomOrigin_; }
    // The page of a photo: its image view, title and description labels; the "n/count" label.
    std::shared_ptr<ImageView> imageViewAt(size_t index) const;
    std::shared_ptr<Label> titleLabelAt(size_t index) const;
    std::shared_ptr<Label> descriptionLabelAt(size_t index) const;
    std::shared_ptr<Label> counterLabel() const { return counter_; }

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void scrollViewDidEndDragging(ScrollView& scrollView, bool decelerate) override;
    void scrollViewDidEndDecelerating(ScrollView& scrollView) override;
    void scrollViewDidEndScrollingAnimation(ScrollView& scrollView) override;

  private:
    struct Page {
        std::shared_ptr<View> container;
        std::shared_ptr<ImageView> imageView;
        std::shared_ptr<Label> title;
        std::shared_ptr<Label> description;
    };
    void layoutPages();
    void updateCounter();
    void pageDidSettle();
    std::optional<Rect> sourceRect(size_t index) const;

    std::vector<BrowserPhoto> photos_;
    std::vector<Page> pages_;
    std::shared_ptr<ScrollView> pager_;
    std::shared_ptr<Label> counter_;
    size_t current_ = 0;
    std::optional<Rect> zoomOrigin_;
    bool closing_ = false;
};

}  // namespace platform
