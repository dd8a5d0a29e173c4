#pragma once
// The UI test driver: puts a controller in a window of a chosen screen size, finds views the way a
// person sees them, acts on them like a finger and a keyboard, and reads back what is shown.
//
//   auto ui = platform::testing::Driver::launch(ViewControllerBase::create<LoginViewController>(), {320,
//   568}); ui.type(Query::text("请输入手机号"), "13800000000");      // a field found by its placeholder
//   ui.tap(Query::text("登录"));                              // a button found by its title
//   ui.pressAlertAction("确定");
//   EXPECT_EQ(ui.texts(), (std::vector<std::string>{…}));
//   EXPECT_EQ(ui.dump(), "Window (0,0,320,568)\n  …");
//
// Finding looks only at visible views: not hidden, alpha above 0.01 (themselves and every ancestor),
// and with some part inside the window and inside every ancestor that clips. A text query matches a
// label's text, a button's current title, a text field's text or (while it is empty) its placeholder,
// and a text view's text; a button's own title label is not counted apart from the button.
//
// Errors (no such view, several where one was expected, nothing to act on) throw DriverError with a
// message that names the query and the candidates.
//
// Tapping touches the window at the middle of the view's visible part, so the view (or the control,
// the gesture recogniser, the table or collection row it is in) reacts as to a finger. When something
// unrelated lies on top there, the tap is delivered to the view directly instead, in this order: a
// control gets TouchDown and TouchUpInside; else the tap recogniser of the view or its nearest ancestor
// with one recognises; else the table or collection row containing the view is tapped.
//
// After every action the driver runs the main loop until the app is done (settle(): posted work,
// layout, the global queue, and the replies that repliesAnsweredCheck() says are still to come);
// timers in the future wait for advance(). An app not done that made no progress for
// kSettleLimitSeconds (settle_loop.h) is an error (DriverError naming what kept it busy), so no test
// goes on as if it were.

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/foundation/index_path.h"
#include "platform/ui/collection_view.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view.h"
#include "platform/ui/view_controller.h"
#include "platform/ui/window.h"

namespace platform::testing {

class DriverError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// What to look for.
class Query {
  public:
    static Query text(std::string text);
    static Query textContaining(std::string part);
    static Query tag(int tag);
    // The view's className() ("Button", "VKArticleTextCell").
    static Query className(std::string name);
    static Query accessibilityId(std::string id);
    // Views of a C++ type (derived classes too).
    template <class T>
    static Query type(std::string name) {
        return Query(std::move(name), [](const View& v) { return dynamic_cast<const T*>(&v) != nullptr; });
    }
    // Only views inside `root` (itself included).
    Query within(std::shared_ptr<View> root) const;

    bool matches(View& view) const;
    const std::string& description() const { return description_; }
    const std::shared_ptr<View>& root() const { return root_; }

  private:
    Query(std::string description, std::function<bool(View&)> match)
        : description_(std::move(description)), match_(std::move(match)) {}
    std::string description_;
    std::function<bool(View&)> match_;
    std::shared_ptr<View> root_;
};

enum class SwipeDirection { Left, Right, Up, Down };

// How type() enters text.
enum class TypeMode {
    PerCharacter,  // one key press a character: should-change asked and editing-changed sent for each
    Whole,         // one insertion of the whole text (a paste): asked and sent once
};

class Driver {
  public:
    // Sets the main screen's size, makes a window over it with `root` as its root controller, makes it
    // key and visible, and runs the loop until idle.
    static Driver launch(std::shared_ptr<ViewControllerBase> root, Size screenSize = Size(375, 667));
    // Drives a window that already exists.
    explicit Driver(std::shared_ptr<Window> window);

    const std::shared_ptr<Window>& window() const { return window_; }
    // The controller on top: the root, then down through navigation stacks, selected tabs and
    // presented controllers.
    std::shared_ptr<ViewControllerBase> topViewController() const;

    // --- finding ---
    std::vector<std::shared_ptr<View>> findAll(const Query& query);
    // Exactly one, else DriverError.
    std::shared_ptr<View> find(const Query& query);
    template <class T>
    std::shared_ptr<T> find(const Query& query) {
        auto view = find(query);
        auto typed = std::dynamic_pointer_cast<T>(view);
        if (!typed)
            throw DriverError(query.description() + ": found a " + view->className() +
                              ", not the type asked for");
        return typed;
    }
    bool exists(const Query& query) { return !findAll(query).empty(); }
    // Whether the view is visible in the sense above.
    bool isVisible(const View& view) const;
    // The part of the view that shows, in window coordinates (empty when none).
    Rect visibleRect(const View& view) const;

    // --- acting ---
    void tap(const Query& query) { tap(find(query)); }
    void tap(const std::shared_ptr<View>& view);
    // Focuses a text field or text view (as a tap would) and types into it.
    void type(const Query& query, const std::string& text, TypeMode mode = TypeMode::PerCharacter);
    void type(const std::shared_ptr<View>& field, const std::string& text,
              TypeMode mode = TypeMode::PerCharacter);
    // The return key of the focused field (or the given one).
    void pressReturn(const Query& query);
    // A finger moving `distance` points from the middle of the view in the direction, in `steps`
    // moves; with `seconds` > 0 the clock moves on between them, which gives the swipe a speed.
    void swipe(const Query& query, SwipeDirection direction, double distance = 200, double seconds = 0);
    void swipe(const std::shared_ptr<View>& view, SwipeDirection direction, double distance = 200,
               double seconds = 0);
    // A finger from one window point to another.
    void pan(Point from, Point to, int steps = 8, double seconds = 0);
    // Scrolls the table so the row shows (in the middle when it can), or throws for a row that
    // doesn't exist; returns its cell.
    std::shared_ptr<TableViewCell> scrollToRow(const std::shared_ptr<TableView>& table,
                                               const IndexPath& indexPath);
    // scrollToRow, then taps the row's cell.
    void selectRow(const std::shared_ptr<TableView>& table, const IndexPath& indexPath);
    // The same for the items of a collection view.
    void selectItem(const std::shared_ptr<CollectionView>& collection, const IndexPath& indexPath);
    // Presses the action (or button) of that title of the alert or action sheet on top: a presented
    // AlertController, else a shown AlertView.
    void pressAlertAction(const std::string& title);

    // --- time ---
    // Runs the main loop until the app is done for now (settle()), giving up when it made no progress
    // for kSettleLimitSeconds (or the limit set) of real time or its work never stops; throws
    // DriverError naming what kept it busy when it is not done then.
    void runUntilIdle();
    static constexpr double kSettleLimitSeconds = 10;
    // Another limit for this driver's settling (a test of what happens at the limit).
    void setSettleLimit(double seconds) { settleLimitSeconds_ = seconds; }
    // Time passes on the manual clock: settles (as runUntilIdle) at each timer that falls due on the
    // way and at the end (advanceSettled), so work that never stops is bounded there too.
    void advance(double seconds);

    // --- reading ---
    // One line a visible view, indented two spaces a level: class, frame in its superview, then what
    // the view describes (text in quotes, image names in brackets) and "hidden" for a hidden view (whose
    // subviews are left out). Views outside the window or a clipping ancestor are left out.
    std::string dump(const std::shared_ptr<View>& root = nullptr);
    // The same, each line also naming what differs from a new view's state: "tag=N", "selected",
    // "highlighted" (controls and cells), "disabled" and "busy" (controls).
    std::string dumpWithState(const std::shared_ptr<View>& root = nullptr);
    // Every visible text, in tree order (depth first, subviews back to front).
    std::vector<std::string> texts(const std::shared_ptr<View>& root = nullptr);
    // The visible text of one view (label text, button title, field text or placeholder, text view
    // text); none for other views.
    static std::optional<std::string> textOf(View& view);

  private:
    void collect(const std::shared_ptr<View>& view, const Query& query,
                 std::vector<std::shared_ptr<View>>& out);
    void deliverDirectly(const std::shared_ptr<View>& view);
    void dumpView(const std::shared_ptr<View>& view, int depth, std::string& out, bool withState);
    void collectTexts(const std::shared_ptr<View>& view, std::vector<std::string>& out);
    std::shared_ptr<View> requireVisible(const std::shared_ptr<View>& view, const std::string& action);

    std::shared_ptr<Window> window_;
    double settleLimitSeconds_ = kSettleLimitSeconds;
};

}  // namespace platform::testing
