#pragma once
// What the four earning-article rows share: the line-spaced title and abstract, the three count
// lines (grey words, green value), the picture loads and the layout of their text block.

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/text/attributed_string.h"

class BringMoneyArticleModel;

namespace bringmoney {

// The characters from `location` on, for `length`, in #46BC62, and the first (location - 1) in
// #666666; the character between keeps the label's own colour.
platform::AttributedString attributeWithString(const std::string& text, size_t location, size_t length);

// The text with 5 points of line spacing over its whole length.
platform::AttributedString lineSpaced(const std::string& text);
// The abstract with every space and line break removed.
std::string abstractOf(const BringMoneyArticleModel& row);

// The three count texts of a row: forwards, total reads, own reads.
platform::AttributedString takeCountText(const BringMoneyArticleModel& row);
platform::AttributedString readCountText(const BringMoneyArticleModel& row);
platform::AttributedString myReadCountText(const BringMoneyArticleModel& row);

// Fills the three count labels of a row.
void fillCounts(platform::Label& take, platform::Label& read, platform::Label& myRead,
                const BringMoneyArticleModel& row);

// The cover addresses of a row (`photoStr` split on "*").
std::vector<std::string> photosOf(const BringMoneyArticleModel& row);
// A load that retries addresses that failed before, at low priority.
void loadPicture(platform::ImageView& view, const std::string& url);

// The rows' views: a two-line title, a grey abstract, a count label, a clipping picture.
std::shared_ptr<platform::Label> titleLabel();
std::shared_ptr<platform::Label> abstractLabel(int lines);
std::shared_ptr<platform::Label> countLabel();
std::shared_ptr<platform::ImageView> pictureView();

// Lays the three count labels side by side at `y` across `width` (12 from each side); returns
// the bottom of the row.
double layoutCounts(platform::Label& take, platform::Label& read, platform::Label& myRead, double y,
                    double width);
// Lays the pictures side by side at `y` across `width`, each 4:3; returns their bottom.
double layoutPictures(const std::vector<platform::ImageView*>& pictures, double y, double width);
// Places a label at (x, y), `width` wide and as tall as its text; returns its bottom.
double placeText(platform::Label& label, double x, double y, double width);

constexpr double kSide = 12;
constexpr double kGap = 8;

}  // namespace bringmoney
