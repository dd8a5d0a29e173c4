/*
 * Shows a title over one grey line and works out the row's height from the title. Both model
 * setters go through fill, which makes the labels on first use and asks for a layout;
 * layoutContentForWidth then places the labels and returns the height. A missing text is written
 * as an empty one, so a reused cell keeps no words of its previous row.
 */
#include "questions/emergency_plain_row_cell.h"

#include "service/store_entities.h"
#include "service/wns_utils.h"

using namespace platform;

namespace {
constexpr double kMargin = 12;
std::string orEmpty(const std::optional<std::string>& s) { return s.value_or(std::string()); }
}  // namespace

EmergencyPlainRowCell::EmergencyPlainRowCell(std::string reuseIdentifier)
    : TableViewCell(TableViewCellStyle::Default, std::move(reuseIdentifier)) {}

void EmergencyPlainRowCell::build() {
    // Filling and measuring both call this, in either order; the labels are made once.
    if (titleLabel_) return;
    titleLabel_ = View::create<Label>();
    titleLabel_->setFont(Font::systemFont(15));
    titleLabel_->setTextColor(WnsUtils::colorWithHexString("333333"));
    titleLabel_->setNumberOfLines(3);
    detailLabel_ = View::create<Label>();
    detailLabel_->setFont(Font::systemFont(12));
    detailLabel_->setTextColor(WnsUtils::colorWithHexString("999999"));
    contentView()->addSubview(titleLabel_);
    contentView()->addSubview(detailLabel_);
}

void EmergencyPlainRowCell::fill(const std::optional<std::string>& title, const std::optional<std::string>& detail) {
    build();
    titleLabel_->setText(orEmpty(title));
    detailLabel_->setText(orEmpty(detail));
    setNeedsLayout();
}

void EmergencyPlainRowCell::setCellInfoWithModel(const std::shared_ptr<ListModel>& model) {
    if (!model) return fill({}, {});
    fill(model->text1(), orEmpty(model->name1()) + "  " + orEmpty(model->timeText1()));
}

void EmergencyPlainRowCell::setArticleCellInfoWithModel(const std::shared_ptr<ArticleModel>& model) {
    if (!model) return fill({}, {});
    // An article without a title shows its name instead, which then stands in both lines.
    const auto title = model->textTitle() && !model->textTitle()->empty() ? model->textTitle() : model->name();
    fill(title, orEmpty(model->name()) + "  " + orEmpty(model->timeText()));
}

std::optional<double> EmergencyPlainRowCell::layoutContentForWidth(double width) {
    build();
    const double textWidth = width - 2 * kMargin;
    const Size title = titleLabel_->sizeThatFits(Size(textWidth, 0));
    titleLabel_->setFrame(Rect(kMargin, kMargin, textWidth, title.height));
    // A title 18 points high puts the grey line at 12 + 18 + 6 = 36 and makes the row 36 + 16 + 12
    // = 64.
    const double detailTop = kMargin + title.height + 6;
    detailLabel_->setFrame(Rect(kMargin, detailTop, textWidth, 16));
    return detailTop + 16 + kMargin;
}
