#pragma once
// VKPeifangController ("添加配方"): the form of a treatment formula — crop, disease, the method as free
// text and a picture. Saving and choosing the picture do nothing; the form takes input and keeps the
// method text clear of the keyboard.

#include <memory>
#include <string>

#include "common/chird_view_controller.h"
#include "platform/foundation/notification_center.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/text_field.h"
#include "platform/ui/text_view.h"

class VKPeifangController : public ChirdViewController, public platform::TextViewDelegate {
  public:
    // Keyboards taller than this move the form while the method text is edited.
    static constexpr double kKeyboardThreshold = 220;
    static constexpr double kFormLift = 110;

    std::string className() const override { return "VKPeifangController"; }
    // The scene's layout: the outlets below, laid out for the screen's width.
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void didReceiveMemoryWarning() override;

    void chooseImage(platform::Control& sender);
    void savePeifang(platform::Control& sender);
    void textViewDidChange(platform::TextView& textView) override;
    bool textViewShouldChangeText(platform::TextView& textView, platform::TextRange range,
                                  const std::string& replacement) override;
    void touchesBegan(const platform::Touch& touch) override;
    void keyBoardWillChangeFrame(const platform::Notification& note);

    // --- outlets ---
    std::shared_ptr<platform::TextField> cropNameFild() const { return cropNameFild_.lock(); }
    std::shared_ptr<platform::TextField> binghaiNameFild() const { return binghaiNameFild_.lock(); }
    std::shared_ptr<platform::TextView> methodTextView() const { return methodTextView_.lock(); }
    std::shared_ptr<platform::Label> holdLabel() const { return holdLabel_.lock(); }
    std::shared_ptr<platform::Button> chooseImageButton() const { return chooseImageButton_.lock(); }
    std::shared_ptr<platform::Button> saveButton() const { return saveButton_.lock(); }

  private:
    std::weak_ptr<platform::TextField> cropNameFild_, binghaiNameFild_;
    std::weak_ptr<platform::TextView> methodTextView_;
    std::weak_ptr<platform::Label> holdLabel_;
    std::weak_ptr<platform::Button> chooseImageButton_, saveButton_;
    platform::ObserverToken willShow_, didShow_, willHide_;
};
