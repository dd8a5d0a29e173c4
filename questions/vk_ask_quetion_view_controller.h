#pragma once
// VKAskQuetionViewController: the compose screen of a question (scene "askQ", titled "提出问题"): a
// text and up to six photos from the camera or the library, in a grid of tiles ending with a camera
// tile, and a full-screen preview to delete a photo. Sending does not reach the server: the screen
// leaves the draft in SomeEssentialWords, raises `isPostQuestion` and has RequestManager store the
// pending row, which hands the text, photos and circle over to the post (the shared draft empties);
// then it goes back to the ask-expert tab, which starts the background post. It opens empty, or
// with the draft the signed-in account kept. The question goes into the circle the screen was opened
// for (RequestManager::cropID() when it is made, kept for its life: service/hand_over.h).

#include <memory>
#include <string>
#include <vector>

#include "common/chird_view_controller.h"
#include "common/sends_on_screen.h"
#include "platform/foundation/notification_center.h"
#include "platform/image/image.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/layout_constraint.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/text_view.h"
#include "service/hand_over.h"

namespace platform {
class ImagePickerController;
class ManagedObjectContext;
struct PickedImageInfo;
}  // namespace platform

class SomeEssentialWords;
class RequestManager;
class User;

class VKAskQuetionViewController : public ChirdViewController, public platform::TextViewDelegate {
  public:
    static constexpr int kCameraTileTag = 300;
    static constexpr size_t kMaxPhotos = 6;

    std::string className() const override { return "VKAskQuetionViewController"; }

    // --- outlets ---
    const std::shared_ptr<platform::View>& backImagesView() const { return backImagesView_; }
    const std::shared_ptr<platform::Button>& pickiImageBTN() const { return pickiImageBTN_; }
    const std::shared_ptr<platform::Label>& promptLabel() const { return promptLabel_; }
    const std::shared_ptr<platform::TextView>& textView() const { return textView_; }
    const std::shared_ptr<platform::Button>& askQ() const { return askQ_; }
    const std::shared_ptr<platform::LayoutConstraint>& backViewHeight() const { return backViewHeight_; }
    const std::shared_ptr<platform::Label>& holderLabel() const { return holderLabel_; }
    const std::shared_ptr<platform::LayoutConstraint>& textViewHeight() const { return textViewHeight_; }

    // --- state ---
    const std::vector<platform::ImagePtr>& imagesArr() const { return imagesArr_; }
    const std::shared_ptr<platform::ImagePickerController>& pickerViewController() const {
        return pickerViewController_;
    }
    const std::shared_ptr<platform::ScrollView>& scrollView() const { return scrollView_; }
    const std::shared_ptr<platform::View>& topBarView() const { return topBarView_; }
    const std::shared_ptr<platform::View>& buttomView() const { return buttomView_; }
    const std::shared_ptr<platform::Button>& imageVCountBTN() const { return imageVCountBTN_; }
    // The text size for the screen width: 14 on 320, 15 on 375, 16 otherwise.
    double font() const;
    // A tile's side for the screen width.
    static double tileSide(double screenWidth) { return (screenWidth - 40) / 3; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;
    void textViewDidChange(platform::TextView& textView) override;
    void callBack() override;
    void initImagesView();
    void deleImageFromArr(platform::Control& sender);
    void showBigImagesOnScreenwithButtonTag(platform::Control* sender);
    void deleteScrollViewOfImage();
    void hideScrollVIew();
    void keyBoardWillChangeFrame(const platform::Notification& note);
    void touchesEnded(const platform::Touch& touch) override;
    void pickImage(platform::Control* sender);
    void askQuestion(platform::Control& sender);
    void imagePickerController_didFinishPickingMediaWithInfo(platform::ImagePickerController& picker,
                                                             const platform::PickedImageInfo& info);
    void imagePickerControllerDidCancel(platform::ImagePickerController& picker);
    bool isCameraAvailable() const;
    bool isFrontCameraAvailable() const;
    bool isRearCameraAvailable() const;

  private:
    void buildViews();
    // Places the grid container and the send button under the text view by the constraints' constants.
    void placeViews();
    // The tallest the text view gets for the view's height.
    double maxTextViewHeight();
    void removeVisibleGridViews();
    void dropPreview();
    void showPreviewOnPage(size_t page);
    void afterSending();
    // Leaving without sending: the words and photos are kept for a writer not signed in, else they
    // go with the screen.
    void letGoOfWords();
    // Another account came in front: what the screen holds waits for its writer's next compose
    // screen, and the screen leaves its stack.
    void leaveForAnotherAccount();

    std::shared_ptr<platform::View> backImagesView_;
    std::shared_ptr<platform::Button> pickiImageBTN_;
    std::shared_ptr<platform::Label> promptLabel_;
    std::shared_ptr<platform::TextView> textView_;
    std::shared_ptr<platform::Button> askQ_;
    std::shared_ptr<platform::LayoutConstraint> backViewHeight_;
    std::shared_ptr<platform::Label> holderLabel_;
    std::shared_ptr<platform::LayoutConstraint> textViewHeight_;

    std::vector<platform::ImagePtr> imagesArr_;
    std::shared_ptr<SomeEssentialWords> words_;
    std::shared_ptr<platform::ImagePickerController> pickerViewController_;
    CircleHandOver circle_ = CircleHandOver::current();
    std::shared_ptr<RequestManager> requestManager_;
    std::shared_ptr<platform::ManagedObjectContext> context_;
    std::shared_ptr<User> user_;
    std::shared_ptr<platform::ScrollView> scrollView_;
    std::shared_ptr<platform::View> topBarView_;
    std::shared_ptr<platform::View> buttomView_;
    std::shared_ptr<platform::Button> imageVCountBTN_;
    platform::ObserverToken keyboardObserver_;
    // The kept draft the screen shows, if any: sending or leaving uses it up.
    std::string keptDraftID_;
    // The account signed in when the screen opened: the words typed here are its.
    std::string writer_;
    SendsOnScreen wordsOnScreen_;
    // Left, handed over, or taken away for another account: what it shows is nobody's to keep again.
    bool left_ = false;
    // The view's height the text view's bound was last taken for.
    double boundedForHeight_ = -1;
};
