#pragma once
// MEAlertViewButton: one button of an AlertViewWithBlockOrSEL, its title and what a press runs.

#include <functional>
#include <memory>
#include <string>

class MEAlertViewButton {
  public:
    using TappedBlock = std::function<void()>;

    // A button with a title and an optional block.
    static std::shared_ptr<MEAlertViewButton> initWithTitle_onTapped(std::string title,
                                                                     TappedBlock tapped = {}) {
        auto button = std::make_shared<MEAlertViewButton>();
        button->title = std::move(title);
        button->tappedBlock = std::move(tapped);
        return button;
    }

    std::string title;
    TappedBlock tappedBlock;  // may be empty
};
