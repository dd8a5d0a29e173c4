/*
 * Declares the screen that gathers the last registration data and carries the registration
 * through. The four setters take the earlier input and have to be called before the register
 * button is tapped, because their values are sent as they stand. The public actions change ident_,
 * isSelectImage_ and imagePath_, which the register action and the upload depend on. The private
 * methods form the chain after the tap, from the waiting overlay to the way out.
 */
#pragma once
// The last registration screen: the head picture (required), the identity, and "完成注册", which
// registers the account, uploads the head picture and leaves the registration screens.

#include <memory>
#include <string>

#include "common/chird_view_controller.h"
#include "platform/image/image.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/small_controls.h"

namespace platform {
class ImagePickerController;
class BusyHold;
}  // namespace platform
class RequestManager;

class RegisterThreeVC : public ChirdViewController {
  public:
    std::string className() const override { return "RegisterThreeVC"; }
    void viewDidLoad() override;

    // --- handed over by the second screen ---
    const std::string& telephoneNumber() const { return telephoneNumber_; }
    void setTelephoneNumber(std::string v) { telephoneNumber_ = std::move(v); }
    const std::string& telCode() const { return telCode_; }
    void setTelCode(std::string v) { telCode_ = std::move(v); }
    const std::string& userName() const { return userName_; }
    void setUserName(std::string v) { userName_ = std::move(v); }
    const std::string& password() const { return password_; }
    void setPassword(std::string v) { password_ = std::move(v); }

    const std::string& ident() const { return ident_; }
    // True once a picked picture has been written to its file; a tap on the register button goes
    // no further without it.
    bool isSelectImage() const { return isSelectImage_; }
    const std::string& imagePath() const { return imagePath_; }
    const std::shared_ptr<platform::ImageView>& headImageView() const { return headImageView_; }
    const std::shared_ptr<platform::Label>& updateDescription() const { return updateDescription_; }
    const std::shared_ptr<platform::View>& radioView() const { return radioView_; }
    const std::shared_ptr<platform::RadioGroup>& group() const { return group_; }
    const std::shared_ptr<platform::Label>& identityLab() const { return identityLab_; }
    const std::shared_ptr<platform::Button>& registerBtn() const { return registerBtn_; }
    // The picker of the latest tap on the picture; null before the first one.
    const std::shared_ptr<platform::ImagePickerController>& controller() const { return controller_; }

    // --- actions ---
    void selectUserHeaderImage();
    void importPhoto();
    // With push true the controller goes on the navigation stack, or nowhere if there is none;
    // otherwise it is presented modally.
    void presentController_push_sender(const std::shared_ptr<platform::ViewControllerBase>& controller,
                                       bool push);
    void dismissController(const std::shared_ptr<platform::ViewControllerBase>& controller);
    // Writes the picture to imagePath_ first and shows it afterwards; null is ignored.
    void savaImage(const platform::ImagePtr& image);
    void creatRadioButton();
    std::shared_ptr<platform::RadioButton> creatRadionButtonItem_isSelect(const std::string& title,
                                                                          bool isSelect);
    void radioGroupUpdated(platform::RadioGroup& group);
    void registerBtnClick();

  private:
    // While the registration runs: the waiting overlay over the whole window, bars included. The
    // registration's handlers hold it, then the head picture's upload's: it goes when the last of
    // them ends, however it ends.
    std::shared_ptr<platform::BusyHold> holdUserOnStep();
    // Takes a share of the hold so that it can outlive the registration's own handlers.
    void registered(bool isSuccess, std::shared_ptr<platform::BusyHold> waiting);
    void headPictureUploaded();
    void headPictureUploadFailed();
    // Pops four screens, or goes to the root when the stack holds five or fewer.
    void leaveRegistration();

    std::string telephoneNumber_, telCode_, userName_, password_;
    // The code of the chosen identity, "0" to "3", kept in step with the radio group.
    std::string ident_ = "0";
    bool isSelectImage_ = false;
    std::string imagePath_;
    std::shared_ptr<platform::ImageView> headImageView_;
    std::shared_ptr<platform::Label> updateDescription_;
    std::shared_ptr<platform::View> radioView_;
    std::shared_ptr<platform::RadioGroup> group_;
    std::shared_ptr<platform::Label> identityLab_;
    std::shared_ptr<platform::Button> registerBtn_;
    std::shared_ptr<platform::ImagePickerController> controller_;
    std::shared_ptr<RequestManager> manager_;
};
