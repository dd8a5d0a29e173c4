/*
 * Keeps two process-wide tables of factories, one for storyboard scenes and one for nib views, and
 * builds objects from them on request. A Storyboard object holds only its name and looks the
 * scenes up again at each call, so it sees later registrations and yields null after removeAll.
 */
#include "platform/ui/storyboard.h"

namespace platform {

namespace {
struct Scenes {
    std::map<std::string, Storyboard::SceneFactory> factories;
    std::vector<std::string> order;
    std::string initial;
};
// A function-local static is built on first use, so registrations made during static
// initialisation find the table ready.
std::map<std::string, Scenes>& storyboards() {
    static std::map<std::string, Scenes> all;
    return all;
}
std::map<std::string, Nib::ViewFactory>& nibs() {
    static std::map<std::string, Nib::ViewFactory> all;
    return all;
}
}  // namespace

void Storyboard::registerScene(const std::string& storyboard, const std::string& identifier,
                               SceneFactory factory) {
    auto& s = storyboards()[storyboard];
    // Must run before the factory is stored below, or the identifier would always count as known.
    if (!s.factories.count(identifier)) s.order.push_back(identifier);
    s.factories[identifier] = std::move(factory);
    if (s.initial.empty()) s.initial = identifier;
}

// Creates the storyboard's entry if needed, so it may come before registerScene, which then keeps
// this choice. The identifier isn't checked here.
void Storyboard::setInitialScene(const std::string& storyboard, const std::string& identifier) {
    storyboards()[storyboard].initial = identifier;
}

std::shared_ptr<Storyboard> Storyboard::named(const std::string& name) {
    if (!storyboards().count(name)) return nullptr;
    return std::make_shared<Storyboard>(name);
}

void Storyboard::removeAll() {
    storyboards().clear();
    nibs().clear();
}

std::shared_ptr<ViewControllerBase> Storyboard::instantiateViewControllerWithIdentifier(
    const std::string& identifier) const {
    auto sb = storyboards().find(name_);
    if (sb == storyboards().end()) return nullptr;
    auto it = sb->second.factories.find(identifier);
    // Calling an empty std::function throws, so an empty factory counts as unknown.
    if (it == sb->second.factories.end() || !it->second) return nullptr;
    auto vc = it->second();
    if (vc) vc->setStoryboardIdentifier(identifier);
    return vc;
}

std::shared_ptr<ViewControllerBase> Storyboard::instantiateInitialViewController() const {
    auto sb = storyboards().find(name_);
    if (sb == storyboards().end()) return nullptr;
    return instantiateViewControllerWithIdentifier(sb->second.initial);
}

void Nib::registerView(const std::string& nibName, ViewFactory factory) {
    nibs()[nibName] = std::move(factory);
}

bool Nib::exists(const std::string& nibName) {
    return nibs().count(nibName) > 0;
}

std::shared_ptr<View> Nib::instantiate(const std::string& nibName) {
    auto it = nibs().find(nibName);
    if (it == nibs().end() || !it->second) return nullptr;
    return it->second();
}

}  // namespace platform
