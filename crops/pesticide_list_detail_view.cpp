/*
 * Reads an entry's texts from JSON and lays them out in a scroll view whose three tabs share one
 * label. initWithFrame builds every part before it returns the view, and layout and filling rely
 * on that, as they use the parts unchecked. setPropertiesWithModel fills the labels and keeps the
 * tab texts, which controlPressed then switches between. Both ask for a new layout, because the
 * positions and the scroll height depend on the length of the texts.
 */
#include "crops/pesticide_list_detail_view.h"

#include "crops/detail_view_layout.h"
#include "platform/ui/screen.h"
#include "service/wns_utils.h"

using namespace platform;

std::shared_ptr<PesticideListDetailModel> PesticideListDetailModel::WithObjectTomodel(const Json* datas) {
    // `d` is a reference, so the fallback must outlive the conditional below; as a static it does.
    // Null data and data that is no object both read from it and give a model without texts.
    static const Json empty = Json::object();
    const Json& d = datas && datas->is_object() ? *datas : empty;
    auto m = std::make_shared<PesticideListDetailModel>();
    m->pesticideName = platform::stringMember(d, "Name");
    m->otherName = platform::stringMember(d, "OtherName");
    m->chmName = platform::stringMember(d, "ChmName");
    m->phyChemProperty = platform::stringMember(d, "PhyChemProperty");
    m->poisonRate = platform::stringMember(d, "poisonRate");
    m->useFeature = platform::stringMember(d, "UseFeature");
    m->appTec = platform::stringMember(d, "AppTec");
    m->note = platform::stringMember(d, "Note");
    return m;
}

std::shared_ptr<PesticideListDetailView> PesticideListDetailView::initWithFrame(const Rect& frame) {
    auto view = View::create<PesticideListDetailView>(frame);
    view->setShowsVerticalScrollIndicator(false);
    view->setBounces(false);
    // Building waits until a shared pointer owns the view, since setUpBottomView registers the
    // view as a weak target.
    view->setUpAllSubViews();
    return view;
}

void PesticideListDetailView::setUpAllSubViews() {
    stautsBarInView();
    setUpBodyView();
    setUpBottomView();
}

void PesticideListDetailView::stautsBarInView() {
    titleView_ = View::create<TitleView>();
    addSubview(titleView_);
}

void PesticideListDetailView::setUpBodyView() {
    for (auto* label : {&otherName_, &chmName_, &phyChemProperty_, &poisonRate_}) {
        *label = detailview::bodyLabel(Color::black());
        addSubview(*label);
    }
}

void PesticideListDetailView::setUpBottomView() {
    spaceView_ = View::create<View>();
    spaceView_->setBackgroundColor(WnsUtils::colorWithHexString("#EBEBF1"));
    addSubview(spaceView_);
    segmentControl_ =
        View::create<SegmentedControl>(std::vector<std::string>{"作用特点", "应用技术", "注意事项"});
    segmentControl_->setTintColor(WnsUtils::colorWithHexString("#46bc62"));
    // Index 0 matches the text that setPropertiesWithModel puts under the tabs first.
    segmentControl_->setSelectedSegmentIndex(0);
    // The view owns the control, so a strong target here would form a cycle and neither would be
    // freed.
    segmentControl_->addTarget(weakAs<PesticideListDetailView>(), ControlEvent::ValueChanged,
                               &PesticideListDetailView::controlPressed);
    addSubview(segmentControl_);
    bottomLable_ = detailview::bodyLabel(Color::black());
    addSubview(bottomLable_);
}

// Runs from top to bottom, each part starting from the bottom edge of the one before, so the order
// of the calls matters. On a screen 320 wide the texts are 280 wide, and the first starts at 40 +
// 15 = 55. If the toxicity text ends at 150, the band covers 160 to 168, the tabs 178 to 218, and
// the tab text starts at 228.
void PesticideListDetailView::layoutSubviews() {
    ScrollView::layoutSubviews();
    const double W = Screen::width();
    titleView_->setFrame(Rect(0, 0, W, 40));
    double y = detailview::placeFit(*otherName_, 20, titleView_->frame().maxY() + 15, W - 40);
    y = detailview::placeFit(*chmName_, 20, y + 5, W - 40);
    y = detailview::placeFit(*phyChemProperty_, 20, y + 5, W - 40);
    y = detailview::placeFit(*poisonRate_, 20, y + 5, W - 40);
    spaceView_->setFrame(Rect(0, y + 10, W, 8));
    segmentControl_->setFrame(Rect(20, spaceView_->frame().maxY() + 10, W - 40, 40));
    y = detailview::placeFit(*bottomLable_, 20, segmentControl_->frame().maxY() + 10, W - 40);
    // Set last, since only now is the bottom of the tab text known; the scroll range ends 10 below
    // it.
    setContentSize(Size(W, y + 10));
}

// `length` counts characters, not bytes: the four-character captions with their colon pass 5, the
// two-character one passes 3. A UTF-8 byte count would be larger and colour part of the content
// too.
AttributedString PesticideListDetailView::addAttributedStringWith_withContentText_withLength(
    const std::string& caption, const std::string& content, size_t length) {
    AttributedString text(caption + content);
    TextAttributes green;
    green.foregroundColor = WnsUtils::colorWithHexString("#46bc62");
    text.addAttributes(green, text.clampRange({0, length}));
    return text;
}

void PesticideListDetailView::setPropertiesWithModel(const PesticideListDetailModel& model) {
    titleView_->setTitleName(model.pesticideName);
    otherName_->setAttributedText(
        addAttributedStringWith_withContentText_withLength("其他名称:", model.otherName, 5));
    chmName_->setAttributedText(
        addAttributedStringWith_withContentText_withLength("化学名称:", model.chmName, 5));
    phyChemProperty_->setAttributedText(
        addAttributedStringWith_withContentText_withLength("理化性质:", model.phyChemProperty, 5));
    poisonRate_->setAttributedText(
        addAttributedStringWith_withContentText_withLength("毒性:", model.poisonRate, 3));
    bottomLable_->setAttributedText(detailview::tabText(model.useFeature));
    // The tab texts are copied, so switching tabs works without the caller's model.
    useFeature_ = model.useFeature;
    appTec_ = model.appTec;
    note_ = model.note;
    setNeedsLayout();
}

// Index 0 shows the features and 1 the application; every other value falls to the precautions,
// which is index 2 with the three segments built here.
void PesticideListDetailView::controlPressed(Control& sender) {
    const long index = segmentControl_->selectedSegmentIndex();
    bottomLable_->setAttributedText(detailview::tabText(index == 0   ? useFeature_
                                                        : index == 1 ? appTec_
                                                                     : note_));
    setNeedsLayout();
}
