#pragma once
// The app's own multi-photo picker over the photo library: the photos of the whole library or of
// one album in a four-column grid, ticks up to a limit, a preview of the ticked photos, and "完成",
// which loads the ticked photos and appends them to the shared posting state's images. The caller
// sets the limit and the purpose in SomeEssentialWords before the push and reads `imagesArr` when it
// comes back.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/chird_view_controller.h"
#include "platform/foundation/json.h"
#include "platform/image/image.h"
#include "platform/ui/button.h"
#include "platform/ui/collection_view.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/scroll_view.h"

class SomeEssentialWords;
namespace platform {
class AssetsGroup;
}

class LLLocalImageViewController : public ChirdViewController,
                                   public platform::CollectionViewDataSource,
                                   public platform::CollectionViewDelegateFlowLayout {
  public:
    LLLocalImageViewController();
    std::string className() const override { return "LLLocalImageViewController"; }
    // The layout file: the grid, and the confirm button with its count badge.
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // --- state ---
    // Item records {"flag": "1"/"0", "url": address}, in grid order.
    const std::vector<platform::Json>& photoImages() const { return photoImages_; }
    // Addresses of the ticked photos in the order of ticking.
    const std::vector<std::string>& selectArray() const { return selectArray_; }
    int64_t selectImagesCount() const { return selectImagesCount_; }
    int64_t maxImageCount() const { return maxImageCount_; }
    void setMaxImageCount(int64_t v) { maxImageCount_ = v; }
    bool doPreview() const { return doPreview_; }
    // Whether "完成" is loading the ticked photos.
    bool isLoadingPhotos() const { return loading_; }

    // --- views ---
    const std::shared_ptr<platform::CollectionView>& mCollectionView() const { return mCollectionView_; }
    const std::shared_ptr<platform::Button>& endBtn() const { return endBtn_; }
    const std::shared_ptr<platform::ImageView>& countImageView() const { return countImageView_; }
    const std::shared_ptr<platform::Label>& countLabel() const { return countLabel_; }
    const std::shared_ptr<platform::Label>& numberOfImagesLabel() const { return numberOfImagesLabel_; }
    const std::shared_ptr<platform::View>& footView() const { return footView_; }
    const std::shared_ptr<platform::Button>& footBtn() const { return footBtn_; }
    const std::shared_ptr<platform::Button>& previewBackButton() const { return previewBackButton_; }
    const std::shared_ptr<platform::ScrollView>& scrollView() const { return scrollView_; }

    // --- filling the grid ---
    void searchAllPhotos();
    void searchOneLibrayForPhotos();

    // --- grid ---
    size_t collectionView_numberOfItemsInSection(platform::CollectionView& collectionView,
                                                 size_t section) override;
    std::shared_ptr<platform::CollectionViewCell> collectionView_cellForItemAtIndexPath(
        platform::CollectionView& collectionView, const platform::IndexPath& indexPath) override;
    void collectionView_didSelectItemAtIndexPath(platform::CollectionView& collectionView,
                                                 const platform::IndexPath& indexPath) override;
    platform::Size collectionView_layout_sizeForItemAtIndexPath(
        platform::CollectionView& collectionView, platform::CollectionViewFlowLayout& layout,
        const platform::IndexPath& indexPath) override;
    platform::EdgeInsets collectionView_layout_insetForSectionAtIndex(
        platform::CollectionView& collectionView, platform::CollectionViewFlowLayout& layout,
        size_t section) override;
    double collectionView_layout_minimumLineSpacingForSectionAtIndex(
        platform::CollectionView& collectionView, platform::CollectionViewFlowLayout& layout,
        size_t section) override;
    double collectionView_layout_minimumInteritemSpacingForSectionAtIndex(
        platform::CollectionView& collectionView, platform::CollectionViewFlowLayout& layout,
        size_t section) override;

    int64_t getSelectImageCount() const;
    void setFootBtnText();

    // --- preview ---
    void seeThosePhotos();
    void hidePreView();

    // --- leaving ---
    void footBtnClick();
    void cancelButton();
    void cancelBtnClick();

    // The image drawn, fitted and centred, into a clear bitmap of exactly `size` pixels at scale 1;
    // no image gives none.
    static platform::ImagePtr thumbnailWithImageWithoutScale_size(const platform::ImagePtr& image,
                                                                  platform::Size size);
    // In the background, the asset's bytes unchanged into Caches/OriginalPhotoImages/<fileName>.
    static void imageWithUrl_withFileName(const std::string& url, const std::string& fileName);

    // --- set-up steps ---
    void finish();
    void addCancelButton();
    void addCancelButtonToPhotoLibrayLists();
    void setFrameTitle();
    void addFootView();

  private:
    // Adds the group's photos to the grid, each in front of the ones before.
    void addPhotosOfGroup(platform::AssetsGroup& group);
    void showLimitAlert();
    void handOver(std::vector<platform::ImagePtr> images);

    std::vector<platform::Json> photoImages_;
    std::vector<std::string> selectArray_;
    int64_t selectImagesCount_ = 0;
    int64_t maxImageCount_ = 0;
    std::shared_ptr<SomeEssentialWords> words_;
    std::shared_ptr<platform::Label> numberOfImagesLabel_;
    std::shared_ptr<platform::View> footView_;
    std::shared_ptr<platform::Button> footBtn_;
    bool doPreview_ = true;
    bool loading_ = false;
    uint64_t visit_ = 0;  // counts appearances, so that a late library answer of an old visit is dropped
    std::shared_ptr<platform::Button> previewBackButton_;
    std::shared_ptr<platform::ScrollView> scrollView_;
    std::shared_ptr<platform::CollectionView> mCollectionView_;
    std::shared_ptr<platform::Button> endBtn_;
    std::shared_ptr<platform::ImageView> countImageView_;
    std::shared_ptr<platform::Label> countLabel_;
};
