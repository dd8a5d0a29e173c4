#pragma once
// The source screens of the image picker: the photo list over the library and the camera screen.
// Both reach their picker through navigationController().

#include <memory>
#include <vector>

#include "platform/device/photo_library.h"
#include "platform/picker/image_picker_controller.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/view_controller.h"

namespace platform {

// The photos of the library (saved photos first, then the albums, each in its order) or of the saved
// photos alone, as a grid of four thumbnails a row. A tap picks the photo. Videos are not listed.
class PhotoListController : public ViewControllerBase {
  public:
    static constexpr int kColumns = 4;
    static constexpr double kSpacing = 2;

    explicit PhotoListController(bool savedPhotosOnly);
    std::string className() const override { return "PhotoListController"; }

    // The photos listed (after the library answered).
    const std::vector<AssetPtr>& assets() const { return assets_; }
    bool hasLoaded() const { return loaded_; }
    // The tile of a listed photo (its accessibility identifier is "<album folder>/<file name>").
    std::shared_ptr<ImageView> tileAt(size_t index) const;
    // A tap on a tile: loads the full-screen image and hands it to the picker.
    void pickAssetAt(size_t index);

    void viewDidLoad() override;
    // A picker presented again lists the library anew (photos may have been saved since).
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

  private:
    void load();
    void show(std::vector<AssetPtr> assets);
    void showNotice(const std::string& text);
    void layoutTiles();

    bool savedPhotosOnly_;
    bool loaded_ = false;
    bool picking_ = false;
    std::vector<AssetPtr> assets_;
    std::shared_ptr<ScrollView> grid_;
    std::vector<std::shared_ptr<ImageView>> tiles_;
    std::shared_ptr<Label> notice_;
};

// The camera: "拍照" takes the picture of the camera source; a failure shows an alert and stays.
class CameraCaptureController : public ViewControllerBase {
  public:
    std::string className() const override { return "CameraCaptureController"; }
    void takePicture();
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

  private:
    bool taking_ = false;
    std::weak_ptr<NavigationController> shownIn_;
    bool barWasHidden_ = false;
};

}  // namespace platform
