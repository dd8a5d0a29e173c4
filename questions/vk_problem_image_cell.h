#pragma once
// The question row of the question screen for a question with photos (prototype "image"): the
// question cell with a paged strip of the photos (each 0.75 × the screen width high, loaded at 800
// points wide), a page counter "n /count图", and the photo browser over the screen on a tap.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/picker/photo_browser.h"
#include "platform/ui/gesture.h"
#include "platform/ui/scroll_view.h"
#include "questions/vk_problem_header_cell.h"

class VKProblemImageCell : public VKProblemHeaderCell, public platform::ScrollViewDelegate {
  public:
    static constexpr const char* kReuseIdentifier = "image";

    static std::shared_ptr<VKProblemImageCell> create();
    void awakeFromNib() override;
    VKProblemImageCell();
    std::string className() const override { return "VKProblemImageCell"; }

    // --- outlets and state ---
    const std::shared_ptr<platform::Button>& follwBTN() const { return followButton(); }
    const std::shared_ptr<RequestManager>& manager() const { return service(); }
    const std::shared_ptr<platform::ScrollView>& scrollView() const { return scrollView_; }
    const std::shared_ptr<platform::LayoutConstraint>& scrollViewHeight() const { return scrollViewHeight_; }
    const std::shared_ptr<platform::LayoutConstraint>& scrollViewWidth() const { return scrollViewWidth_; }
    const std::shared_ptr<platform::Label>& imageIndexLabel() const { return imageIndexLabel_; }
    int64_t imageIndex() const { return imageIndex_; }
    const std::vector<std::string>& photosArr() const { return photosArr_; }
    const std::vector<std::shared_ptr<platform::ImageView>>& imageViews() const { return imageViews_; }
    const std::shared_ptr<platform::PhotoBrowser>& imageViewer() const { return imageViewer_; }

    void setCellInfoWithModel(const std::shared_ptr<ListModel>& model) override;
    void followHe(platform::Control& sender) { followTapped(sender); }
    void jumpToUserInfo() { postJumpToUserInfo(); }
    // The page counter follows the strip.
    void scrollViewDidScroll(platform::ScrollView& scrollView) override;
    // Opens the photo browser on the tapped photo.
    void tapHandle(platform::GestureRecognizer& recognizer);

  protected:
    // Below the photos, over the text's centre line.
    platform::Point stampCenter() const override;
    double layoutPhotos(double top, double width) override;

  private:
    // The number of photos: the pieces of the photo text less the empty one after the last "*".
    int64_t photoCount() const;
    void buildPhotoStrip();

    std::shared_ptr<platform::ScrollView> scrollView_;
    std::shared_ptr<platform::LayoutConstraint> scrollViewHeight_, scrollViewWidth_;
    std::shared_ptr<platform::Label> imageIndexLabel_;
    int64_t imageIndex_ = 0;
    std::vector<std::string> photosArr_;
    std::vector<std::shared_ptr<platform::ImageView>> imageViews_;
    std::shared_ptr<platform::PhotoBrowser> imageViewer_;
};
