/*
 * Builds the row shown for a registration in the result list and lays it out in code. The reuse
 * identifier is fixed at construction, awakeFromNib then creates the subviews, and a setter for
 * each kind of record turns its model into three texts for the shared fill. The cell keeps the
 * index path of its last fill, and a tap on the detail control passes that path to the delegate.
 */
#include "crops/query_result_cell.h"

#include "platform/foundation/text.h"
#include "platform/ui/storyboard.h"
#include "service/wns_utils.h"

using namespace platform;

// The list dequeues with this same identifier; if the two differ, no earlier row is found for
// reuse.
QueryResultCell::QueryResultCell() : TableViewCell(TableViewCellStyle::Default, "companyCellId") {}

void QueryResultCell::awakeFromNib() {
    // The nib: the position badge on the left, three lines of text, the detail control on the right.
    index_ = View::create<Label>();
    companyName_ = View::create<Label>();
    regsiterId_ = View::create<Label>();
    component_ = View::create<Label>();
    detailControl_ = View::create<Button>();
    detailLable_ = View::create<Label>();
    detailLable_->setText("查看详情");
    detailLable_->setTextAlignment(TextAlignment::Center);
    detailLable_->setFont(Font::systemFont(14));
    // The label covers the whole button, so it must let touches through for the button to receive
    // them.
    detailLable_->setUserInteractionEnabled(false);
    detailControl_->addSubview(detailLable_);
    // shared_from_this needs a cell already owned by a shared_ptr, so this cannot move into the
    // constructor.
    detailControl_->addTarget(std::static_pointer_cast<QueryResultCell>(shared_from_this()),
                              ControlEvent::TouchUpInside, &QueryResultCell::detailClickEvent);
    for (const auto& view : std::initializer_list<std::shared_ptr<View>>{index_, companyName_, regsiterId_,
                                                                         component_, detailControl_})
        contentView()->addSubview(view);

    index_->setFont(Font::systemFont(15));
    index_->setTextColor(Color::white());
    index_->setBackgroundColor(WnsUtils::colorWithHexString("#46bc62"));
    index_->setTextAlignment(TextAlignment::Center);
    index_->setCornerRadius(2);
    index_->setClipsToBounds(true);
    companyName_->setFont(Font::systemFont(15));
    regsiterId_->setFont(Font::systemFont(14));
    regsiterId_->setTextColor(Color::lightGray());
    component_->setFont(Font::systemFont(14));
    component_->setTextColor(Color::lightGray());
    detailLable_->setTextColor(WnsUtils::colorWithHexString("#46bc62"));
}

void QueryResultCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    // A layout pass before awakeFromNib finds no subviews; index_ stands in for all of them.
    if (!index_) return;
    const double w = contentView()->width();
    // Keeps 50 points for the badge and 90 for the detail control: a width of 320 leaves 180 for
    // text, and below 140 the clamp stops it turning negative.
    const double textWidth = std::max(0.0, w - 50 - 90);
    index_->setFrame(Rect(15, 12, 26, 20));
    companyName_->setFrame(Rect(50, 10, textWidth, 24));
    regsiterId_->setFrame(Rect(50, 36, textWidth, 20));
    component_->setFrame(Rect(50, 58, textWidth, 20));
    detailControl_->setFrame(Rect(w - 85, 30, 75, 30));
    detailLable_->setFrame(detailControl_->bounds());
}

void QueryResultCell::detailClickEvent() {
    if (auto delegate = delegate_.lock()) delegate->showDetailViewWithIndexPath(indexpath_);
}

void QueryResultCell::fill(const std::string& company, const std::string& number, const std::string& product,
                           const IndexPath& indexPath) {
    // Rows count from zero, so row 0 reads "01" and row 99 reads "100"; two digits are the
    // minimum.
    index_->setText(formatString("%02ld", {static_cast<long>(indexPath.row + 1)}));
    // Replaced on each fill, or a reused cell would report the row it showed before.
    indexpath_ = indexPath;
    companyName_->setText(company);
    regsiterId_->setText(number);
    component_->setText(product);
}

void QueryResultCell::setPesticidePropertiesWithModel_withIndex(const QueryPesticideResultModel& model,
                                                                const IndexPath& indexPath) {
    fill(model.companyname, formatString("登记证号:%@", {model.registerId}),
         formatString("%@%@", {model.mainContent, model.productionname}), indexPath);
}

void QueryResultCell::setFeiliaoPropertiesWithModel_withIndex(const QueryFeiliaoResultModel& model,
                                                              const IndexPath& indexPath) {
    fill(model.companyname, formatString("登记证号:%@", {model.registerId}), model.productionname, indexPath);
}

void QueryResultCell::setSeedPropertiesWithModel_withIndex(const QuerySeedResultModel& model,
                                                           const IndexPath& indexPath) {
    fill(model.entName, formatString("审定证号:%@", {model.auditNo}), model.breedName, indexPath);
}

void registerQueryResultCellNib() {
    // Each new cell must run awakeFromNib, since fill writes to the labels without checking them.
    Nib::registerView(QueryResultCell::kNibName, [] {
        auto cell = View::create<QueryResultCell>();
        cell->awakeFromNib();
        return cell;
    });
}
