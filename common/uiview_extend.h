#pragma once
// View categories: single borders, rounding and borders, adding and removing groups of views, views
// and cells from nibs, pictures from an address into image views and buttons, the launch window and
// two layer animations. The frame accessors (x, y, width, height, size, origin, centre) are the
// platform view's own.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/color.h"
#include "platform/image/image_loader.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view.h"
#include "platform/ui/window.h"

struct UIViewExtend {
    // A line of the colour and thickness along one edge — 0 top, 1 left, 2 bottom, 3 right — that
    // stays on that edge when the view changes size. Returns the line (none for another direction).
    static std::shared_ptr<platform::View> addSingleBorder_color_width(platform::View& view, int direction,
                                                                       const platform::Color& color,
                                                                       double width);
    // Corner radius (half the width when the value is 0 or less), clipping to the rounded bounds.
    static void setRadius(platform::View& view, double radius);
    static void setBorder_width(platform::View& view, const platform::Color& color, double width);
    static void debug_width(platform::View& view, const platform::Color& color, double width);
    static void addSubviewsWithArray(platform::View& view,
                                     const std::vector<std::shared_ptr<platform::View>>& views);
    // Removes each view from its superview, on the main queue.
    static void removeViews(std::vector<std::shared_ptr<platform::View>> views);
    // The view of the nib named like the class; none when there is no such nib.
    static std::shared_ptr<platform::View> viewFromXIB(const std::string& className);
};

struct UITableViewCellExtend {
    static constexpr const char* kCellIdentifier = "cellID";
    // A cell dequeued with "cellID", or a new one from the nib named like the cell's class.
    static std::shared_ptr<platform::TableViewCell> cellWithTableView(platform::TableView& tableView,
                                                                      const std::string& className);
};

struct UIImageViewSD {
    using Completed =
        std::function<void(platform::ImagePtr image, const std::optional<platform::Error>& error)>;
    // The placeholder, then the picture at the address through the image loader; nothing at all for
    // an absent address.
    static void imageWithUrlStr_phImage(platform::ImageView& view, const std::optional<std::string>& url,
                                        const std::string& placeholder);
    // Bytes received so far and the announced length (-1 when unknown).
    using Progress = std::function<void(int64_t received, int64_t expected)>;
    // The same, asking again for an address that failed before, at low priority, with the download's
    // progress and the result told.
    static void imageWithUrlStr_phImage_progressBlock_completedBlock(platform::ImageView& view,
                                                                     const std::optional<std::string>& url,
                                                                     const std::string& placeholder,
                                                                     Progress progress, Completed completed);
};

struct UIButtonSD {
    using Completed = UIImageViewSD::Completed;
    // The same for the button's image in the normal state.
    static void imageWithUrlStr_phImage(platform::Button& button, const std::optional<std::string>& url,
                                        const std::string& placeholder);
    // In the given state, with the result told.
    static void imageWithUrlStr_phImage_state_completedBlock(const std::shared_ptr<platform::Button>& button,
                                                             const std::optional<std::string>& url,
                                                             const std::string& placeholder, unsigned state,
                                                             Completed completed);
};

struct UIWindowLaunch {
    // A new window over the main screen: status bar shown in the light style, white background, key
    // and visible.
    static std::shared_ptr<platform::Window> appWindow();
};

struct CALayerAnim {
    // A key-frame rotation about z through `values` (radians), under the key "rotation".
    static void anim_shake_duration_repeatCount(platform::View& view, std::vector<double> values,
                                                double duration, double repeatCount);
    // Replaces the animation under "reversAnim" with a half turn (0 to π) about x (0), y (1) or z (2);
    // another direction only removes the earlier one.
    static void anim_revers_duration_isReverse_repeatCount_timingFuncName(platform::View& view, int direction,
                                                                          double duration, bool isReverse,
                                                                          double repeatCount,
                                                                          const std::string& timingFuncName);
};
