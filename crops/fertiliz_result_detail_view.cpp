/*
 * Shows one registration as a title bar with lines of labelled text stacked below it. The factory
 * builds the subviews, setPropertiesWithModel fills them and stores the model's flag, and
 * layoutSubviews later stacks them by their fitted heights. The flag links the last two steps: it
 * decides both whether the strain line is filled and whether it takes up room.
 */
#include "crops/fertiliz_result_detail_view.h"

#include "crops/detail_view_layout.h"
#include "platform/ui/screen.h"

using namespace platform;

namespace {
constexpr const char* kFertiliserFlag = "2";
}

std::shared_ptr<FertilizResultDetailView> FertilizResultDetailView::initWithFrame(const Rect& frame) {
    auto view = View::create<FertilizResultDetailView>(frame);
    view->setUpAllSubViews();
    return view;
}

std::shared_ptr<Label> FertilizResultDetailView::creatLableWithLabel() {
    auto label = detailview::bodyLabel(Color::lightGray());
    addSubview(label);
    return label;
}

void FertilizResultDetailView::setUpAllSubViews() {
    titleView_ = View::create<TitleView>();
    addSubview(titleView_);
    registerNO_ = creatLableWithLabel();
    productionname_ = creatLableWithLabel();
    productionshape_ = creatLableWithLabel();
    strainName_ = creatLableWithLabel();
    technologystandard_ = creatLableWithLabel();
    cropfit_ = creatLableWithLabel();
}

void FertilizResultDetailView::layoutSubviews() {
    View::layoutSubviews();
    const double W = Screen::width();
    titleView_->setFrame(Rect(0, 0, W, 50));
    // Each line starts 10 below the bottom of the one before. The first starts at 50 + 15 = 65; if
    // its text is 17 high it ends at 82 and the next starts at 92.
    double y = detailview::placeFit(*registerNO_, 20, titleView_->frame().maxY() + 15, W - 40);
    y = detailview::placeFit(*productionname_, 20, y + 10, W - 40);
    y = detailview::placeFit(*productionshape_, 20, y + 10, W - 40);
    // A fertiliser has no strain: its line is neither filled nor placed.
    if (flag_ != kFertiliserFlag) y = detailview::placeFit(*strainName_, 20, y + 10, W - 40);
    y = detailview::placeFit(*technologystandard_, 20, y + 10, W - 40);
    detailview::placeFit(*cropfit_, 20, y + 10, W - 40);
}

AttributedString FertilizResultDetailView::addAttributedStringWith_withContentText_withLength(
    const std::string& label, const std::string& content, size_t length) {
    return detailview::labelledLine(label, content, length);
}

void FertilizResultDetailView::setPropertiesWithModel(const QueryFertilizResultDetailModel& model) {
    // Stored before the lines are filled, because the strain line below is chosen by it.
    flag_ = model.flag;
    titleView_->setTitleName(model.companyname);
    // The length covers the caption with its colon and space, here 4 + 2 = 6 characters; change it
    // together with the caption, or the caption's style stops short or runs into the value.
    registerNO_->setAttributedText(
        addAttributedStringWith_withContentText_withLength("登记证号: ", model.registerNO, 6));
    productionname_->setAttributedText(
        addAttributedStringWith_withContentText_withLength("产品通用名称: ", model.productionname, 8));
    productionshape_->setAttributedText(
        addAttributedStringWith_withContentText_withLength("产品形态: ", model.productionshape, 6));
    if (flag_ != kFertiliserFlag)
        strainName_->setAttributedText(
            addAttributedStringWith_withContentText_withLength("有效菌种名称: ", model.strainName, 8));
    technologystandard_->setAttributedText(
        addAttributedStringWith_withContentText_withLength("登记技术指标: ", model.technologystandard, 8));
    cropfit_->setAttributedText(
        addAttributedStringWith_withContentText_withLength("适应作物/区域: ", model.cropfit, 9));
    // The new texts change the line heights, so the stack has to be placed again.
    setNeedsLayout();
}
