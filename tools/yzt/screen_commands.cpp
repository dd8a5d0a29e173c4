#include "tools/yzt/screen_commands.h"

#include <sstream>

#include "platform/ui/collection_view.h"
#include "platform/ui/responder.h"
#include "platform/ui/table_view.h"
#include "platform/ui/testing/driver.h"
#include "platform/ui/text_field.h"
#include "platform/ui/text_view.h"

namespace yzt {

using namespace platform;
using platform::testing::Driver;
using platform::testing::DriverError;
using platform::testing::Query;

namespace {

ScreenResult done(std::string message) {
    return {true, std::move(message)};
}
ScreenResult failed(std::string message) {
    return {false, std::move(message)};
}

Driver driverFor(Window& window) {
    return Driver(std::static_pointer_cast<Window>(window.shared_from_this()));
}

std::string brief(View& view) {
    const std::string d = view.describe();
    return view.className() + (d.empty() ? "" : " " + d);
}

// A finger reaches the view when the touch at the middle of its visible part lands in it (or in the
// control or row around it).
bool reachable(Driver& driver, Window& window, View& view) {
    const Rect r = driver.visibleRect(view);
    if (r.isEmpty()) return false;
    auto hit = window.hitTest(r.center());
    return hit && (hit.get() == &view || hit->isDescendantOf(&view) || view.isDescendantOf(hit.get()));
}

}  // namespace

ScreenResult tapTarget(Window& window, const std::string& target) {
    if (target.empty()) return failed("tap needs a text, #TAG or @ID");
    std::optional<Query> query;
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
        query = Query::tag(tag);
        what = "view with tag " + target.substr(1);
    } else if (target.size() > 1 && target.front() == '@') {
        query = Query::accessibilityId(target.substr(1));
        what = "view with identifier \"" + target.substr(1) + "\"";
    } else {
        query = Query::text(target);
        what = "view showing \"" + target + "\"";
    }

    Driver driver = driverFor(window);
    try {
        const auto found = driver.findAll(*query);
        if (found.empty()) return failed("no " + what + " on screen");
        // Front-most first; a view under another (an alert over the screen) is out of a finger's reach.
        for (auto it = found.rbegin(); it != found.rend(); ++it) {
            if (!reachable(driver, window, **it)) continue;
            const std::string tapped = brief(**it);
            driver.tap(*it);
            return done("tapped " + tapped);
        }
        return failed("the " + what + " is covered or takes no touches");
    } catch (const DriverError& e) {
        return failed(e.what());
    }
}

ScreenResult typeText(Window& window, const std::string& text) {
    auto responder = Responder::currentFirstResponder();
    std::shared_ptr<View> field = std::dynamic_pointer_cast<TextField>(responder);
    if (!field) field = std::dynamic_pointer_cast<TextView>(responder);
    if (!field) return failed("no text field is being edited (tap one first)");
    Driver driver = driverFor(window);
    try {
        driver.type(field, text);
        return done("typed into " + brief(*field));
    } catch (const DriverError& e) {
        return failed(e.what());
    }
}

ScreenResult panBy(Window& window, double dx, double dy) {
    // A finger's move takes time: gestures read its speed.
    constexpr int kSteps = 10;
    constexpr double kSeconds = 0.16;
    Driver driver = driverFor(window);
    const Point from = window.bounds().center();
    driver.pan(from, Point(from.x + dx, from.y + dy), kSteps, kSeconds);
    std::ostringstream text;
    text << "panned by (" << dx << ", " << dy << ")";
    return done(text.str());
}

ScreenResult scrollToRow(Window& window, long row) {
    if (row < 0) return failed("scroll needs a row number from 0");
    Driver driver = driverFor(window);
    const IndexPath path = indexPathForRow(static_cast<size_t>(row), 0);
    try {
        // The front-most visible list.
        const auto lists = driver.findAll(Query::type<ScrollView>("list"));
        for (auto it = lists.rbegin(); it != lists.rend(); ++it) {
            if (auto table = std::dynamic_pointer_cast<TableView>(*it)) {
                if (table->numberOfSections() == 0 || path.row >= table->numberOfRowsInSection(0))
                    return failed("the list has no row " + std::to_string(row));
                driver.scrollToRow(table, path);
                return done("scrolled the list to row " + std::to_string(row));
            }
            if (auto grid = std::dynamic_pointer_cast<CollectionView>(*it)) {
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

std::string dumpScreen(Window& window) {
    return driverFor(window).dump();
}

}  // namespace yzt
