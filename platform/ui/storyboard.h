#pragma once
// Storyboards and nibs as registries of factories: the app registers, at start-up, how to make each
// scene (by storyboard name and scene identifier) and each nib's view (by nib name); screens then
// make them by name, as they would load them from the bundle.
//
//   Storyboard::registerScene("Emergency", "answers", [] { return
//   ViewControllerBase::create<AnswersForQuestion>(); }); auto vc =
//   Storyboard::named("Emergency")->instantiateViewControllerWithIdentifier("answers");
//   Nib::registerView("VKnoteMessageViewCell", [] { return View::create<VKNoteMessageViewCell>(); });

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/view.h"
#include "platform/ui/view_controller.h"

namespace platform {

class Storyboard {
  public:
    using SceneFactory = std::function<std::shared_ptr<ViewControllerBase>()>;

    // Registers (or replaces) a scene; the first scene of a storyboard is its initial one unless
    // setInitialScene says otherwise.
    static void registerScene(const std::string& storyboard, const std::string& identifier,
                              SceneFactory factory);
    static void setInitialScene(const std::string& storyboard, const std::string& identifier);
    // The storyboard, or null when no scene of that name was registered.
    static std::shared_ptr<Storyboard> named(const std::string& name);
    // Forgets every storyboard and nib (tests).
    static void removeAll();

    const std::string& name() const { return name_; }
    // A new controller of the scene (its storyboardIdentifier set), or null for an unknown identifier.
    std::shared_ptr<ViewControllerBase> instantiateViewControllerWithIdentifier(
        const std::string& identifier) const;
    std::shared_ptr<ViewControllerBase> instantiateInitialViewController() const;

    explicit Storyboard(std::string name) : name_(std::move(name)) {}

  private:
    std::string name_;
};

class Nib {
  public:
    using ViewFactory = std::function<std::shared_ptr<View>()>;
    static void registerView(const std::string& nibName, ViewFactory factory);
    static bool exists(const std::string& nibName);
    // A new view from the nib, or null for an unknown name.
    static std::shared_ptr<View> instantiate(const std::string& nibName);
};

}  // namespace platform
