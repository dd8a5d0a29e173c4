/*
 * Builds a registration's labels, uses table and tab area, fills them from a model, and stacks
 * them by their measured heights. initWithFrame creates the view and its parts, and
 * setPropertiesWithModel_AndDataSouce then stores the rows and the tab texts, reloads the table
 * and asks for layout. layoutSubviews walks down from the title, each part starting from the
 * bottom of the one above, and ends by setting the scrollable height. A tab change swaps the text
 * of the bottom label and asks for layout again.
 */
#include "crops/pesticide_result_detail_view.h"

#include "crops/detail_view_layout.h"
#include "crops/hex_color.h"
#include "crops/pesticde_cell.h"
#include "platform/foundation/text.h"
#include "platform/ui/screen.h"
#include "platform/ui/storyboard.h"
#include "service/wns_utils.h"

using namespace platform;

namespace {

using crop_colors::hex;

// The date part of a "yyyy-MM-ddTHH:mm:ss" text: what stands before its first "T" (all of it
// without one).
std::string datePart(const std::string& text) {
    // Without a "T", find gives npos and substr keeps the whole text. "2020-01-05T00:00:00"
    // becomes "2020-01-05".
    return text.substr(0, text.find('T'));
}

}  // namespace

// The parts are built after create has returned, not in the constructor, because setUpAllSubViews
// hands out weak references to the view, and these need an owned object.
std::shared_ptr<PesticideResultDetailView> PesticideResultDetailView::initWithFrame(const Rect& frame) {
    auto view = View::create<PesticideResultDetailView>(frame);
    view->setShowsVerticalScrollIndicator(false);
    view->setBounces(false);
    view->setUpAllSubViews();
    return view;
}

// Filled on first use, so the header builder can ask for the titles at any time. The order is the
// column order, left to right.
const std::vector<std::string>& PesticideResultDetailView::titleArr() {
    if (titleArr_.empty()) titleArr_ = {"登记作物", "防止对象", "制剂药量", "使用方法"};
    return titleArr_;
}

// The label is already a subview when it is returned; adding it again is not needed. Callers keep
// the pointer to fill and place it later.
std::shared_ptr<Label> PesticideResultDetailView::creatLableWithLabel() {
    auto label = detailview::bodyLabel(Color::lightGray());
    addSubview(label);
    return label;
}

// No frames are set here: the parts get their places in layoutSubviews, once their texts can be
// measured.
void PesticideResultDetailView::setUpAllSubViews() {
    titleView_ = View::create<TitleView>();
    addSubview(titleView_);
    registerid_ = creatLableWithLabel();
    mainContent_ = creatLableWithLabel();
    content_ = creatLableWithLabel();
    dosageForm_ = creatLableWithLabel();
    toxicity_ = creatLableWithLabel();
    date_ = creatLableWithLabel();
    setUpTableView();
    spaceLine_ = View::create<Label>();
    spaceLine_->setBackgroundColor(hex("#EBEBF1"));
    addSubview(spaceLine_);
    zhu_ = creatLableWithLabel();
    // Replaces the light gray that creatLableWithLabel gives, so the remark's text stands in
    // black.
    zhu_->setTextColor(Color::black());
    setUpBottomView();
}

void PesticideResultDetailView::setUpTableView() {
    tableView_ = View::create<TableView>(Rect(), TableViewStyle::Plain);
    tableView_->setBounces(false);
    tableView_->setShowsVerticalScrollIndicator(false);
    tableView_->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    tableView_->setTableHeaderView(creatTableViewHeaderView());
    // The table gets weak references, so the view owning the table and the table calling the view
    // back do not keep each other alive.
    tableView_->setDataSource(weakAs<PesticideResultDetailView>());
    tableView_->setDelegate(weakAs<PesticideResultDetailView>());
    addSubview(tableView_);
}

// The height is made of an 8-point strip and 40-point titles below it, 48 in all, which is
// kTableHeaderHeight. Change the three together.
std::shared_ptr<View> PesticideResultDetailView::creatTableViewHeaderView() {
    const double W = Screen::width();
    auto header = View::create<View>(Rect(0, 0, W, kTableHeaderHeight));
    header->setBackgroundColor(hex("#46bc62"));
    auto strip = View::create<View>(Rect(0, 0, W, 8));
    strip->setBackgroundColor(hex("#EBEBF1"));
    header->addSubview(strip);
    // Four equal columns across the screen: at a width of 320 they start at 0, 80, 160 and 240.
    // The loop indexes titleArr without a check, so the list must hold at least four titles.
    for (size_t i = 0; i < 4; ++i) {
        auto title = View::create<Label>(Rect(static_cast<double>(i) * W / 4, 8, W / 4, 40));
        title->setText(titleArr()[i]);
        title->setTextAlignment(TextAlignment::Center);
        title->setTextColor(Color::white());
        title->setFont(Font::systemFont(15));
        header->addSubview(title);
    }
    return header;
}

void PesticideResultDetailView::setUpBottomView() {
    spaceView_ = View::create<View>();
    spaceView_->setBackgroundColor(hex("#EBEBF1"));
    addSubview(spaceView_);
    segmentControl_ =
        View::create<SegmentedControl>(std::vector<std::string>{"产品性能", "注意事项", "中毒急救"});
    segmentControl_->setTintColor(hex("#46bc62"));
    // The first tab is marked to match the performance text that
    // setPropertiesWithModel_AndDataSouce puts in the bottom label.
    segmentControl_->setSelectedSegmentIndex(0);
    segmentControl_->addTarget(weakAs<PesticideResultDetailView>(), ControlEvent::ValueChanged,
                               &PesticideResultDetailView::controlPressed);
    addSubview(segmentControl_);
    bottomLable_ = creatLableWithLabel();
}

// Widths come from the screen, not from the view's own frame. placeFit's result serves as the
// bottom of the label just placed, so the order of the calls is the order on the screen. The title
// ends at 50, so the first label starts at 65; if it is 20 high, the next one starts at 95.
void PesticideResultDetailView::layoutSubviews() {
    ScrollView::layoutSubviews();
    const double W = Screen::width();
    titleView_->setFrame(Rect(0, 0, W, 50));
    double y = detailview::placeFit(*registerid_, 20, titleView_->frame().maxY() + 15, W - 40);
    y = detailview::placeFit(*mainContent_, 20, y + 10, W - 40);
    y = detailview::placeFit(*content_, 20, y + 10, W - 40);
    y = detailview::placeFit(*dosageForm_, 20, y + 10, W - 40);
    y = detailview::placeFit(*toxicity_, 20, y + 10, W - 40);
    y = detailview::placeFit(*date_, 20, y + 10, W - 40);
    // The table's height comes from cellHeight_, not from asking the table, and the header is
    // added because cellHeight_ leaves it out.
    tableView_->setFrame(Rect(0, y, W, cellHeight_ + kTableHeaderHeight));
    spaceLine_->setFrame(Rect(0, tableView_->frame().maxY(), W, 1));
    y = detailview::placeFit(*zhu_, 20, spaceLine_->frame().maxY() + 10, W - 40, 8);
    spaceView_->setFrame(Rect(0, y + 10, W, 8));
    segmentControl_->setFrame(Rect(20, spaceView_->frame().maxY() + 10, W - 40, 40));
    y = detailview::placeFit(*bottomLable_, 20, segmentControl_->frame().maxY() + 10, W - 40);
    // Last, because the bottom label's height depends on the chosen tab's text, and the scrollable
    // height follows from it.
    setContentSize(Size(W, y + 10));
}

AttributedString PesticideResultDetailView::addAttributedStringWith_withContentText_withLength(
    const std::string& label, const std::string& content, size_t length) {
    return detailview::labelledLine(label, content, length);
}

// Each row pointer must be non-null, and its cellHeight must already be set, since it is read here
// and again for the row heights.
void PesticideResultDetailView::setPropertiesWithModel_AndDataSouce(
    const QueryPesticdeResultDetailModel& model,
    const std::vector<std::shared_ptr<QueryPesticdeResultDetailModel>>& rows) {
    dataSouce_ = rows;
    for (const auto& row : dataSouce_) {
        cellHeight_ += row->cellHeight;
        cellHeight_ += 15;
    }
    titleView_->setTitleName(model.companyname);
    // The number passed with each label counts its characters, colon and space included, not its
    // bytes: four characters, a colon and a space make 6 here, and the shorter labels below give 4
    // and 5.
    registerid_->setAttributedText(
        addAttributedStringWith_withContentText_withLength("登记证号: ", model.registerid, 6));
    mainContent_->setText(formatString("%@ %@", {model.mainContent, model.productionname}));
    content_->setText(model.content);
    dosageForm_->setAttributedText(
        addAttributedStringWith_withContentText_withLength("剂型: ", model.dosageForm, 4));
    toxicity_->setAttributedText(
        addAttributedStringWith_withContentText_withLength("毒性: ", model.toxicity, 4));
    date_->setAttributedText(addAttributedStringWith_withContentText_withLength(
        "有效期: ", formatString("%@至%@", {datePart(model.startDate), datePart(model.endDate)}), 5));

    // The remark: a red "注", one space, the remark, in the label's own font and black.
    AttributedString remark(formatString("%@ %@", {std::string("注"), model.zhu}));
    TextAttributes red;
    red.foregroundColor = Color::red();
    remark.addAttributes(red, remark.clampRange({0, 1}));
    zhu_->setAttributedText(remark);

    bottomLable_->setAttributedText(detailview::tabText(model.performance));
    // Kept beside the label because controlPressed has no model to read from; it picks among these
    // three.
    first_ = model.performance;
    second_ = model.note;
    third_ = model.firstAid;
    // Comes after dataSouce_ is replaced, since the table answers from that list. The layout
    // request follows because new texts change the height of nearly every part.
    tableView_->reloadData();
    setNeedsLayout();
}

// Reads the control held by the view, not the sender. Index 0 gives the first text, 1 the second,
// and every other value the third. Layout is asked for because the new text may be taller or
// shorter.
void PesticideResultDetailView::controlPressed(Control& sender) {
    const long index = segmentControl_->selectedSegmentIndex();
    bottomLable_->setAttributedText(detailview::tabText(index == 0 ? first_ : index == 1 ? second_ : third_));
    setNeedsLayout();
}

size_t PesticideResultDetailView::tableView_numberOfRowsInSection(TableView& tableView, size_t section) {
    return dataSouce_.size();
}

// Tries a reused cell first and loads one from the nib when there is none of the right type. The
// result is null if the nib gives no PesticdeCell, and a row past the end gets a cell that is not
// filled.
std::shared_ptr<TableViewCell> PesticideResultDetailView::tableView_cellForRowAtIndexPath(
    TableView& tableView, const IndexPath& indexPath) {
    auto cell =
        std::dynamic_pointer_cast<PesticdeCell>(tableView.dequeueReusableCellWithIdentifier("cellId"));
    if (!cell) cell = std::dynamic_pointer_cast<PesticdeCell>(Nib::instantiate(PesticdeCell::kNibName));
    if (cell && indexPath.row < dataSouce_.size()) cell->setPropertiesWithModel(*dataSouce_[indexPath.row]);
    return cell;
}

// The 15 is the same padding that setPropertiesWithModel_AndDataSouce adds for each row, so a row
// with a cellHeight of 40 takes 55. Change both places together, or the rows and the table's frame
// disagree.
double PesticideResultDetailView::tableView_heightForRowAtIndexPath(TableView& tableView,
                                                                    const IndexPath& indexPath) {
    return indexPath.row < dataSouce_.size() ? dataSouce_[indexPath.row]->cellHeight + 15 : 0;
}
