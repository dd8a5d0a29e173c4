#pragma once
// VKNewArticleViewController: the article editor (scene "newArt", titled "撰写文章"). A title, one to
// three cover slots and a body of styled text with pictures inside it. VKEditArticleManager decides
// at load whether a new article is written or a sent one re-edited. Covers go up as soon as they are
// chosen; the publish button hands the article over for the background post and leaves.
//
// Each cover slot is one record (its picture, its address when re-editing, the path its upload
// gave) tagged with an id of its own, so a late upload reply lands on the slot it was started for
// and a reply for a slot deleted meanwhile is dropped. The shared cover upload list is rebuilt from
// the slots after every change.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/chird_view_controller.h"
#include "common/sends_on_screen.h"
#include "platform/foundation/json.h"
#include "platform/foundation/notification_center.h"
#include "platform/image/image.h"
#include "platform/image/image_loader.h"
#include "platform/ui/button.h"
#include "platform/ui/gesture.h"
#include "platform/ui/layout_constraint.h"
#include "platform/ui/text_field.h"
#include "platform/ui/text_view.h"
#include "service/posting_types.h"

namespace platform {
class NavigationController;
}

class RequestManager;
class SomeEssentialWords;
class VKEditArticleManager;

class VKNewArticleViewController : public ChirdViewController,
                                   public platform::TextViewDelegate,
                                   public platform::TextFieldDelegate,
                                   public platform::GestureRecognizerDelegate {
  public:
    // The delete badges' tags, slots 1 to 3.
    static constexpr int kDeleTags[3] = {1000, 1100, 1200};

    struct CoverSlot {
        uint64_t id = 0;
        platform::ImagePtr image;         // the picture; none while a re-edited cover loads
        std::string url;                  // re-edit: the cover's full address
        std::optional<std::string> path;  // the uploaded (or stored) relative path
    };

    std::string className() const override { return "VKNewArticleViewController"; }

    // --- controls ---
    const std::shared_ptr<platform::TextField>& titleFild() const { return titleFild_; }
    const std::shared_ptr<platform::Button>& firstCoverButton() const { return coverButtons_[0]; }
    const std::shared_ptr<platform::Button>& secoundCoverButton() const { return coverButtons_[1]; }
    const std::shared_ptr<platform::Button>& thirdCOverButton() const { return coverButtons_[2]; }
    const std::shared_ptr<platform::TextView>& articleTextView() const { return articleTextView_; }
    const std::shared_ptr<platform::Button>& chooseImageButton() const { return chooseImageButton_; }
    const std::shared_ptr<platform::Button>& pressArticleButton() const { return pressArticleButton_; }
    const std::shared_ptr<platform::View>& buttomView() const { return buttomView_; }
    const std::shared_ptr<platform::LayoutConstraint>& textViewToButtomDistance() const {
        return textViewToButtomDistance_;
    }
    const std::shared_ptr<platform::Button>& deleButton(size_t slot) const { return deleButtons_[slot]; }
    const std::shared_ptr<platform::Button>& coverButton(size_t slot) const { return coverButtons_[slot]; }

    // --- state ---
    const std::vector<CoverSlot>& coverSlots() const { return covers_; }
    // The slots' pictures in slot order (slots still loading have none).
    std::vector<platform::ImagePtr> coverImageArr() const;
    // Re-edit: the slots' addresses in slot order.
    std::vector<std::string> coverImageUrlStrArr() const;
    const std::vector<std::string>& ImageLocationArr() const { return ImageLocationArr_; }
    const PictureList& textImageArr() const { return textImageArr_; }
    const std::string& placeHolderText() const { return placeHolderText_; }
    int64_t TexvViewEditLocation() const { return TexvViewEditLocation_; }
    // How far the content moves up while the keyboard shows.
    double ViewWillChangeDistance() const;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    // Taken off its stack (返回, or any pop): the words are settled at that moment, by who is in front
    // then, not when the slide away ends.
    void willMoveToParentViewController(platform::ViewControllerBase* parent) override;
    void viewDidLayoutSubviews() override;
    ~VKNewArticleViewController() override;

    // --- actions ---
    void chooseCoverImage(platform::Control& sender);
    void chooseImage(platform::Control& sender);
    void pressThisArticke(platform::Control& sender);
    void handleSingleTap();
    void tapTextView();
    void deleCoverImage(platform::Control& sender);
    void keyBoardWillChangeFrame(const platform::Notification& note);

    // --- body delegate ---
    bool textViewShouldBeginEditing(platform::TextView& view) override { return true; }
    bool textViewShouldChangeText(platform::TextView&, platform::TextRange, const std::string&) override {
        return true;
    }
    void textViewDidBeginEditing(platform::TextView& view) override;
    void textViewDidChange(platform::TextView& view) override;
    void textViewDidEndEditing(platform::TextView& view) override;
    bool textView_shouldInteractWithTextAttachment_inRange(platform::TextView& view,
                                                           const platform::TextAttachment& attachment,
                                                           platform::TextRange range) override;
    // What "删除图片" takes out of the body for the picture at `picture`: the picture, and the line
    // break before it when it stands on a line of its own.
    static platform::TextRange pictureWithItsLineBreak(const platform::AttributedString& text,
                                                       platform::TextRange picture);
    void scrollViewDidEndDragging(platform::ScrollView& scrollView, bool decelerate) override;

    // --- title delegate: return ends editing ---
    bool textFieldShouldReturn(platform::TextField& field) override;
    // --- the screen's tap: only touches outside the title and the body end editing ---
    bool gestureRecognizerShouldReceiveTouch(platform::GestureRecognizer& recognizer,
                                             const platform::Touch& touch) override;

    // --- steps ---
    void setEditArticleInfo();
    // The article the signed-in account kept (title, body with its pictures, covers with their
    // paths): opened on an article to re-edit, the user's kept edits of that article; opened to
    // write a new article, the newest kept new article (never a re-edit). Publishing uses it up.
    // False when there is none.
    bool takeKeptDraft();
    // The article this editor re-edits, fixed when it loads; none for a new article.
    const std::optional<std::string>& reEditedArticleID() const { return reEditOf_; }
    void setCoverImageWithURLArr();
    void setCoverImage();
    void setDeleCoverImageButtons();
    void popToNiMeiController();

  private:
    void buildViews();
    void layoutViews();
    void placeDeleButtons();
    // Rewrites SomeEssentialWords.articleUpLoadImageArr from the slots.
    void syncUploadList();
    void uploadCovers();
    void takePickedCovers();
    void takePickedTextImages();
    void pushPicker(int32_t count);
    // The body text in the body's style: system font of `size`, line spacing `spacing`.
    static void styleBody(platform::AttributedString& text, double size, double spacing);
    // Publishing: the body's pictures in text order into ImageLocationArr_ and textImageArr_. False
    // (with a toast) when a picture of a re-edited article matches no single stored picture.
    bool collectPictures();
    // Where the pictures collectPictures found stand in the body, in UTF-16 units.
    std::vector<size_t> pictureLocations() const;
    // The body's text with a numbered mark before each picture collectPictures found.
    std::string withPictureMarks(const std::string& plain) const;
    // Left without handing its article over while its writer is not signed in: the words are the
    // writer's, kept for their next editor (RequestManager::keepWordsLeftWithoutTheirWriter). The
    // writer of an editor opened signed out is the account that signed in after it (`signedInSince`,
    // "" while none has): kept for nobody yet, the next sign-in takes them.
    void keepWordsForAbsentWriter(const std::string& signedInSince);
    // Another account came in front of `before`: what the editor holds, not handed over, waits for its
    // writer's next editor, and the editor leaves its stack.
    void leaveForAnotherAccount(const std::string& before);

    std::shared_ptr<platform::TextField> titleFild_;
    std::shared_ptr<platform::Button> coverButtons_[3];
    std::shared_ptr<platform::TextView> articleTextView_;
    // The loads of a re-edited body's pictures (they fill their places as they arrive).
    std::vector<std::shared_ptr<platform::ImageLoadToken>> bodyPictureLoads_;
    std::shared_ptr<platform::Button> chooseImageButton_;
    std::shared_ptr<platform::Button> pressArticleButton_;
    std::shared_ptr<platform::View> buttomView_;
    std::shared_ptr<platform::LayoutConstraint> textViewToButtomDistance_;
    std::shared_ptr<platform::Button> deleButtons_[3];

    std::vector<CoverSlot> covers_;
    uint64_t nextSlotId_ = 1;
    std::vector<std::string> ImageLocationArr_;
    PictureList textImageArr_;
    std::string placeHolderText_;
    std::shared_ptr<RequestManager> requsetManager_;
    std::shared_ptr<SomeEssentialWords> words_;
    std::shared_ptr<VKEditArticleManager> editManager_;
    bool DidChooseCoverImage_ = false;
    bool DidChooseTextImage_ = false;
    int64_t TexvViewEditLocation_ = 0;
    // New or re-edit, and which article: taken from VKEditArticleManager at load, so that an opener
    // filling the manager for another editor does not turn this one into a re-edit of its article.
    std::optional<std::string> reEditOf_;
    // The re-edited article's record, taken with it: its stored pictures are the ones a publish names.
    std::optional<platform::Json> reEditedRecord_;
    std::string keptDraftID_;
    // The article was handed over: a later press sends nothing.
    bool handedOver_ = false;
    // The account signed in when the editor opened: the words typed here are its.
    std::string writer_;
    SendsOnScreen wordsOnScreen_;
    // The stored pictures of a kept re-edit's body: the address each shows, and its path.
    std::map<std::string, std::string> keptPicturePaths_;
    // Opened while an earlier article is still being posted, or on an article it could not read
    // whole: it leaves again without touching either, saying refusedWords_.
    bool refused_ = false;
    std::string refusedWords_;
    bool left_ = false;  // gone from its stack
    platform::Size laidOutFor_;
    double bodyTop_ = 0;
    // The stack whose back swipe the editor switched off, to switch it on again when the editor goes.
    std::weak_ptr<platform::NavigationController> swipeStack_;
    platform::ObserverToken keyboardObservers_[3];
    // A re-edit is of its article: the editor leaves once the article's delete is taken.
    platform::ObserverToken articleGoneObserver_;
};
