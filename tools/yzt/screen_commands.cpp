/*
 * Turns a target named in a script (a text, tag, identifier or image name) into a view of the
 * window and plays a finger or a key on it through the test driver. An action on a target looks up
 * its matches, keeps one that a touch would really reach, plays the gesture and answers with a
 * ScreenResult: a success flag and the line to print. Lookups that only read the screen skip the
 * reach test, so they also report views that a finger could not press. Each call builds its own
 * driver; the settle limit is the only state kept between calls.
 */
#include "tools/yzt/screen_commands.h"

#include <algorithm>
#include <sstream>

#include "platform/foundation/run_loop.h"
#include "platform/foundation/text.h"
#include "platform/ui/button.h"
#include "platform/ui/collection_view.h"
#include "platform/ui/image_view.h"
#include "platform/ui/responder.h"
#include "platform/ui/table_view.h"
#include "platform/ui/table_view_cell.h"
#include "platform/ui/testing/driver.h"
#include "platform/ui/text_field.h"
#include "platform/ui/text_view.h"

namespace yzt {

using namespace platform;
using platform::testing::Driver;
using platform::testing::DriverError;
using platform::testing::Query;

namespace {

// A finger's move takes time: gestures read its speed.
constexpr int kPanSteps = 10;
// Ten steps in 0.16 s come to about 16 ms a step.
constexpr double kPanSeconds = 0.16;

ScreenResult done(std::string message) {
    return {true, std::move(message)};
}
ScreenResult failed(std::string message) {
    return {false, std::move(message)};
}

// Handed out by reference so that setScreenSettleLimit writes the same variable driverFor reads.
// It starts at the driver's own default on the first call.
double& screenSettleLimit() {
    static double seconds = Driver::kSettleLimitSeconds;
    return seconds;
}

// The window must already be owned by a shared_ptr, or shared_from_this throws. The limit is read
// here once, so a change of it reaches only drivers built afterwards.
Driver driverFor(Window& window) {
    Driver driver(std::static_pointer_cast<Window>(window.shared_from_this()));
    driver.setSettleLimit(screenSettleLimit());
    return driver;
}

std::string brief(View& view) {
    const std::string d = view.describe();
    // A long text (an article in a text view) shows its start: the log stays readable.
    return view.className() + (d.empty() ? "" : " " + shownPart(d, 200));
}

// An empty see-through button laid over a picture or a text as its tap area: a finger that aims at
// what shows through presses the button.
bool isInvisibleTapArea(View& view) {
    auto* button = dynamic_cast<Button*>(&view);
    if (!button || !button->currentTitle().empty() || button->currentImage() ||
        button->currentBackgroundImage())
        return false;
    // Only no colour at all or an alpha of exactly 0 counts as see-through: a button with a faint
    // tint of 0.01 is not taken for a tap area.
    return !button->backgroundColor() || button->backgroundColor()->a == 0;
}

// The invisible button a finger aiming at the view presses instead, or null.
std::shared_ptr<View> tapAreaOver(Driver& driver, Window& window, View& view) {
    const Rect r = driver.visibleRect(view);
    if (r.isEmpty()) return nullptr;
    auto hit = window.hitTest(r.center());
    // The button must be neither the view itself nor around it: those cases are reachable's, and
    // here the button is a stranger lying in front.
    return hit && hit.get() != &view && !view.isDescendantOf(hit.get()) && isInvisibleTapArea(*hit) ? hit
                                                                                                    : nullptr;
}

// A finger reaches the view when the touch at the middle of its visible part lands in it (or in the
// control or row around it).
bool reachable(Driver& driver, Window& window, View& view) {
    const Rect r = driver.visibleRect(view);
    // With nothing visible there is no point to touch, and the centre of an empty rectangle could
    // hit some unrelated view.
    if (r.isEmpty()) return false;
    auto hit = window.hitTest(r.center());
    // The touch may land on the view, on something inside it (a label in a tapped row) or on
    // something that holds it (the button around a named title). Any ancestor will do, so a view
    // that takes no touches passes when the touch falls to its container.
    return hit && (hit.get() == &view || hit->isDescendantOf(&view) || view.isDescendantOf(hit.get()));
}

// Gives a first, possibly too wide set that named() then narrows. The two must agree: a new kind
// of target needs a case in both.
Query queryFor(const Target& target) {
    switch (target.kind) {
        case Target::Kind::Tag:
            return Query::tag(target.tag);
        case Target::Kind::Identifier:
            return Query::accessibilityId(target.text);
        case Target::Kind::Image:
            return Query::type<ImageView>("image view");
        case Target::Kind::Text:
        case Target::Kind::Containing:
            break;
    }
    // Every view that shows a text; the target picks among them.
    return Query::textContaining("");
}

// Tags and identifiers were settled by the query itself; image names and texts are compared here.
bool named(const Target& target, View& view) {
    if (target.kind == Target::Kind::Tag || target.kind == Target::Kind::Identifier) return true;
    if (target.kind == Target::Kind::Image) {
        auto* image = dynamic_cast<ImageView*>(&view);
        return image && image->imageName() == target.text;
    }
    auto text = Driver::textOf(view);
    return text && target.matchesText(*text);
}

// Visible views the target names, in tree order (back to front).
std::vector<std::shared_ptr<View>> matches(Driver& driver, const Target& target) {
    std::vector<std::shared_ptr<View>> out;
    for (auto& view : driver.findAll(queryFor(target)))
        if (named(target, *view)) out.push_back(view);
    return out;
}

// The rectangles are measured once, before sorting. Top edges are compared exactly, so a view at y
// 100, x 200 comes before one at y 101, x 10. Views with the same top left corner keep their tree
// order, which keeps #N steady between runs.
void sortInReadingOrder(Driver& driver, std::vector<std::shared_ptr<View>>& views) {
    std::vector<std::pair<Rect, std::shared_ptr<View>>> placed;
    for (auto& v : views) placed.emplace_back(driver.visibleRect(*v), v);
    std::stable_sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) {
        if (a.first.minY() != b.first.minY()) return a.first.minY() < b.first.minY();
        return a.first.minX() < b.first.minX();
    });
    for (size_t i = 0; i < views.size(); ++i) views[i] = placed[i].second;
}

// The one view a finger acts on, or why there is none.
std::shared_ptr<View> reachableTarget(Driver& driver, Window& window, const Target& target,
                                      std::string& why) {
    auto found = matches(driver, target);
    if (found.empty()) {
        why = "no " + target.describe() + " on screen";
        return nullptr;
    }
    // A numbered target is chosen before the reach test: if #2 is covered the command fails and
    // does not slide on to #3. Numbers count from 1, so of three matches #3 is found[2] and #4 is
    // refused.
    if (target.index) {
        sortInReadingOrder(driver, found);
        if (static_cast<size_t>(*target.index) > found.size()) {
            // Described from a copy without the index, since the message names the number by
            // itself at its end.
            why = "only " + std::to_string(found.size()) + " " +
                  Target{target.kind, target.text, target.tag, {}}.describe() + " on screen, no #" +
                  std::to_string(*target.index);
            return nullptr;
        }
        auto view = found[static_cast<size_t>(*target.index - 1)];
        if (reachable(driver, window, *view)) return view;
        if (auto area = tapAreaOver(driver, window, *view)) return area;
    } else {
        // Front-most first; a view under another (an alert over the screen) is out of a finger's reach.
        for (auto it = found.rbegin(); it != found.rend(); ++it)
            if (reachable(driver, window, **it)) return *it;
        // A second pass, so that a match a finger reaches directly wins over one behind a
        // see-through button, even when the latter is further to the front.
        for (auto it = found.rbegin(); it != found.rend(); ++it)
            if (auto area = tapAreaOver(driver, window, **it)) return area;
    }
    why = "the " + target.describe() + " is covered or takes no touches";
    return nullptr;
}

// A stream prints 12 as "12", where std::to_string would give "12.000000".
std::string pointText(double dx, double dy) {
    std::ostringstream text;
    text << "(" << dx << ", " << dy << ")";
    return text.str();
}

}  // namespace

std::vector<std::shared_ptr<View>> findTargets(Window& window, const Target& target) {
    Driver driver = driverFor(window);
    auto found = matches(driver, target);
    sortInReadingOrder(driver, found);
    // Without an index all matches come back. A number past the end gives an empty list, not an
    // error, and leaves the verdict to the caller.
    if (!target.index) return found;
    if (static_cast<size_t>(*target.index) > found.size()) return {};
    return {found[static_cast<size_t>(*target.index - 1)]};
}

ScreenResult tapTarget(Window& window, const Target& target) {
    Driver driver = driverFor(window);
    try {
        std::string why;
        auto view = reachableTarget(driver, window, target, why);
        if (!view) return failed(why);
        // Described before the tap, which may change the view's text. When a see-through button
        // stands in for the target, it is the button that gets named.
        const std::string tapped = brief(*view);
        driver.tap(view);
        return done("tapped " + tapped);
    } catch (const DriverError& e) {
        return failed(e.what());
    }
}

void setScreenSettleLimit(double seconds) {
    screenSettleLimit() = seconds;
}

ScreenResult pressTarget(Window& window, const Target& target, double seconds,
                         const std::function<void(double)>& advance) {
    Driver driver = driverFor(window);
    std::string why;
    auto view = reachableTarget(driver, window, target, why);
    if (!view) return failed(why);
    const std::string pressed = brief(*view);
    // The point is fixed before the finger goes down, so it lifts at the same place even if the
    // view moves or goes away during the hold.
    const Point at = driver.visibleRect(*view).center();
    window.touchDown(at);
    // Time has to pass between down and up: this is what lets a gesture that waits for a long
    // press notice one. How it passes is up to the caller's function.
    advance(seconds);
    window.touchUp(at);
    try {
        driver.runUntilIdle();
    } catch (const DriverError& e) {
        return failed(e.what());
    }
    std::ostringstream text;
    text << "pressed " << pressed << " for " << seconds << " s";
    return done(text.str());
}

ScreenResult panFromTarget(Window& window, const Target& target, double dx, double dy) {
    Driver driver = driverFor(window);
    std::string why;
    auto view = reachableTarget(driver, window, target, why);
    if (!view) return failed(why);
    const Point from = driver.visibleRect(*view).center();
    // The offset is added to the centre of the visible part: from (100, 300), a dx of -80 and a dy
    // of 0 end at (20, 300). The message is built after the pan and so describes the view as the
    // pan left it.
    driver.pan(from, Point(from.x + dx, from.y + dy), kPanSteps, kPanSeconds);
    return done("panned " + brief(*view) + " by " + pointText(dx, dy));
}

ScreenResult panBy(Window& window, double dx, double dy) {
    Driver driver = driverFor(window);
    // Starts in the middle of the window, whatever lies there; no target is looked up and no reach
    // is tested.
    const Point from = window.bounds().center();
    driver.pan(from, Point(from.x + dx, from.y + dy), kPanSteps, kPanSeconds);
    return done("panned by " + pointText(dx, dy));
}

ScreenResult swipeRow(Window& window, const Target& target, bool left) {
    Driver driver = driverFor(window);
    std::string why;
    auto view = reachableTarget(driver, window, target, why);
    if (!view) return failed(why);
    // The climb starts at the view itself, so a target that is a cell is its own row. It ends in
    // null when no TableViewCell is at or above the target.
    std::shared_ptr<View> row = view;
    while (row && !std::dynamic_pointer_cast<TableViewCell>(row)) row = row->superview();
    if (!row) return failed("the " + target.describe() + " is not in a list row");
    try {
        driver.swipe(row, left ? testing::SwipeDirection::Left : testing::SwipeDirection::Right, 200,
                     kPanSeconds);
        return done(std::string("swiped the row of ") + brief(*view) +
                    (left ? " to the left" : " to the right"));
    } catch (const DriverError& e) {
        return failed(e.what());
    }
}

namespace {

// Null when nothing has the focus, and also when the focus is on something other than a text field
// or text view.
std::shared_ptr<View> editedField() {
    auto responder = Responder::currentFirstResponder();
    std::shared_ptr<View> field = std::dynamic_pointer_cast<TextField>(responder);
    if (!field) field = std::dynamic_pointer_cast<TextView>(responder);
    return field;
}

}  // namespace

ScreenResult typeText(Window& window, const std::string& text) {
    // The text goes to whatever has the focus; the script names no target for it.
    auto field = editedField();
    if (!field) return failed("no text field is being edited (tap one first)");
    Driver driver = driverFor(window);
    try {
        driver.type(field, text);
        return done("typed into " + brief(*field));
    } catch (const DriverError& e) {
        return failed(e.what());
    }
}

ScreenResult pressKey(Window& window, const std::string& key) {
    // Checked before the field, so a misspelt key is reported as such even when nothing is being
    // edited.
    if (key != "return" && key != "backspace" && key != "end")
        return failed("key needs return, backspace or end, not \"" + key + "\"");
    auto field = editedField();
    if (!field) return failed("no text field is being edited (tap one first)");
    if (key == "end") {
        // The caret to the end of the text, scrolled into view, as a drag of the caret takes it.
        auto textView = std::dynamic_pointer_cast<TextView>(field);
        if (!textView) return failed("end moves the caret of a text view, not of " + field->className());
        // The caret is counted in UTF-16 units, not in the bytes of the string: "首页" is 6 bytes
        // long but its end is at 2. A range of length 0 is a bare caret.
        const size_t length = utf16Length(textView->text());
        textView->setSelectedRange({length, 0});
        // Must follow the new selection, or it would scroll to the old caret.
        textView->scrollCaretToVisible();
        driverFor(window).runUntilIdle();
        return done("pressed end; the caret at " + std::to_string(length) + " of " + field->className());
    }
    if (auto textField = std::dynamic_pointer_cast<TextField>(field)) {
        key == "return" ? textField->pressReturn() : textField->deleteBackward();
    } else if (auto textView = std::dynamic_pointer_cast<TextView>(field)) {
        // A text view has no return action here, so return is a typed line break. The cast gives
        // both branches the type void, as the conditional needs.
        key == "return" ? static_cast<void>(textView->insertText("\n")) : textView->deleteBackward();
    }
    // The work the key started runs out first, so the message shows the field as it ended up.
    driverFor(window).runUntilIdle();
    return done("pressed " + key + "; now " + brief(*field));
}

ScreenResult scrollToRow(Window& window, long section, long row) {
    // Refused before the casts to size_t, which would turn -1 into a huge row number.
    if (section < 0 || row < 0) return failed("scroll needs a row number from 0");
    Driver driver = driverFor(window);
    const IndexPath path = indexPathForRow(static_cast<size_t>(row), static_cast<size_t>(section));
    const std::string where =
        "row " + std::to_string(row) + (section ? " of section " + std::to_string(section) : "");
    try {
        // The front-most visible list.
        const auto lists = driver.findAll(Query::type<ScrollView>("list"));
        // Goes from front to back. A plain scroll view fits neither cast and is passed over; the
        // first table or grid decides the outcome, even when it lacks the row and one behind it
        // has it.
        for (auto it = lists.rbegin(); it != lists.rend(); ++it) {
            if (auto table = std::dynamic_pointer_cast<TableView>(*it)) {
                // The section is tested first, so that the table is not asked for the rows of a
                // section it does not have.
                if (path.section >= table->numberOfSections() ||
                    path.row >= table->numberOfRowsInSection(path.section))
                    return failed("the list has no " + where);
                driver.scrollToRow(table, path);
                return done("scrolled the list to " + where);
            }
            if (auto grid = std::dynamic_pointer_cast<CollectionView>(*it)) {
                // The section counts for a grid too, though the messages name only the item.
                auto attributes = grid->layoutAttributesForItemAtIndexPath(path);
                if (!attributes) return failed("the grid has no item " + std::to_string(row));
                grid->scrollRectToVisible(attributes->frame, false);
                driver.runUntilIdle();
                return done("scrolled the grid to item " + std::to_string(row));
            }
        }
        return failed("no list on screen");
    } catch (const DriverError& e) {
        return failed(e.what());
    }
}

ScreenResult pressAlertAction(Window& window, const std::string& title) {
    Driver driver = driverFor(window);
    try {
        driver.pressAlertAction(title);
        return done("pressed \"" + title + "\"");
    } catch (const DriverError& e) {
        return failed(e.what());
    }
}

std::vector<std::string> visibleTexts(Window& window) {
    Driver driver = driverFor(window);
    auto views = driver.findAll(Query::textContaining(""));
    // Dropping views without a text here is also what allows the plain dereference of textOf
    // below.
    views.erase(std::remove_if(views.begin(), views.end(),
                               [](const auto& v) {
                                   auto t = Driver::textOf(*v);
                                   return !t || t->empty();
                               }),
                views.end());
    sortInReadingOrder(driver, views);
    std::vector<std::string> texts;
    for (auto& v : views) texts.push_back(*Driver::textOf(*v));
    return texts;
}

std::string dumpScreen(Window& window) {
    return driverFor(window).dumpWithState();
}

}  // namespace yzt
