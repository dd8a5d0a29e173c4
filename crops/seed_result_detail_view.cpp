/*
 * Builds a scrolling page whose height follows its texts. The parts are created once by
 * initWithFrame, filled by setPropertiesWithModel and stacked from top to bottom by
 * layoutSubviews. Filling the view and switching tabs change only the text and ask for a new
 * layout, so frames and content size are worked out in one place. Both use the subviews without a
 * null check, so the setup has to come first.
 */
#include "crops/seed_result_detail_view.h"

#include "crops/detail_view_layout.h"
#include "platform/ui/screen.h"
#include "service/wns_utils.h"

using namespace platform;

std::shared_ptr<SeedResultDetailView> SeedResultDetailView::initWithFrame(const Rect& frame) {
    auto view = View::create<SeedResultDetailView>(frame);
    view->setShowsVerticalScrollIndicator(false);
    view->setBounces(false);
    view->setUpAllSubViews();
    return view;
}

void SeedResultDetailView::setUpAllSubViews() {
    stautsBarInView();
    setUpBodyView();
    setUpBottomView();
}

void SeedResultDetailView::stautsBarInView() {
    titleView_ = View::create<TitleView>();
    addSubview(titleView_);
}

void SeedResultDetailView::setUpBodyView() {
    // The loop runs over the addresses of the members, so each new label is stored in its own
    // field as well as added to the view.
    for (auto* label : {&cropName_, &breedName_, &auditNo_, &entName_, &IsTrans_}) {
        *label = detailview::bodyLabel(Color::lightGray());
        addSubview(*label);
    }
    // Matches the fixed height of 20 that layoutSubviews gives this label instead of measuring it.
    IsTrans_->setNumberOfLines(1);
}

void SeedResultDetailView::setUpBottomView() {
    spaceView_ = View::create<View>();
    spaceView_->setBackgroundColor(WnsUtils::colorWithHexString("#EBEBF1"));
    addSubview(spaceView_);
    segmentControl_ =
        View::create<SegmentedControl>(std::vector<std::string>{"适宜区域", "产量表现", "特征特性"});
    segmentControl_->setTintColor(WnsUtils::colorWithHexString("#46bc62"));
    segmentControl_->setSelectedSegmentIndex(0);
    // The target is passed as a weak reference because the view owns the control; a strong one
    // back would keep both alive.
    segmentControl_->addTarget(weakAs<SeedResultDetailView>(), ControlEvent::ValueChanged,
                               &SeedResultDetailView::controlPressed);
    addSubview(segmentControl_);
    bottomLable_ = detailview::bodyLabel(Color::lightGray());
    addSubview(bottomLable_);
}

void SeedResultDetailView::layoutSubviews() {
    ScrollView::layoutSubviews();
    const double W = Screen::width();
    titleView_->setFrame(Rect(0, 0, W, 50));
    // The title ends at 50, so this label starts at 65. Each returned y serves as the lower edge
    // of the label just placed: if it is 85, the next label starts at 95.
    double y = detailview::placeFit(*cropName_, 20, titleView_->frame().maxY() + 15, W - 40);
    y = detailview::placeFit(*breedName_, 20, y + 10, W - 40);
    y = detailview::placeFit(*auditNo_, 20, y + 10, W - 40);
    y = detailview::placeFit(*entName_, 20, y + 10, W - 40);
    // One line, 20 points high, whatever its text.
    IsTrans_->setFrame(Rect(20, y + 10, W - 40, 20));
    spaceView_->setFrame(Rect(0, IsTrans_->frame().maxY() + 10, W, 8));
    segmentControl_->setFrame(Rect(20, spaceView_->frame().maxY() + 10, W - 40, 40));
    y = detailview::placeFit(*bottomLable_, 20, segmentControl_->frame().maxY() + 10, W - 40);
    // Must come after the bottom text is placed: the scrollable height ends 10 below it and so
    // changes with the tab shown.
    setContentSize(Size(W, y + 10));
}

AttributedString SeedResultDetailView::addAttributedStringWith_withContentText_withLength(
    const std::string& label, const std::string& content, size_t length) {
    return detailview::labelledLine(label, content, length);
}

void SeedResultDetailView::setPropertiesWithModel(const QuerySeedResultDetailModel& model) {
    titleView_->setTitleName("审定详情");
    // The last argument counts the label's characters, not its bytes: four Chinese characters, a
    // colon and a space make 6, and the longer label below makes 7.
    cropName_->setAttributedText(
        addAttributedStringWith_withContentText_withLength("作物种类: ", model.cropName, 6));
    breedName_->setAttributedText(
        addAttributedStringWith_withContentText_withLength("品种名称: ", model.breedName, 6));
    auditNo_->setAttributedText(
        addAttributedStringWith_withContentText_withLength("审定编号: ", model.auditNo, 6));
    entName_->setAttributedText(
        addAttributedStringWith_withContentText_withLength("申请单位: ", model.entName, 6));
    IsTrans_->setAttributedText(
        addAttributedStringWith_withContentText_withLength("是否转基因: ", model.IsTrans, 7));
    // The three texts are kept so that controlPressed can switch between them without the model.
    fitArea_ = model.fitArea;
    yieldFeatures_ = model.yieldFeatures;
    features_ = model.features;
    bottomLable_->setAttributedText(detailview::tabText(fitArea_));
    setNeedsLayout();
}

void SeedResultDetailView::controlPressed(Control& sender) {
    // Any index other than 0 or 1 falls through to the features text.
    const long index = segmentControl_->selectedSegmentIndex();
    bottomLable_->setAttributedText(detailview::tabText(index == 0   ? fitArea_
                                                        : index == 1 ? yieldFeatures_
                                                                     : features_));
    // The new text may need another height, so the label and the content size are laid out again.
    setNeedsLayout();
}
