// The photo picker and its album list over a real library folder: the grid's order, ticks and the
// limit, the album choice, and the hand-over of the ticked photos through the shared posting state.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/account_and_picker_scenes.h"
#include "app/ll_local_image_collection_view_cell.h"
#include "app/ll_local_image_view_controller.h"
#include "app/ll_local_photo_libray_view_controller.h"
#include "platform/device/photo_library.h"
#include "platform/foundation/app_folders.h"
#include "platform/foundation/settings.h"
#include "platform/ui/alert_controller.h"
#include "platform/ui/class_registry.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/storyboard.h"
#include "platform/ui/testing/driver.h"
#include "service/some_essential_words.h"
#include "tests/app/app_fixture.h"

using namespace platform;
using platform::testing::Driver;
using platform::testing::Query;

namespace {

// A photo of one colour, so that a handed-over image tells which photo it came from.
Rgba colourOf(int n) {
    return Rgba{static_cast<uint8_t>(10 * n), 100, 200, 255};
}

class PhotoPickerTest : public AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        SomeEssentialWords::resetSharedForTesting();
        registerAccountAndPickerScenes();
        library_ = AppFolders::home() / "Photos";
        std::filesystem::create_directories(library_);
    }
    void TearDown() override {
        if (ui) {
            ui->advance(1);
            ui.reset();
        }
        Storyboard::removeAll();
        ClassRegistry::removeAll();
        SomeEssentialWords::resetSharedForTesting();
        Settings::shared().unset("photoLibraryAccess");
        AppTest::TearDown();
    }

    void addPhoto(const std::string& album, const std::string& name, int colour, int w = 30, int h = 20) {
        std::filesystem::create_directories(library_ / album);
        std::ofstream(library_ / album / name, std::ios::binary)
            << Image::filled(w, h, colourOf(colour))->encodePNG();
    }
    void addFile(const std::string& album, const std::string& name, const std::string& bytes) {
        std::filesystem::create_directories(library_ / album);
        std::ofstream(library_ / album / name, std::ios::binary) << bytes;
    }
    SomeEssentialWords& words() { return *SomeEssentialWords::shareWords(); }

    // A root screen with the picker pushed on it; waits until the grid holds `items` photos.
    std::shared_ptr<LLLocalImageViewController> openPicker(size_t items, Size screen = {320, 568}) {
        root = ViewControllerBase::create<ViewControllerBase>();
        nav = ViewControllerBase::create<NavigationController>(root);
        ui = std::make_unique<Driver>(Driver::launch(nav, screen));
        auto picker = ViewControllerBase::create<LLLocalImageViewController>();
        root->pushHidingBottomBar(picker, false);
        ui->runUntilIdle();
        EXPECT_TRUE(runUntil([&] { return picker->photoImages().size() == items; }))
            << picker->photoImages().size();
        ui->runUntilIdle();
        return picker;
    }
    std::vector<std::string> gridURLs(const LLLocalImageViewController& picker) {
        std::vector<std::string> urls;
        for (const auto& record : picker.photoImages()) urls.push_back(stringMember(record, "url"));
        return urls;
    }
    static std::string url(const std::string& album, const std::string& name) {
        return std::string(Asset::kAddressPrefix) + album + "/" + name;
    }
    void tapItem(const std::shared_ptr<LLLocalImageViewController>& picker, size_t item) {
        ui->selectItem(picker->mCollectionView(), indexPathForRow(item, 0));
    }

    std::filesystem::path library_;
    std::shared_ptr<ViewControllerBase> root;
    std::shared_ptr<NavigationController> nav;
    std::unique_ptr<Driver> ui;
};

TEST_F(PhotoPickerTest, WholeLibraryListsEachGroupNewestFirstAndLaterGroupsInFront) {
    addPhoto("SavedPhotos", "IMG_0001.png", 1);
    addPhoto("SavedPhotos", "IMG_0002.png", 2);
    addPhoto("Farm", "a.png", 3);
    addFile("Farm", "clip.mov", "not a photo");
    auto picker = openPicker(3);
    EXPECT_EQ(gridURLs(*picker),
              (std::vector<std::string>{url("Farm", "a.png"), url("SavedPhotos", "IMG_0002.png"),
                                        url("SavedPhotos", "IMG_0001.png")}));
    EXPECT_EQ(picker->mCollectionView()->numberOfItemsInSection(0), 3u);
    // Four columns of (W − 10) / 4 with 2-point insets.
    auto first = picker->mCollectionView()->layoutAttributesForItemAtIndexPath(indexPathForRow(0, 0));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->frame, Rect(2, 2, 77.5, 77.5));
    EXPECT_EQ(picker->numberOfImagesLabel()->text(), "0");
    EXPECT_TRUE(ui->exists(Query::text("完成")));
    EXPECT_TRUE(ui->exists(Query::text("预览")));
}

TEST_F(PhotoPickerTest, TheLimitCountsTheImagesAlreadyHeldAndTheFifthTickAlerts) {
    for (int i = 0; i < 6; ++i) addPhoto("Farm", "p" + std::to_string(i) + ".png", i);
    words().setNumberOfSelectImages(6);
    words().setImagesArr({Image::filled(2, 2, colourOf(40)), Image::filled(2, 2, colourOf(41))});
    auto picker = openPicker(6);
    EXPECT_EQ(picker->maxImageCount(), 4);
    for (size_t i = 0; i < 4; ++i) tapItem(picker, i);
    EXPECT_EQ(picker->selectImagesCount(), 4);
    EXPECT_EQ(picker->numberOfImagesLabel()->text(), "4");
    EXPECT_TRUE(picker->endBtn()->isEnabled());
    EXPECT_EQ(picker->countLabel()->text(), "4");

    tapItem(picker, 4);
    auto alert = std::dynamic_pointer_cast<AlertController>(nav->presentedViewController());
    ASSERT_TRUE(alert);
    EXPECT_FALSE(alert->title());
    EXPECT_FALSE(alert->message());
    ASSERT_EQ(alert->actions().size(), 2u);
    EXPECT_EQ(alert->actions()[0]->title(), "只能选择4张图片");
    EXPECT_EQ(alert->actions()[0]->style(), AlertActionStyle::Destructive);
    EXPECT_EQ(alert->actions()[1]->title(), "我知道了");
    EXPECT_EQ(alert->actions()[1]->style(), AlertActionStyle::Cancel);
    ui->pressAlertAction("我知道了");
    EXPECT_EQ(picker->selectImagesCount(), 4);
    EXPECT_EQ(stringMember(picker->photoImages()[4], "flag"), "0");

    // Un-ticking is always allowed, and frees a place.
    tapItem(picker, 1);
    EXPECT_EQ(picker->selectImagesCount(), 3);
    tapItem(picker, 4);
    EXPECT_EQ(picker->selectImagesCount(), 4);
    EXPECT_EQ(
        picker->selectArray(),
        (std::vector<std::string>{
            stringMember(picker->photoImages()[0], "url"), stringMember(picker->photoImages()[2], "url"),
            stringMember(picker->photoImages()[3], "url"), stringMember(picker->photoImages()[4], "url")}));
}

TEST_F(PhotoPickerTest, DoneHandsOverTheTickedPhotosInGridOrderAndSkipsUnreadableOnes) {
    addPhoto("Farm", "p0.png", 0);
    addPhoto("Farm", "p1.png", 1);
    addPhoto("Farm", "p2.png", 2);
    addPhoto("Farm", "p3.png", 3);
    words().setNumberOfSelectImages(6);
    words().setIsChooseQuestionImage(true);
    auto kept = Image::filled(2, 2, colourOf(50));
    words().setImagesArr({kept});
    auto picker = openPicker(4);  // grid: p3 p2 p1 p0
    // Ticked out of grid order: p0, then p2 (which becomes unreadable), then p3.
    tapItem(picker, 3);
    tapItem(picker, 1);
    tapItem(picker, 0);
    addFile("Farm", "p2.png", "no longer a picture");

    // A finger on "完成" without running the loop: the tap comes back at once while the photos load
    // away from the main thread (their answers need the main loop, which has not run yet).
    auto done = ui->find(Query::text("完成"));
    ui->window()->tap(done->convertRectTo(done->bounds(), nullptr).center());
    EXPECT_TRUE(picker->isLoadingPhotos());
    ASSERT_TRUE(runUntil([&] { return nav->topViewController() == root; }));
    ui->runUntilIdle();
    // The photo that could not be read is said, not dropped in silence.
    EXPECT_TRUE(ui->exists(Query::text("有1张照片无法读取，未能添加")));
    const auto& images = words().imagesArr();
    ASSERT_EQ(images.size(), 3u);
    EXPECT_EQ(images[0], kept);
    EXPECT_EQ(images[1]->pixelAt(0, 0), colourOf(3));
    EXPECT_EQ(images[2]->pixelAt(0, 0), colourOf(0));
    // A question's photos keep the library's full-screen size.
    EXPECT_EQ(images[1]->pixelWidth(), 30);
    EXPECT_EQ(images[1]->pixelHeight(), 20);
    EXPECT_TRUE(words().isChooseQuestionImage());
}

TEST_F(PhotoPickerTest, AnArticlePictureIsHandedOverAtScreenWidthAndScaleOne) {
    addPhoto("Farm", "wide.png", 7, 300, 200);
    words().setNumberOfSelectImages(6);
    words().setIsChooseQuestionImage(false);
    auto picker = openPicker(1, {375, 667});
    tapItem(picker, 0);
    ui->tap(Query::text("完成"));
    ASSERT_TRUE(runUntil([&] { return nav->topViewController() == root; }));
    ASSERT_EQ(words().imagesArr().size(), 1u);
    const auto& image = words().imagesArr()[0];
    EXPECT_EQ(image->pixelWidth(), 375);
    EXPECT_EQ(image->pixelHeight(), 250);
    EXPECT_EQ(image->scale(), 1.0);
    EXPECT_EQ(image->pixelAt(187, 125), colourOf(7));
    EXPECT_TRUE(words().isChooseQuestionImage());
}

// A strip 200 times taller than wide would be some 64000 pixels high at screen width (320), past the
// side limit: it is handed over as tall as the limit allows, its width in proportion (some 82), never
// dropped in silence.
TEST_F(PhotoPickerTest, AnArticlePictureTallerThanTheSideLimitAtScreenWidthIsTakenWithinIt) {
    addPhoto("Farm", "strip.png", 7, 10, 2000);
    words().setNumberOfSelectImages(6);
    words().setIsChooseQuestionImage(false);
    auto picker = openPicker(1);
    tapItem(picker, 0);
    ui->tap(Query::text("完成"));
    ASSERT_TRUE(runUntil([&] { return nav->topViewController() == root; }));
    ASSERT_EQ(words().imagesArr().size(), 1u);
    const auto& image = words().imagesArr()[0];
    EXPECT_EQ(image->pixelHeight(), Image::kMaxSide);
    EXPECT_GT(image->pixelWidth(), 40);
    EXPECT_LT(image->pixelWidth(), 320);
    EXPECT_EQ(image->pixelAt(image->pixelWidth() / 2, Image::kMaxSide / 2), colourOf(7));
}

TEST_F(PhotoPickerTest, DoneWithNothingTickedLeavesTheImagesAndStillMarksTheChoice) {
    addPhoto("Farm", "p0.png", 0);
    words().setNumberOfSelectImages(6);
    words().setIsChooseQuestionImage(false);
    auto picker = openPicker(1);
    ui->tap(Query::text("完成"));
    ASSERT_TRUE(runUntil([&] { return nav->topViewController() == root; }));
    EXPECT_TRUE(words().imagesArr().empty());
    EXPECT_TRUE(words().isChooseQuestionImage());
}

TEST_F(PhotoPickerTest, FitsAnImageIntoATargetOfOtherProportionsOnClear) {
    auto image = Image::filled(40, 20, colourOf(9));
    auto fitted = LLLocalImageViewController::thumbnailWithImageWithoutScale_size(image, Size(20, 20));
    ASSERT_TRUE(fitted);
    EXPECT_EQ(fitted->pixelWidth(), 20);
    EXPECT_EQ(fitted->pixelHeight(), 20);
    EXPECT_EQ(fitted->pixelAt(10, 2).a, 0);  // above the picture: clear
    EXPECT_EQ(fitted->pixelAt(10, 10), colourOf(9));
    EXPECT_EQ(fitted->pixelAt(10, 17).a, 0);
    EXPECT_FALSE(LLLocalImageViewController::thumbnailWithImageWithoutScale_size(nullptr, Size(20, 20)));
}

TEST_F(PhotoPickerTest, AlbumListShowsEveryAlbumWithAnAssetAndChoosingOneListsOnlyItsPhotos) {
    for (int i = 0; i < 5; ++i) addPhoto("A", "a" + std::to_string(i) + ".png", i);
    std::filesystem::create_directories(library_ / "B");
    addPhoto("C", "c0.png", 20);
    addPhoto("C", "c1.png", 21);
    addFile("C", "clip.mp4", "video");
    auto picker = openPicker(7);
    tapItem(picker, 0);

    ui->tap(Query::text("返回"));
    auto albums = std::dynamic_pointer_cast<LLLocalPhotoLibrayViewController>(nav->topViewController());
    ASSERT_TRUE(albums);
    ASSERT_TRUE(runUntil([&] { return albums->photoInfo().size() == 2; }));
    ui->runUntilIdle();
    EXPECT_EQ(stringMember(albums->photoInfo()[0], "groupname"), "A");
    EXPECT_EQ(stringMember(albums->photoInfo()[0], "groupcount"), "5");
    EXPECT_EQ(stringMember(albums->photoInfo()[1], "groupname"), "C");
    EXPECT_EQ(stringMember(albums->photoInfo()[1], "groupcount"), "3");
    // Every gathered album has its row, the last one too.
    EXPECT_EQ(albums->tableView()->numberOfRowsInSection(0), 2u);
    EXPECT_TRUE(ui->exists(Query::text("A(5)")));
    EXPECT_TRUE(ui->exists(Query::text("C(3)")));
    EXPECT_TRUE(ui->exists(Query::text("相册列表")));
    // The title reads whole, centred on the bar.
    auto title = ui->find<Label>(Query::text("相册列表"));
    EXPECT_FALSE(title->textLayout().truncated);
    EXPECT_GE(title->width(), title->sizeThatFits(Size()).width);
    EXPECT_DOUBLE_EQ(title->convertRectTo(title->bounds(), nullptr).midX(), 160);
    EXPECT_FALSE(ui->exists(Query::text("B(0)")));

    ui->tap(Query::text("C(3)"));
    ui->advance(1);
    EXPECT_EQ(nav->topViewController(), picker);
    EXPECT_EQ(words().textForSearch(), "C");
    EXPECT_FALSE(words().doSearchAllPhotos());
    ASSERT_TRUE(runUntil([&] { return picker->photoImages().size() == 2; }));
    // The ticks of the earlier visit are gone.
    EXPECT_EQ(picker->selectImagesCount(), 0);
    EXPECT_EQ(gridURLs(*picker), (std::vector<std::string>{url("C", "c1.png"), url("C", "c0.png")}));

    // "取消" on the grid goes back and the next picker shows the whole library again.
    ui->tap(Query::text("取消"));
    ui->advance(1);
    EXPECT_EQ(nav->topViewController(), root);
    EXPECT_TRUE(words().doSearchAllPhotos());
}

TEST_F(PhotoPickerTest, CancelOnTheAlbumListReturnsPastThePicker) {
    addPhoto("A", "a0.png", 0);
    auto middle = ViewControllerBase::create<ViewControllerBase>();
    auto picker = openPicker(1);
    nav->setViewControllers({root, middle, picker});
    ui->runUntilIdle();
    ui->tap(Query::text("返回"));
    ui->advance(1);
    ASSERT_TRUE(std::dynamic_pointer_cast<LLLocalPhotoLibrayViewController>(nav->topViewController()));
    ui->tap(Query::text("取消"));
    ui->advance(1);
    EXPECT_EQ(nav->topViewController(), middle);
}

TEST_F(PhotoPickerTest, PreviewShowsTheTickedPhotosInTheOrderOfTicking) {
    for (int i = 0; i < 3; ++i) addPhoto("A", "a" + std::to_string(i) + ".png", i);
    words().setNumberOfSelectImages(6);
    auto picker = openPicker(3);  // grid: a2 a1 a0
    tapItem(picker, 2);           // a0
    tapItem(picker, 1);           // a1
    tapItem(picker, 0);           // a2
    tapItem(picker, 1);           // a1 off
    ui->tap(Query::text("预览"));
    ASSERT_FALSE(picker->doPreview());
    auto pager = picker->scrollView();
    ASSERT_TRUE(runUntil([&] { return pager->subviews().size() >= 2; }));
    EXPECT_EQ(pager->contentSize(), Size(640, 0));
    std::map<double, Rgba> pages;
    for (const auto& v : pager->subviews())
        if (auto page = std::dynamic_pointer_cast<ImageView>(v); page && page->image())
            pages[page->frame().minX()] = page->image()->pixelAt(0, 0);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0], colourOf(0));
    EXPECT_EQ(pages[320], colourOf(2));
    picker->hidePreView();
    EXPECT_TRUE(picker->doPreview());
    EXPECT_TRUE(pager->isHidden());
}

// With the photos refused, the grid and the album list say so and where to allow it, instead of
// showing an empty grid or a bare list.
TEST_F(PhotoPickerTest, RefusedPhotoAccessIsSaidOnTheGridAndTheAlbumList) {
    addPhoto("A", "a0.png", 0);
    Settings::shared().set("photoLibraryAccess", "denied");
    auto picker = openPicker(0);
    const auto notice = Query::text("无法访问照片\n请在手机的“设置 > 隐私 > 照片”中允许访问");
    EXPECT_TRUE(ui->exists(notice));
    ui->tap(Query::text("返回"));
    ui->advance(1);
    auto albums = std::dynamic_pointer_cast<LLLocalPhotoLibrayViewController>(nav->topViewController());
    ASSERT_TRUE(albums);
    ui->runUntilIdle();
    EXPECT_TRUE(ui->exists(notice));
    EXPECT_TRUE(albums->photoInfo().empty());
}

// Refused, then allowed in the phone's settings: the album list lists the albums, and the grid it
// leads back to shows the album's photos with the refusal gone.
TEST_F(PhotoPickerTest, AccessAllowedAfterARefusalShowsThePhotosWithoutTheNotice) {
    addPhoto("A", "a0.png", 0);
    Settings::shared().set("photoLibraryAccess", "denied");
    auto picker = openPicker(0);
    const auto notice = Query::text("无法访问照片\n请在手机的“设置 > 隐私 > 照片”中允许访问");
    ASSERT_TRUE(ui->exists(notice));
    Settings::shared().unset("photoLibraryAccess");
    ui->tap(Query::text("返回"));
    ui->advance(1);
    auto albums = std::dynamic_pointer_cast<LLLocalPhotoLibrayViewController>(nav->topViewController());
    ASSERT_TRUE(albums);
    ASSERT_TRUE(runUntil([&] { return albums->photoInfo().size() == 1; }));
    ui->runUntilIdle();
    ui->tap(Query::text("A(1)"));
    ui->advance(1);
    ASSERT_EQ(nav->topViewController(), picker);
    ASSERT_TRUE(runUntil([&] { return picker->photoImages().size() == 1; }));
    ui->runUntilIdle();
    EXPECT_FALSE(ui->exists(notice));
}

}  // namespace
