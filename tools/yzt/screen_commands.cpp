#include "tools/yzt/screen_commands.h"

#include <functional>
#include <sstream>
#include <vector>

#include "platform/foundation/run_loop.h"
#include "platform/ui/alert_controller.h"
#include "platform/ui/button.h"
#include "platform/ui/collection_view.h"
#include "platform/ui/label.h"
#include "platform/ui/responder.h"
#include "platform/ui/tab_bar.h"
#include "platform/ui/table_view.h"
#include "platform/ui/text_field.h"
#include "platform/ui/text_view.h"
#include "platform/ui/view_controller.h"

namespace yzt {

using namespace platform;

namespace {

ScreenResult done(std::string message) {
    return {true, std::move(message)};
}
ScreenResult failed(std::string message) {
    return {false, std::move(message)};
}

bool shows(const View& view) {
    return !view.isHidden() && view.alpha() > 0.01;
}

// Visible views in drawing order (back to front), each with its rectangle in window points cut by the
// views that clip it. Views cut away entirely are left out with their subtree when they clip.
struct Shown {
    std::shared_ptr<View> view;
    Rect rect;
    int depth;
};

void collect(const std::shared_ptr<View>& view, const Rect& clip, int depth, std::vector<Shown>& out) {
    if (!shows(*view)) return;
    const Rect rect = view->convertRectTo(view->bounds(), nullptr);
    const Rect visible = rect.intersection(clip);
    if (view->clipsToBounds() && visible.isEmpty()) return;
    const size_t at = out.size();
    out.push_back({view, visible, depth});
    const Rect inner = view->clipsToBounds() ? visible : clip;
    for (const auto& sub : std::vector<std::shared_ptr<View>>(view->subviews()))
        collect(sub, inner, depth + 1, out);
    // Out of sight with nothing of it in sight (a row scrolled under a bar): not shown.
    if (visible.isEmpty() && out.size() == at + 1) out.pop_back();
}

std::vector<Shown> shownViews(Window& window) {
    window.layoutIfNeeded();
    std::vector<Shown> out;
    collect(std::static_pointer_cast<View>(window.shared_from_this()), window.bounds(), 0, out);
    return out;
}

// The text a view shows, for finding it by text.
std::vector<std::string> textsOf(const View& view) {
    if (auto* label = dynamic_cast<const Label*>(&view)) return {label->text()};
    if (auto* button = dynamic_cast<const Button*>(&view)) return {button->currentTitle()};
    if (auto* field = dynamic_cast<const TextField*>(&view))
        return {field->text().empty() ? field->placeholder() : field->displayedText()};
    if (auto* text = dynamic_cast<const TextView*>(&view)) return {text->text()};
    if (auto* tab = dynamic_cast<const TabBarButton*>(&view)) return {tab->item()->title()};
    return {};
}

bool related(const View* a, const View* b) {
    return a == b || a->isDescendantOf(b) || b->isDescendantOf(a);
}

}  // namespace

ScreenResult tapTarget(Window& window, const std::string& target) {
    if (target.empty()) return failed("tap needs a text, #TAG or @ID");
    std::function<bool(const View&)> matches;
    std::string what;
    if (target.size() > 1 && target.front() == '#') {
        int tag = 0;
        try {
            size_t used = 0;
            tag = std::stoi(target.substr(1), &used);
            if (used != target.size() - 1) throw std::invalid_argument("tag");
        } catch (const std::exception&) {
            return failed("tap #TAG needs a whole number, not \"" + target + "\"");
        }
        matches = [tag](const View& v) { return v.tag() == tag; };
        what = "view with tag " + target.substr(1);
    } else if (target.size() > 1 && target.front() == '@') {
        const std::string id = target.substr(1);
        matches = [id](const View& v) { return v.accessibilityIdentifier() == id; };
        what = "view with identifier \"" + id + "\"";
    } else {
        matches = [target](const View& v) {
            for (const std::string& text : textsOf(v))
                if (text == target) return true;
            return false;
        };
        what = "view showing \"" + target + "\"";
    }

    const std::vector<Shown> shown = shownViews(window);
    bool covered = false;
    for (auto it = shown.rbegin(); it != shown.rend(); ++it) {
        if (!matches(*it->view) || it->rect.isEmpty()) continue;
        const Point p = it->rect.center();
        auto hit = window.hitTest(p);
        if (!hit || !related(hit.get(), it->view.get())) {
            covered = true;
            continue;
        }
        window.tap(p);
        std::string description = it->view->describe();
        return done("tapped " + it->view->className() + (description.empty() ? "" : " " + description));
    }
    return failed(covered ? "the " + what + " is covered or takes no touches" : "no " + what + " on screen");
}

ScreenResult typeText(const std::string& text) {
    auto responder = Responder::currentFirstResponder();
    if (auto field = std::dynamic_pointer_cast<TextField>(responder)) {
        field->typeText(text);
        return done("typed into " + field->describe());
    }
    if (auto view = std::dynamic_pointer_cast<TextView>(responder)) {
        view->typeText(text);
        return done("typed into " + view->className());
    }
    return failed("no text field is being edited (tap one first)");
}

ScreenResult panBy(Window& window, double dx, double dy) {
    RunLoop& loop = RunLoop::main();
    const Point start = window.bounds().center();
    constexpr int kSteps = 10;
    constexpr double kStepSeconds = 0.016;  // a finger's move takes time: gestures read its speed
    window.touchDown(start);
    for (int i = 1; i <= kSteps; ++i) {
        if (loop.clock().isManual()) loop.advance(kStepSeconds);
        window.touchMove(Point(start.x + dx * i / kSteps, start.y + dy * i / kSteps));
    }
    window.touchUp(Point(start.x + dx, start.y + dy));
    std::ostringstream text;
    text << "panned by (" << dx << ", " << dy << ")";
    return done(text.str());
}

ScreenResult scrollToRow(Window& window, long row) {
    if (row < 0) return failed("scroll needs a row number from 0");
    const std::vector<Shown> shown = shownViews(window);
    for (auto it = shown.rbegin(); it != shown.rend(); ++it) {
        if (auto table = std::dynamic_pointer_cast<TableView>(it->view)) {
            if (table->numberOfSections() == 0 || static_cast<size_t>(row) >= table->numberOfRowsInSection(0))
                return failed("the list has no row " + std::to_string(row));
            table->scrollToRowAtIndexPath(indexPathForRow(static_cast<size_t>(row), 0),
                                          TableViewScrollPosition::Top, false);
            return done("scrolled the list to row " + std::to_string(row));
        }
        if (auto grid = std::dynamic_pointer_cast<CollectionView>(it->view)) {
            auto attributes =
                grid->layoutAttributesForItemAtIndexPath(indexPathForRow(static_cast<size_t>(row), 0));
            if (!attributes) return failed("the grid has no item " + std::to_string(row));
            grid->scrollRectToVisible(attributes->frame, false);
            return done("scrolled the grid to item " + std::to_string(row));
        }
    }
    return failed("no list on screen");
}

ScreenResult pressAlertAction(Window& window, const std::string& title) {
    // A presented alert controller: the top of the presentation chain.
    std::shared_ptr<ViewController> top = window.rootViewController();
    while (top && top->presentedViewController()) top = top->presentedViewController();
    if (auto alert = std::dynamic_pointer_cast<AlertController>(top)) {
        auto action = alert->actionWithTitle(title);
        if (!action) return failed("the alert has no action \"" + title + "\"");
        if (!action->isEnabled()) return failed("the alert's action \"" + title + "\" is disabled");
        action->press();
        return done("pressed \"" + title + "\"");
    }
    // An alert view shown over the window: the front-most one.
    const std::vector<Shown> shown = shownViews(window);
    for (auto it = shown.rbegin(); it != shown.rend(); ++it) {
        if (auto alertView = std::dynamic_pointer_cast<AlertView>(it->view)) {
            if (!alertView->pressButtonWithTitle(title))
                return failed("the alert has no button \"" + title + "\"");
            return done("pressed \"" + title + "\"");
        }
    }
    return failed("no alert on screen");
}

std::string dumpScreen(Window& window) {
    std::ostringstream out;
    for (const Shown& s : shownViews(window)) {
        const std::string description = s.view->describe();
        out << std::string(static_cast<size_t>(s.depth) * 2, ' ') << s.view->className()
            << (description.empty() ? "" : " " + description);
        if (s.view->tag() != 0) out << " #" << s.view->tag();
        if (!s.view->accessibilityIdentifier().empty()) out << " @" << s.view->accessibilityIdentifier();
        out << " " << toString(s.view->convertRectTo(s.view->bounds(), nullptr)) << "\n";
    }
    return out.str();
}

}  // namespace yzt
