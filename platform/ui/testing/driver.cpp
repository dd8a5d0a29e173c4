/*
 * Drives an app's window from a test: it finds views by query, acts on them with touches, text or
 * direct calls, and reads back what is shown. A lookup lays the window out first, then walks the
 * view tree and keeps the views that match and have a visible part. Actions check that their
 * target is visible, perform the input and then settle the app, so the next lookup sees the
 * result. What can't be done is thrown as a DriverError whose message describes the views
 * involved. The window is the state that these steps share.
 */
#include "platform/ui/testing/driver.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/foundation/run_loop.h"
#include "platform/foundation/testing/settle_loop.h"
#include "platform/ui/alert_controller.h"
#include "platform/ui/busy.h"
#include "platform/ui/button.h"
#include "platform/ui/collection_view_cell.h"
#include "platform/ui/control.h"
#include "platform/ui/gesture.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/tab_bar_controller.h"
#include "platform/ui/table_view_cell.h"
#include "platform/ui/testing/settle.h"
#include "platform/ui/text_field.h"
#include "platform/ui/text_view.h"

namespace platform::testing {

namespace {

std::string inQuotes(const std::string& s) {
    return "\"" + s + "\"";
}

// Values within 1e-9 of zero print as 0, so rounding noise and negative zero don't show up in
// dumps. Otherwise %g gives six significant digits without trailing zeros: 44.0 becomes 44 and
// 33.333333 becomes 33.3333.
std::string number(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", std::fabs(v) < 1e-9 ? 0.0 : v);
    return buf;
}

std::string frameText(const Rect& r) {
    return "(" + number(r.minX()) + "," + number(r.minY()) + "," + number(r.width()) + "," +
           number(r.height()) + ")";
}

// A label that only draws its button's title.
bool isButtonTitleLabel(View& view) {
    auto button = std::dynamic_pointer_cast<Button>(view.superview());
    return button && button->titleLabel().get() == &view;
}

// Gives the frame in window coordinates, unlike dumpView(), which prints it relative to the
// superview.
std::string brief(View& view) {
    std::string out = view.className() + " " + frameText(view.convertRectTo(view.bounds(), nullptr));
    std::string d = view.describe();
    if (!d.empty()) out += " " + d;
    return out;
}

}  // namespace

// --- queries ---

Query Query::text(std::string text) {
    // The description is built before the lambda's capture moves the text away; the other string
    // queries keep the same order.
    std::string description = "text " + inQuotes(text);
    return Query(description, [text = std::move(text)](View& v) {
        auto t = Driver::textOf(v);
        return t && *t == text;
    });
}

Query Query::textContaining(std::string part) {
    std::string description = "text containing " + inQuotes(part);
    return Query(description, [part = std::move(part)](View& v) {
        auto t = Driver::textOf(v);
        // An empty part is found in any string, so it matches each view that has a text at all.
        return t && t->find(part) != std::string::npos;
    });
}

Query Query::tag(int tag) {
    return Query("tag " + std::to_string(tag), [tag](View& v) { return v.tag() == tag; });
}

Query Query::className(std::string name) {
    std::string description = "class " + name;
    return Query(description, [name = std::move(name)](View& v) { return v.className() == name; });
}

Query Query::accessibilityId(std::string id) {
    std::string description = "accessibility id " + inQuotes(id);
    return Query(description, [id = std::move(id)](View& v) { return v.accessibilityIdentifier() == id; });
}

// Works on a copy, so one query can be narrowed to several roots. The root's class name is read
// before the pointer is moved.
Query Query::within(std::shared_ptr<View> root) const {
    Query q = *this;
    q.description_ += " in " + (root ? root->className() : std::string("nothing"));
    q.root_ = std::move(root);
    return q;
}

bool Query::matches(View& view) const {
    // A button already reports its title as its text. If its title label matched too, find() would
    // see two views for one button and throw.
    if (isButtonTitleLabel(view)) return false;
    return match_ && match_(view);
}

// --- driver ---

Driver Driver::launch(std::shared_ptr<ViewControllerBase> root, Size screenSize) {
    // The screen size is set before the window and its controllers exist, so code that reads it
    // while they are built gets the test's size.
    Screen::setSize(screenSize);
    auto window = std::make_shared<Window>(Rect(Point(), screenSize));
    window->setRootViewController(std::move(root));
    window->makeKeyAndVisible();
    Driver driver(window);
    driver.runUntilIdle();
    return driver;
}

Driver::Driver(std::shared_ptr<Window> window) : window_(std::move(window)) {
    if (!window_) throw DriverError("the driver needs a window");
}

std::shared_ptr<ViewControllerBase> Driver::topViewController() const {
    auto vc = window_->rootViewController();
    while (vc) {
        // A presented controller covers its presenter, so it is followed before any container's
        // child. With a tab bar holding a navigation controller whose top screen presents an
        // alert, the walk goes tab bar, navigation, screen, alert. An empty container ends the
        // walk and is itself the result; without a root the result is null.
        if (auto presented = vc->presentedViewController()) {
            vc = presented;
        } else if (auto nav = std::dynamic_pointer_cast<NavigationController>(vc);
                   nav && nav->topViewController()) {
            vc = nav->topViewController();
        } else if (auto tabs = std::dynamic_pointer_cast<TabBarController>(vc);
                   tabs && tabs->selectedViewController()) {
            vc = tabs->selectedViewController();
        } else {
            break;
        }
    }
    return vc;
}

void Driver::runUntilIdle() {
    // A test must not go on as if the app were done: what it looks at next would be a guess.
    const Settled settled = settle(window_.get(), repliesAnsweredCheck(), settleLimitSeconds_);
    if (!settled) throw DriverError("the app was not done at the settling's limit: " + settled.busy);
}

void Driver::advance(double seconds) {
    // Time passes as the runner's `wait` passes it: a settling, bounded as runUntilIdle's is, at each
    // timer that falls due on the way and at the end.
    const Settled settled = advanceSettled(seconds, [this](bool waitForReplies, bool) {
        return settle(window_.get(), waitForReplies ? repliesAnsweredCheck() : std::function<bool()>(),
                      settleLimitSeconds_);
    });
    if (!settled) throw DriverError("the app was not done at the settling's limit: " + settled.busy);
}

// --- visibility ---

Rect Driver::visibleRect(const View& view) const {
    if (!view.isVisibleInTree()) return Rect();
    // A view in another window is not visible to this driver, whatever its own window shows.
    if (view.window().get() != window_.get()) return Rect();
    Rect r = view.convertRectTo(view.bounds(), nullptr);
    for (auto v = view.superview(); v; v = v->superview())
        if (v->clipsToBounds()) {
            r = r.intersection(v->convertRectTo(v->bounds(), nullptr));
            if (r.isEmpty()) return Rect();
        }
    r = r.intersection(window_->bounds());
    return r.isEmpty() ? Rect() : r;
}

bool Driver::isVisible(const View& view) const {
    return !visibleRect(view).isEmpty();
}

// An empty text field answers with its placeholder, so a text query can find it by that; once
// filled, it answers with its displayed text. Views of other kinds have no text, which differs
// from having an empty one.
std::optional<std::string> Driver::textOf(View& view) {
    if (auto label = dynamic_cast<Label*>(&view)) return label->text();
    if (auto button = dynamic_cast<Button*>(&view)) return button->currentTitle();
    if (auto field = dynamic_cast<TextField*>(&view))
        return field->text().empty() ? field->placeholder() : field->displayedText();
    if (auto textView = dynamic_cast<TextView*>(&view)) return textView->text();
    return std::nullopt;
}

// --- finding ---

void Driver::collect(const std::shared_ptr<View>& view, const Query& query,
                     std::vector<std::shared_ptr<View>>& out) {
    // Hidden or nearly transparent views take their whole subtree with them.
    if (view->isHidden() || view->alpha() <= 0.01) return;
    if (query.matches(*view) && isVisible(*view)) out.push_back(view);
    // The walk goes on below a view that has no visible part, because a subview may reach outside
    // a parent that doesn't clip. It runs over a copy of the list, which holds the subviews and
    // stays valid if the view's own list changes.
    for (auto& sub : std::vector<std::shared_ptr<View>>(view->subviews())) collect(sub, query, out);
}

std::vector<std::shared_ptr<View>> Driver::findAll(const Query& query) {
    // Frames may be stale after a change, and both visibility and the tap point are computed from
    // them.
    window_->layoutIfNeeded();
    std::vector<std::shared_ptr<View>> out;
    collect(query.root() ? query.root() : std::static_pointer_cast<View>(window_), query, out);
    return out;
}

std::shared_ptr<View> Driver::find(const Query& query) {
    auto all = findAll(query);
    // More than one match is an error too, so a test can't act on an arbitrary one of several
    // views. The messages list up to 20 texts on show, or the matching views, to help narrow the
    // query.
    if (all.size() == 1) return all.front();
    if (all.empty()) {
        std::string message = "no visible view with " + query.description();
        auto shown = texts();
        if (!shown.empty()) {
            message += "; texts shown:";
            for (size_t i = 0; i < shown.size() && i < 20; ++i) message += " " + inQuotes(shown[i]);
        }
        throw DriverError(message);
    }
    std::string message =
        std::to_string(all.size()) + " visible views with " + query.description() + ", expected one:";
    for (auto& v : all) message += "\n  " + brief(*v);
    throw DriverError(message);
}

std::shared_ptr<View> Driver::requireVisible(const std::shared_ptr<View>& view, const std::string& action) {
    if (!view) throw DriverError("cannot " + action + ": no view");
    if (!isVisible(*view)) throw DriverError("cannot " + action + " " + brief(*view) + ": it is not visible");
    return view;
}

// --- acting ---

void Driver::tap(const std::shared_ptr<View>& view) {
    window_->layoutIfNeeded();
    requireVisible(view, "tap");
    Rect r = visibleRect(*view);
    // The touch goes to the middle of the visible part, not of the whole view: a button from x 0
    // to 100 that is clipped at 60 is tapped at x 30.
    Point p(r.midX(), r.midY());
    auto hit = window_->hitTest(p);
    // A hit inside the view counts, and so does one on an ancestor: a label that takes no touches
    // lets its row be hit instead, as a finger would. A hit elsewhere means something covers the
    // point, and the tap is then delivered without hit testing.
    bool reaches = hit && (hit->isDescendantOf(view.get()) || view->isDescendantOf(hit.get()));
    if (reaches)
        window_->tap(p);
    else
        deliverDirectly(view);
    runUntilIdle();
}

void Driver::deliverDirectly(const std::shared_ptr<View>& view) {
    // Walks from the view up to the root and gives the tap to the first taker. At each level a
    // control comes before tap recognisers, and those before a table or collection cell.
    for (auto v = view; v; v = v->superview()) {
        if (auto control = std::dynamic_pointer_cast<Control>(v)) {
            // A disabled control ends the walk with an error; going on would give its tap to the
            // row or view behind it.
            if (!control->isEnabled())
                throw DriverError("cannot tap " + brief(*view) + ": its control is disabled");
            // A busy control takes the tap and does nothing, as a finger on it would find.
            if (isBusy(*control)) return;
            control->sendActionsForControlEvents(ControlEvent::TouchDown);
            control->sendActionsForControlEvents(ControlEvent::TouchUpInside);
            return;
        }
        for (auto& r : v->gestureRecognizers()) {
            auto tapRecognizer = std::dynamic_pointer_cast<TapGestureRecognizer>(r);
            // One call stands for one tap, so recognisers that need more taps are passed over, as
            // are disabled ones.
            if (!tapRecognizer || !tapRecognizer->isEnabled() || tapRecognizer->numberOfTapsRequired() != 1)
                continue;
            Rect rect = visibleRect(*view);
            Touch touch;
            // Previous and current location are the same and the touch ends where it began, so the
            // recogniser sees no movement.
            touch.windowLocation = touch.previousLocation = Point(rect.midX(), rect.midY());
            touch.timestamp = RunLoop::main().uptime();
            touch.view = view;
            // Reset before, so that no state of an earlier gesture spoils this tap, and after, so
            // that this one leaves none behind.
            tapRecognizer->reset();
            tapRecognizer->touchesBegan(touch);
            tapRecognizer->touchesEnded(touch);
            tapRecognizer->reset();
            return;
        }
        if (auto cell = std::dynamic_pointer_cast<TableViewCell>(v)) {
            auto table = cell->tableView();
            auto path = table ? table->indexPathForCell(*cell) : std::nullopt;
            // A cell that has no table or no row there doesn't take the tap; the walk goes on to
            // its superviews.
            if (path) {
                table->tapRowAtIndexPath(*path);
                return;
            }
        }
        if (auto cell = std::dynamic_pointer_cast<CollectionViewCell>(v)) {
            auto collection = cell->collectionView();
            auto path = collection ? collection->indexPathForCell(*cell) : std::nullopt;
            if (path) {
                collection->tapItemAtIndexPath(*path);
                return;
            }
        }
    }
    throw DriverError("cannot tap " + brief(*view) +
                      ": something else lies on top and nothing takes the tap");
}

void Driver::type(const Query& query, const std::string& text, TypeMode mode) {
    type(find(query), text, mode);
}

void Driver::type(const std::shared_ptr<View>& view, const std::string& text, TypeMode mode) {
    requireVisible(view, "type into");
    if (auto field = std::dynamic_pointer_cast<TextField>(view)) {
        // Focus is asked for only if the field lacks it, so typing twice in a row doesn't start
        // editing anew. A field that refuses focus gets no text.
        if (!field->isFirstResponder() && !field->becomeFirstResponder())
            throw DriverError("cannot type into " + brief(*view) + ": it does not take the focus");
        if (mode == TypeMode::PerCharacter)
            field->typeText(text);
        else
            field->insertText(text);
    } else if (auto textView = std::dynamic_pointer_cast<TextView>(view)) {
        if (!textView->isFirstResponder() && !textView->becomeFirstResponder())
            throw DriverError("cannot type into " + brief(*view) + ": it does not take the focus");
        if (mode == TypeMode::PerCharacter)
            textView->typeText(text);
        else
            textView->insertText(text);
    } else {
        throw DriverError("cannot type into " + brief(*view) + ": not a text field or text view");
    }
    runUntilIdle();
}

void Driver::pressReturn(const Query& query) {
    auto field = find<TextField>(query);
    field->pressReturn();
    runUntilIdle();
}

void Driver::swipe(const Query& query, SwipeDirection direction, double distance, double seconds) {
    swipe(find(query), direction, distance, seconds);
}

void Driver::swipe(const std::shared_ptr<View>& view, SwipeDirection direction, double distance,
                   double seconds) {
    window_->layoutIfNeeded();
    requireVisible(view, "swipe");
    Rect r = visibleRect(*view);
    // The swipe starts at the middle of the visible part, and the direction is that of the finger:
    // Left by 100 from (160,240) ends at (60,240). The end may lie outside the view.
    Point from(r.midX(), r.midY());
    Point delta;
    switch (direction) {
        case SwipeDirection::Left:
            delta = Point(-distance, 0);
            break;
        case SwipeDirection::Right:
            delta = Point(distance, 0);
            break;
        case SwipeDirection::Up:
            delta = Point(0, -distance);
            break;
        case SwipeDirection::Down:
            delta = Point(0, distance);
            break;
    }
    pan(from, from + delta, 8, seconds);
}

// Moves the finger in equal steps: from x 0 to 100 in 4 steps it passes 25, 50, 75 and 100, so the
// last move is already at the end point before the touch is lifted. Fewer than one step counts as
// one, which also avoids a division by zero.
void Driver::pan(Point from, Point to, int steps, double seconds) {
    steps = std::max(1, steps);
    window_->touchDown(from);
    for (int i = 1; i <= steps; ++i) {
        // Time passes before each move, with the finger still down, and the app settles on the
        // way: 0.4 seconds over 4 steps gives 0.1 each. With 0 seconds the moves follow one
        // another without a wait.
        if (seconds > 0) advance(seconds / steps);
        double f = static_cast<double>(i) / steps;
        window_->touchMove(Point(from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f));
    }
    window_->touchUp(to);
    runUntilIdle();
}

std::shared_ptr<TableViewCell> Driver::scrollToRow(const std::shared_ptr<TableView>& table,
                                                   const IndexPath& path) {
    requireVisible(table, "scroll");
    // The section is checked first, so the row count is asked just for a section that exists.
    if (path.section >= table->numberOfSections() || path.row >= table->numberOfRowsInSection(path.section))
        throw DriverError("the table has no row [" + std::to_string(path.section) + "," +
                          std::to_string(path.row) + "]");
    // Scrolls to the middle without animation, then settles, so that the table can load the row's
    // cell before it is looked up.
    table->scrollToRowAtIndexPath(path, TableViewScrollPosition::Middle, false);
    runUntilIdle();
    auto cell = table->cellForRowAtIndexPath(path);
    if (!cell) throw DriverError("the table made no cell for its row");
    return cell;
}

void Driver::selectRow(const std::shared_ptr<TableView>& table, const IndexPath& path) {
    // Goes through a real tap on the cell, so whatever lies at its middle may take the touch, as
    // it would from a finger.
    tap(scrollToRow(table, path));
}

void Driver::selectItem(const std::shared_ptr<CollectionView>& collection, const IndexPath& path) {
    requireVisible(collection, "select in");
    // Layout attributes are used because they give the item's frame before it has a cell; none
    // means that there is no such item. Scrolling that frame into view and settling lets the cell
    // be made.
    auto attributes = collection->layoutAttributesForItemAtIndexPath(path);
    if (!attributes)
        throw DriverError("the collection has no item [" + std::to_string(path.section) + "," +
                          std::to_string(path.row) + "]");
    collection->scrollRectToVisible(attributes->frame, false);
    runUntilIdle();
    auto cell = collection->cellForItemAtIndexPath(path);
    if (!cell) throw DriverError("the collection made no cell for its item");
    tap(cell);
}

void Driver::pressAlertAction(const std::string& title) {
    auto top = topViewController();
    // An alert controller is looked for first, at the top of the controller chain. An alert view
    // is not part of that chain and is searched for in the window's view tree instead.
    if (auto alert = std::dynamic_pointer_cast<AlertController>(top)) {
        auto action = alert->actionWithTitle(title);
        if (!action) {
            std::string message = "the alert has no action " + inQuotes(title) + "; it has:";
            for (auto& a : alert->actions()) message += " " + inQuotes(a->title());
            throw DriverError(message);
        }
        if (!action->isEnabled()) throw DriverError("the alert's action " + inQuotes(title) + " is disabled");
        action->press();
        runUntilIdle();
        return;
    }
    auto views = findAll(Query::type<AlertView>("alert view"));
    if (!views.empty()) {
        // Of several alert views the last one found is used: the walk follows subview order, in
        // which later siblings lie on top.
        auto alert = std::static_pointer_cast<AlertView>(views.back());
        if (!alert->pressButtonWithTitle(title))
            throw DriverError("the alert view has no button " + inQuotes(title));
        runUntilIdle();
        return;
    }
    throw DriverError("no alert is shown (the top controller is " +
                      (top ? top->className() : std::string("none")) + ")");
}

// --- reading ---

namespace {

// What differs from a new view's state, for the dump.
std::string stateText(View& view) {
    std::string out;
    if (view.tag() != 0) out += " tag=" + std::to_string(view.tag());
    bool selected = false, highlighted = false, enabled = true, busy = false;
    // The kinds are tried in turn, and only controls can be disabled or busy. A selected control
    // with tag 3 gives " tag=3 selected"; a view in its default state adds nothing to its line.
    if (auto* control = dynamic_cast<Control*>(&view)) {
        selected = control->isSelected();
        highlighted = control->isHighlighted();
        enabled = control->isEnabled();
        busy = isBusy(*control);
    } else if (auto* cell = dynamic_cast<TableViewCell*>(&view)) {
        selected = cell->isSelected();
        highlighted = cell->isHighlighted();
    } else if (auto* item = dynamic_cast<CollectionViewCell*>(&view)) {
        selected = item->isSelected();
        highlighted = item->isHighlighted();
    }
    if (selected) out += " selected";
    if (highlighted) out += " highlighted";
    if (!enabled) out += " disabled";
    if (busy) out += " busy";
    return out;
}

}  // namespace

void Driver::dumpView(const std::shared_ptr<View>& view, int depth, std::string& out, bool withState) {
    // Two spaces of indent for each level, so a view at depth 2 starts after four.
    std::string line =
        std::string(static_cast<size_t>(depth) * 2, ' ') + view->className() + " " + frameText(view->frame());
    std::string d = view->describe();
    if (!d.empty()) line += " " + d;
    if (withState) line += stateText(*view);
    // Where the view would show if nothing hid it: inside the window and every clipping ancestor.
    Rect r = view->convertRectTo(view->bounds(), nullptr);
    for (auto v = view->superview(); v && !r.isEmpty(); v = v->superview())
        if (v->clipsToBounds()) r = r.intersection(v->convertRectTo(v->bounds(), nullptr));
    // The root is printed even when it is off screen, so a dump of a given view isn't empty for
    // that reason.
    bool onScreen = depth == 0 || !r.intersection(window_->bounds()).isEmpty();
    if (view->isHidden() || view->alpha() <= 0.01) {
        // A hidden or transparent view gets one line naming its state and no children, as nothing
        // below it can show.
        if (onScreen) out += line + (view->isHidden() ? " hidden\n" : " transparent\n");
        return;
    }
    // The children are dumped into their own string first, because whether an off-screen view gets
    // a line depends on them; its line then keeps their indentation meaningful.
    std::string children;
    for (auto& sub : std::vector<std::shared_ptr<View>>(view->subviews()))
        if (!isButtonTitleLabel(*sub)) dumpView(sub, depth + 1, children, withState);
    // A view off screen still shows its subviews that are on it (nothing clips them).
    if (onScreen || !children.empty()) out += line + "\n" + children;
}

std::string Driver::dump(const std::shared_ptr<View>& root) {
    window_->layoutIfNeeded();
    std::string out;
    dumpView(root ? root : std::static_pointer_cast<View>(window_), 0, out, false);
    return out;
}

std::string Driver::dumpWithState(const std::shared_ptr<View>& root) {
    window_->layoutIfNeeded();
    std::string out;
    dumpView(root ? root : std::static_pointer_cast<View>(window_), 0, out, true);
    return out;
}

void Driver::collectTexts(const std::shared_ptr<View>& view, std::vector<std::string>& out) {
    if (view->isHidden() || view->alpha() <= 0.01) return;
    // Uses isVisible(), so unlike a dump this leaves out views without a visible part. Button
    // title labels are skipped, or each title would be listed twice.
    if (!isButtonTitleLabel(*view) && isVisible(*view)) {
        auto t = textOf(*view);
        // Empty texts are dropped, so a blank label leaves no entry. The order is that of the view
        // tree, not of positions on screen.
        if (t && !t->empty()) out.push_back(*t);
    }
    for (auto& sub : std::vector<std::shared_ptr<View>>(view->subviews())) collectTexts(sub, out);
}

std::vector<std::string> Driver::texts(const std::shared_ptr<View>& root) {
    window_->layoutIfNeeded();
    std::vector<std::string> out;
    collectTexts(root ? root : std::static_pointer_cast<View>(window_), out);
    return out;
}

}  // namespace platform::testing
