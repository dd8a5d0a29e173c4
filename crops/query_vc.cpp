/*
 * Builds a search form by hand-computed frames and turns its state into the address of a result
 * page. A tap on a kind button resets the form and swaps the segment titles; a segment change then
 * rearranges the fields for that mode. The kind flags, the selected segment, the field texts and
 * registerId_ together are the state that queryResultAddress reads when the query button is
 * pressed. Two kinds also offer a filtered suggestion list under the field, which pushes the
 * container with the button down. Optional views are made on first use, so code that merely hides
 * them tests the member instead of calling the getter.
 */
#include "crops/query_vc.h"

#include <algorithm>

#include "common/jump_view_controller.h"
#include "crops/hex_color.h"
#include "crops/share_page_address.h"
#include "platform/foundation/dispatch.h"
#include "platform/ui/animation.h"
#include "platform/ui/gesture.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/table_view_cell.h"
#include "service/wns_utils.h"

using namespace platform;

namespace {

constexpr const char* kGreen = "#46bc62";
constexpr const char* kGrey = "#7a7e81";
constexpr const char* kLine = "#EBEBF1";
constexpr const char* kFootnote = "本数据来自国家农业部，每月30日数据更新。";
// Shared by the placeholder table and the PD prefix item, so opening the registration mode and
// choosing PD show the same text.
constexpr const char* kRegisterExample = "如：PD20152061 输入20152061";

using crop_colors::hex;

// Search modes of each kind, by tag − 10.
const std::vector<std::string>& modeTitles(int tag) {
    // Function-local static, so the returned reference stays valid for the whole run. The
    // pesticide kind has four modes and the others three, which is why the segmented control gains
    // and loses its last segment.
    static const std::vector<std::vector<std::string>> titles = {
        {"按成分", "按企业", "按登记", "按作物"},
        {"按通用名", "按企业名", "按登记证"},
        {"按作物种类", "按品种名称", "按审定编号"},
        {"按通用名", "按企业名", "按登记证"},
    };
    // The tag must be 10 to 13, since the index is not checked: tag 12 gives index 2, the seed
    // modes.
    return titles[static_cast<size_t>(tag - QueryVC::kPesticideTag)];
}

// The query field's placeholder by kind (tag − 10) and segment 0–2.
const char* const kPlaceholders[4][3] = {
    {"请输入有效成分关键字", "请输入企业名称", kRegisterExample},
    {"请输入产品通用名称", "请输入企业名称", "如：农肥(2014)准字7821 输入7821"},
    {"请输入作物种类", "请输入品种名称", "如：青种合字第0213号"},
    {"请输入产品通用名称", "请输入企业名称", "如：微生物肥(2000)准字(0005)输入0005"},
};

// The prefix items of the pesticide registration mode and the placeholder each one sets.
struct PrefixItem {
    // Serves both as the radio button's title and, through registerId_, as the start of the number
    // sent in the address.
    const char* label;
    const char* placeholder;
};
const PrefixItem kPrefixItems[] = {
    {"PD", kRegisterExample},
    {"LS", "如：LS20130445 输入20130445"},
    {"WP", "如：WP20100187 输入20100187"},
    {"WL", "如：WL20140018 输入20140018"},
};

// A typed registration or approval number goes as typed, without the spaces around it.
std::string trimmedNumber(const std::string& text) {
    // Cuts ASCII spaces at both ends and leaves inner ones alone. For "  7821 " the first kept
    // position is 2 and the last is 5, so substr(2, 4) gives "7821".
    const size_t start = text.find_first_not_of(' ');
    // Empty text or text made of spaces ends here; passing npos on to substr would throw
    // std::out_of_range.
    if (start == std::string::npos) return {};
    return text.substr(start, text.find_last_not_of(' ') - start + 1);
}

}  // namespace

const std::vector<std::string>& QueryVC::btnTwoPopDataSouce() {
    // Static storage matters here: suggestionSource hands out a pointer to this list. An entry the
    // user picks is put into the query field word for word and goes into the address as the
    // content value.
    static const std::vector<std::string> list = {
        "微量元素水溶肥料", "含氨基酸水溶肥料", "含腐植酸水溶肥料", "大量元素水溶肥料", "中量元素水溶肥料",
        "有机水溶肥料",     "土壤调理剂",       "中量元素肥料",     "微量元素肥料",     "缓释肥料",
        "农业用硝酸铵钙",   "农林保水剂",       "农业用硫酸钾镁",   "农业用硫酸镁",     "尿素硝酸铵溶液",
        "农业用硝酸钙",     "农业用改性硝酸铵", "肥料增效剂",       "农业用硝酸钾",     "增效氮肥",
        "农业用氯化钾镁",   "磷酸二氢钾铵"};
    return list;
}

const std::vector<std::string>& QueryVC::btnFourPopDataSouce() {
    static const std::vector<std::string> list = {"微生物菌剂",     "生物有机肥",   "复合微生物肥料",
                                                  "有机物料腐熟剂", "根瘤菌菌剂",   "光合细菌菌剂",
                                                  "微生物肥料",     "内生菌根菌剂", "生物修复菌剂"};
    return list;
}

void QueryVC::viewDidLoad() {
    ChirdViewController::viewDidLoad();
    setTitle("真假查询");
    // The order is fixed: initView reads the titles set by initData, and creatContainerView needs
    // the scroll view and the query field's frame from initView.
    initData();
    initView();
    creatContainerView();

    // A tap anywhere hides the keyboard; the tap still reaches the control under it.
    auto tap = std::make_shared<TapGestureRecognizer>();
    tap->addTarget(weakAs<QueryVC>(), [](QueryVC& vc) { vc.keyboardHide(); });
    tap->setCancelsTouchesInView(false);
    view()->addGestureRecognizer(tap);
}

void QueryVC::initData() {
    // The order must match the button tags, as button i gets title i and tag 10 + i.
    btnTtlArr_ = {"农药", "肥料", "种子", "微生物"};
    titleArr_ = modeTitles(kPesticideTag);
    resultArr_.clear();
}

double QueryVC::headerHeight() const {
    // Everything below the header is placed from this value. On a screen 800 points high it is 2 *
    // 800 / 5 - 65 = 255, which puts the segments at 275 and the query field at 335.
    return 2 * Screen::height() / 5 - 65;
}

void QueryVC::initView() {
    const double W = Screen::width(), H = Screen::height(), B = headerHeight();

    scrollView_ = View::create<ScrollView>(Rect(0, 0, W, H));
    scrollView_->setContentSize(Size(W, H));
    scrollView_->setScrollEnabled(true);
    scrollView_->setBounces(false);
    scrollView_->setShowsVerticalScrollIndicator(false);
    scrollView_->setDelegate(weakAs<QueryVC>());
    view()->addSubview(scrollView_);

    auto header = View::create<ImageView>(Rect(0, 0, W, B));
    header->setImageNamed("queryBg");
    scrollView_->addSubview(header);

    // The four kind circles, the first one selected.
    const double side = W / 5;
    // Each circle is a fifth of the screen wide, with 15 points before it. At a width of 375 the
    // side is 75, so the circles start at 15, 105, 195 and 285 and the last one ends at 360,
    // leaving 15 on the right as well. The gap is fixed, so at 320 the right margin shrinks to 4.
    for (int i = 0; i < 4; ++i) {
        auto circle = View::create<View>(Rect(15 * (i + 1) + i * side, B / 2 - 40, side, side));
        circle->setBackgroundColor(Color::white().withAlpha(0.3));
        circle->setCornerRadius(side / 2);
        scrollView_->addSubview(circle);
        circles_.push_back(circle);

        // The button is inset by 5 points on each side, so the translucent circle behind it shows
        // as a ring.
        auto button = View::create<Button>(Rect(5, 5, side - 10, side - 10));
        button->setCornerRadius((side - 10) / 2);
        button->setClipsToBounds(true);
        button->setTitle(btnTtlArr_[static_cast<size_t>(i)]);
        button->titleLabel()->setFont(Font::systemFont(14));
        // The tag is how kindButton finds this button later and how changeView learns which kind
        // was tapped.
        button->setTag(kPesticideTag + i);
        button->addTarget(weakAs<QueryVC>(), ControlEvent::TouchUpInside, &QueryVC::changeView);
        circle->addSubview(button);
    }
    // Runs after the loop above because kindButton searches the scroll view, so the buttons must
    // already be in it.
    for (int tag = kPesticideTag; tag <= kMicrobeTag; ++tag) {
        auto button = kindButton(tag);
        const bool selected = tag == kPesticideTag;
        button->setBackgroundColor(selected ? hex(kGreen) : Color::white());
        button->setTitleColor(selected ? Color::white() : hex(kGrey));
    }

    // The arrow is 20 wide and 12 high: subtracting 10 centres it under its circle, and B - 12
    // puts its lower edge on the header's lower edge. changeView later moves it sideways by the
    // same rule.
    aimImage_ = View::create<ImageView>(Rect(circles_[0]->centerX() - 10, B - 12, 20, 12));
    aimImage_->setImageNamed("spaceImageToUp");
    scrollView_->addSubview(aimImage_);

    segmentControl_ = View::create<SegmentedControl>(titleArr_);
    segmentControl_->setFrame(Rect(20, B + 20, W - 40, 40));
    segmentControl_->setTintColor(hex(kGreen));
    segmentControl_->setSelectedSegmentIndex(0);
    segmentControl_->addTarget(weakAs<QueryVC>(), ControlEvent::ValueChanged, &QueryVC::controlPressed);
    scrollView_->addSubview(segmentControl_);

    queryTextField_ = View::create<TextField>(Rect(20, B + 80, W - 40, 40));
    queryTextField_->setBorderWidth(1);
    queryTextField_->setBorderColor(hex(kLine));
    queryTextField_->setCornerRadius(5);
    queryTextField_->setFont(Font::systemFont(14));
    // An empty view 10 points wide serves as left padding, so the text does not touch the border.
    queryTextField_->setLeftView(View::create<View>(Rect(0, 0, 10, 40)));
    queryTextField_->setLeftViewMode(TextFieldViewMode::Always);
    queryTextField_->setPlaceholder(kPlaceholders[0][0]);
    queryTextField_->setDelegate(weakAs<QueryVC>());
    queryTextField_->addTarget(weakAs<QueryVC>(), ControlEvent::EditingChanged, &QueryVC::textFieldChanged);
    scrollView_->addSubview(queryTextField_);
}

void QueryVC::creatContainerView() {
    const double W = Screen::width(), H = Screen::height();
    // With the query field at its default place this is headerHeight() + 120, and the container
    // starts 20 points lower, the same gap that putContainerBelow uses whenever the form moves.
    const double fieldBottom = queryTextField_->frame().maxY();
    container_ = View::create<View>(Rect(0, fieldBottom + 20, W - 40, H - fieldBottom));
    container_->setBackgroundColor(Color::white());
    // Clipping stays off because the children reach past the container: it is W - 40 wide, while
    // the button ends at W - 30.
    container_->setClipsToBounds(false);
    scrollView_->addSubview(container_);

    queryBtn_ = View::create<Button>(Rect(30, 0, W - 60, 40));
    queryBtn_->setBackgroundColor(hex(kGreen));
    queryBtn_->setTitle("查询");
    queryBtn_->setTitleColor(Color::white());
    queryBtn_->setCornerRadius(15);
    queryBtn_->addTarget(weakAs<QueryVC>(), ControlEvent::TouchUpInside, &QueryVC::RequestQuery);
    container_->addSubview(queryBtn_);

    // The icon and the footnote share a centre line: 110 + 10 / 2 and 100 + 30 / 2 are both 115.
    auto icon = View::create<ImageView>(Rect(20, 110, 10, 10));
    icon->setImageNamed("sixIcon");
    container_->addSubview(icon);

    auto footnote = View::create<Label>(Rect(30, 100, W, 30));
    footnote->setFont(Font::systemFont(14));
    footnote->setTextColor(hex(kGrey));
    footnote->setText(kFootnote);
    container_->addSubview(footnote);
}

std::shared_ptr<Label> QueryVC::creatTextFieldLeftView_frame(const std::string& title, const Rect& frame) {
    auto label = View::create<Label>(frame);
    label->setText(title);
    label->setTextAlignment(TextAlignment::Center);
    label->setFont(Font::systemFont(12));
    label->setTextColor(hex(kGrey));
    label->setBorderWidth(1);
    label->setBorderColor(hex(kLine));
    return label;
}

std::shared_ptr<TextField> QueryVC::creatTextFieldBaseCropinitWithFrame_leftView(
    const Rect& frame, const std::shared_ptr<View>& leftView) {
    auto field = View::create<TextField>(frame);
    field->setBorderWidth(1);
    field->setBorderColor(hex(kLine));
    field->setCornerRadius(5);
    field->setFont(Font::systemFont(14));
    field->setLeftView(leftView);
    field->setLeftViewMode(TextFieldViewMode::Always);
    field->setDelegate(weakAs<QueryVC>());
    return field;
}

std::shared_ptr<TextField> QueryVC::cropTextField() {
    if (!cropTextField_) {
        // Two fields share the row, with margins of 20 and a gap of 20. At a width of 375 each is
        // 157.5 wide: this one spans 20 to 177.5 and the other 197.5 to 355. It takes the place of
        // the query field, so the container needs no move when they are swapped.
        const double W = Screen::width(), width = W / 2 - 30;
        cropTextField_ = creatTextFieldBaseCropinitWithFrame_leftView(
            Rect(20, headerHeight() + 80, width, 40),
            creatTextFieldLeftView_frame("作物", Rect(0, 0, width / 2 - 10, 40)));
        cropTextField_->setHidden(true);
        scrollView_->addSubview(cropTextField_);
    }
    return cropTextField_;
}

std::shared_ptr<TextField> QueryVC::objTextField() {
    if (!objTextField_) {
        // The position comes from the crop field's frame, so calling this getter also creates the
        // crop field if it is not there yet. Both start hidden.
        const double W = Screen::width(), width = W / 2 - 30;
        objTextField_ = creatTextFieldBaseCropinitWithFrame_leftView(
            Rect(cropTextField()->frame().maxX() + 20, headerHeight() + 80, width, 40),
            creatTextFieldLeftView_frame("防治对象", Rect(0, 0, width / 2, 40)));
        objTextField_->setHidden(true);
        scrollView_->addSubview(objTextField_);
    }
    return objTextField_;
}

std::shared_ptr<RadioButton> QueryVC::creatRadionButtonItem_isSelect(const std::string& title,
                                                                     bool isSelect) {
    // The ring and dot sizes of the group's items; the row that holds them is 20 points high.
    auto item = View::create<RadioButton>(title, 16.0, 6.0);
    item->setColors(hex(kLine), hex(kGreen), hex(kGreen));
    item->titleLabel()->setFont(Font::systemFont(14));
    item->titleLabel()->setTextColor(hex(kGrey));
    item->setSelected(isSelect);
    return item;
}

std::shared_ptr<RadioGroup> QueryVC::group() {
    if (!group_) {
        const double W = Screen::width();
        // The left inset is chosen by exact screen width; a width that is not listed gets 0. The
        // group's width gives up the same amount, so at 375 it runs from 40 to 335, the right edge
        // of the row view.
        const double x = W == 320 ? 20 : W == 375 ? 40 : W == 414 ? 60 : 0;
        group_ = View::create<RadioGroup>(Rect(x, 0, W - 40 - x, 20));
        group_->setAccessibilityIdentifier("My group");
        for (const auto& item : kPrefixItems)
            group_->addButton(creatRadionButtonItem_isSelect(item.label, std::string(item.label) == "PD"));
        // PD is selected before the change handler is attached, so building the group does not run
        // radioGroupUpdated. It agrees with the initial value of registerId_.
        group_->setSelectedIndex(0);
        // The screen owns the group and the group owns the handler, so a strong pointer captured
        // here would form a cycle and keep the screen alive.
        auto weak = weakAs<QueryVC>();
        group_->setChangeHandler([weak](RadioGroup& changed) {
            if (auto self = weak.lock()) self->radioGroupUpdated(changed);
        });
    }
    return group_;
}

std::shared_ptr<View> QueryVC::radioView() {
    if (!radioView_) {
        radioView_ = View::create<View>(Rect(20, headerHeight() + 80, Screen::width() - 40, 20));
        radioView_->addSubview(group());
        radioView_->setHidden(true);
        scrollView_->addSubview(radioView_);
    }
    return radioView_;
}

std::shared_ptr<Label> QueryVC::toastLable() {
    if (!toastLable_) {
        toastLable_ = View::create<Label>(Rect(0, 0, Screen::width(), 30));
        toastLable_->setBackgroundColor(Color::rgba(1, 0.5, 0));
        toastLable_->setTextColor(Color::white());
        toastLable_->setTextAlignment(TextAlignment::Center);
        toastLable_->setText("请输入查询条件");
        toastLable_->setHidden(true);
        scrollView_->addSubview(toastLable_);
    }
    return toastLable_;
}

std::shared_ptr<TableView> QueryVC::popTableView() {
    if (!popTableView_) {
        // Starts with height 0 directly under the query field; showSuggestions sets the real frame
        // each time it shows the list.
        popTableView_ = View::create<TableView>(
            Rect(20, queryTextField_->frame().maxY(), Screen::width() - 40, 0), TableViewStyle::Plain);
        popTableView_->setSeparatorStyle(TableViewCellSeparatorStyle::None);
        popTableView_->setBounces(false);
        popTableView_->setShowsVerticalScrollIndicator(false);
        popTableView_->setClipsToBounds(true);
        // The list is given the full height of its rows, so it does not scroll itself. The
        // surrounding scroll view gets a larger content size instead.
        popTableView_->setScrollEnabled(false);
        popTableView_->setHidden(true);
        popTableView_->registerCellClass<TableViewCell>("CellId");
        popTableView_->setDataSource(weakAs<QueryVC>());
        popTableView_->setDelegate(weakAs<QueryVC>());
        scrollView_->addSubview(popTableView_);
    }
    return popTableView_;
}

// --- kinds and modes ---

std::shared_ptr<Button> QueryVC::kindButton(int tag) const {
    return std::dynamic_pointer_cast<Button>(scrollView_->viewWithTag(tag));
}

int QueryVC::selectedTag() const {
    // Pesticide is the fallback, so the result is a usable tag even if no flag is set.
    if (isHighLightOnTag2_) return kFertiliserTag;
    if (isHighLightOnTag3_) return kSeedTag;
    if (isHighLightOnTag4_) return kMicrobeTag;
    return kPesticideTag;
}

std::string QueryVC::placeholderFor(int tag, long segment) const {
    // The pesticide crop mode is segment 3 and has no table entry. The field is hidden in that
    // mode, so its present placeholder is simply kept.
    if (segment < 0 || segment > 2) return queryTextField_->placeholder();
    return kPlaceholders[tag - kPesticideTag][segment];
}

void QueryVC::putContainerBelow(const View& view) {
    // The query button and the footnote live in the container, so this one move keeps them 20
    // points below whichever view is lowest.
    container_->setY(view.frame().maxY() + 20);
}

void QueryVC::changeView(Control& sender) {
    const int tag = sender.tag();
    // Clears the text and returns the field and container to their default places before the new
    // kind is applied, so input for the old kind is not carried over.
    defaultAppearStatus();
    // Goes back to the first segment before updateSegmentTitle can remove the fourth, so the
    // segment removed is not the selected one.
    segmentControl_->setSelectedSegmentIndex(0);
    for (int t = kPesticideTag; t <= kMicrobeTag; ++t) {
        auto button = kindButton(t);
        button->setBackgroundColor(t == tag ? hex(kGreen) : Color::white());
        button->setTitleColor(t == tag ? Color::white() : hex(kGrey));
    }
    // The tag is passed directly because the flags, and with them selectedTag, still describe the
    // old kind until updataButtonHighLightStatus runs below.
    queryTextField_->setPlaceholder(placeholderFor(tag, 0));
    titleArr_ = modeTitles(tag);
    updateSegmentTitle(titleArr_);
    updataButtonHighLightStatus(tag);
    aimImage_->setX(circles_[static_cast<size_t>(tag - kPesticideTag)]->centerX() - 10);
}

void QueryVC::defaultAppearStatus() {
    const double W = Screen::width();
    // The member is tested instead of calling popTableView(), which would create the list merely
    // to hide it. The checks on the crop fields serve the same purpose.
    if (popTableView_) popTableView_->setHidden(true);
    queryTextField_->setText("");
    queryTextField_->setY(headerHeight() + 80);
    putContainerBelow(*queryTextField_);
    scrollView_->setContentSize(Size(W, view()->height() - 100));
    if (cropTextField_) cropTextField_->resignFirstResponder();
    if (objTextField_) objTextField_->resignFirstResponder();
}

void QueryVC::updataButtonHighLightStatus(int tag) {
    // All four flags are cleared first so that one at most is set afterwards; selectedTag and
    // suggestionSource test them one after another and rely on that.
    isHighLightOnTag1_ = isHighLightOnTag2_ = isHighLightOnTag3_ = isHighLightOnTag4_ = false;
    if (tag == kPesticideTag) isHighLightOnTag1_ = true;
    if (tag == kFertiliserTag) isHighLightOnTag2_ = true;
    if (tag == kSeedTag) isHighLightOnTag3_ = true;
    if (tag == kMicrobeTag) isHighLightOnTag4_ = true;
}

void QueryVC::updateSegmentTitle(const std::vector<std::string>& titles) {
    // Undoes what the pesticide modes may have left behind: the crop mode hides the query field,
    // and the prefix row or the two crop fields may still be showing.
    queryTextField_->setHidden(false);
    if (cropTextField_) cropTextField_->setHidden(true);
    if (objTextField_) objTextField_->setHidden(true);
    if (radioView_) radioView_->setHidden(true);
    // The control has three or four segments, so at most one is added or removed, at index 3.
    // Going from pesticide to seed removes it and then retitles the other three; going between two
    // three-mode kinds changes titles alone.
    const long count = static_cast<long>(titles.size());
    if (count == 4 && segmentControl_->numberOfSegments() == 3)
        segmentControl_->insertSegmentWithTitle(titles[3], 3);
    else if (count == 3 && segmentControl_->numberOfSegments() == 4)
        segmentControl_->removeSegmentAtIndex(3);
    for (long i = 0; i < count; ++i) segmentControl_->setTitle(titles[static_cast<size_t>(i)], i);
}

void QueryVC::controlPressed(Control& sender) {
    const double W = Screen::width(), B = headerHeight();
    // Puts the form into its plain one-field layout first, whatever mode was showing. The branches
    // at the end then add just what a pesticide mode needs, so no mode has to know which one came
    // before it.
    queryTextField_->resignFirstResponder();
    if (cropTextField_) cropTextField_->resignFirstResponder();
    if (objTextField_) objTextField_->resignFirstResponder();
    if (popTableView_) popTableView_->setHidden(true);
    if (cropTextField_) cropTextField_->setHidden(true);
    if (objTextField_) objTextField_->setHidden(true);
    if (radioView_) radioView_->setHidden(true);
    queryTextField_->setHidden(false);
    queryTextField_->setText("");
    queryTextField_->setY(B + 80);
    putContainerBelow(*queryTextField_);
    scrollView_->setContentSize(Size(W, view()->height()));

    const long segment = segmentControl_->selectedSegmentIndex();
    const int tag = selectedTag();
    queryTextField_->setPlaceholder(placeholderFor(tag, segment));
    // The other three kinds use the plain layout in all their modes; the code below is for
    // pesticide alone.
    if (tag != kPesticideTag) return;
    if (segment == 2) {
        // The registration prefixes: the group keeps its choice, the placeholder is the PD example.
        radioView()->setHidden(false);
        // Makes room for the prefix row. It spans headerHeight() + 80 to + 100, so the field moves
        // to + 120 and the container to + 180. The member can be read here because the getter call
        // above has created the view.
        queryTextField_->setY(radioView_->frame().maxY() + 20);
        putContainerBelow(*queryTextField_);
    } else if (segment == 3) {
        cropTextField()->setHidden(false);
        objTextField()->setHidden(false);
        // The query field is hidden but stays at its default place, level with the two crop
        // fields, so the container set from its frame is already right.
        queryTextField_->setHidden(true);
    }
}

void QueryVC::radioGroupUpdated(RadioGroup& changed) {
    if (&changed != group_.get()) return;
    const long index = changed.selectedIndex();
    // Guards the table lookup, including a negative index from a group with no selection.
    if (index < 0 || index >= static_cast<long>(std::size(kPrefixItems))) return;
    queryTextField_->setText("");
    queryTextField_->setPlaceholder(kPrefixItems[index].placeholder);
    // Kept for queryResultAddress, which puts it before the typed number: with LS chosen, 20130445
    // is sent as LS20130445.
    registerId_ = kPrefixItems[index].label;
}

// --- text fields, keyboard and suggestions ---

const std::vector<std::string>* QueryVC::suggestionSource() const {
    // Suggestions belong to the first mode of the fertiliser and microbial kinds. A null result
    // means that no list is to be shown.
    if (segmentControl_->selectedSegmentIndex() != 0) return nullptr;
    if (isHighLightOnTag2_) return &btnTwoPopDataSouce();
    if (isHighLightOnTag4_) return &btnFourPopDataSouce();
    return nullptr;
}

void QueryVC::showSuggestions() {
    const auto* source = suggestionSource();
    if (!source) return;
    const std::string& text = queryTextField_->text();
    // Rebuilt from the full source on each edit, so deleting a character brings entries back. The
    // match is a plain substring test, and empty text keeps all entries: "镁" leaves three of the
    // 22 fertiliser entries.
    resultArr_.clear();
    for (const auto& entry : *source)
        if (text.empty() || entry.find(text) != std::string::npos) resultArr_.push_back(entry);

    auto list = popTableView();
    list->setHidden(false);
    // Picking a row switches scrolling off, so it has to be switched on again for a list that may
    // run below the screen.
    scrollView_->setScrollEnabled(true);
    // The height follows the number of matches at 40 points a row: all 22 fertiliser entries take
    // 880 points, three take 120. With no match the height is 0 and the container moves up to its
    // usual gap under the field.
    list->setFrame(Rect(20, queryTextField_->frame().maxY(), Screen::width() - 40,
                        kRowHeight * static_cast<double>(resultArr_.size())));
    // The content grows by the list's height so that the query button, pushed below the list, can
    // still be reached by scrolling.
    scrollView_->setContentSize(Size(Screen::width(), view()->height() + list->height()));
    putContainerBelow(*list);
    list->reloadData();
}

void QueryVC::slideForm(double y) {
    // Moves the scroll view as a whole and keeps its size. Positions inside it are unaffected, so
    // the layout code need not know whether the keyboard is up.
    const double W = Screen::width(), H = Screen::height();
    // "ResizeForKeyboard"
    View::animate(0.3, [this, W, H, y] { scrollView_->setFrame(Rect(0, y, W, H)); });
}

void QueryVC::textFieldDidBeginEditing(TextField& field) {
    slideForm(-161);
    // The two crop fields share this delegate but have no suggestions, so for them the form just
    // slides up.
    if (&field == queryTextField_.get()) showSuggestions();
}

void QueryVC::textFieldDidEndEditing(TextField& field) {
    // Brings the form back to the top whenever a field gives up focus, be it by return key, tap,
    // scroll or change of mode.
    slideForm(0);
}

bool QueryVC::textFieldShouldReturn(TextField& field) {
    field.resignFirstResponder();
    return true;
}

void QueryVC::textFieldChanged(Control& sender) {
    showSuggestions();
}

void QueryVC::keyboardHide() {
    queryTextField_->resignFirstResponder();
    if (cropTextField_) cropTextField_->resignFirstResponder();
    if (objTextField_) objTextField_->resignFirstResponder();
}

void QueryVC::scrollViewDidScroll(ScrollView& scrollView) {
    // A list that has not been made yet counts as 0; the size is recomputed on each scroll, which
    // also closes the query field's keyboard.
    const double listHeight = popTableView_ ? popTableView_->height() : 0;
    scrollView_->setContentSize(Size(Screen::width(), view()->height() + listHeight));
    queryTextField_->resignFirstResponder();
}

size_t QueryVC::tableView_numberOfRowsInSection(TableView& tableView, size_t section) {
    return resultArr_.size();
}

std::shared_ptr<TableViewCell> QueryVC::tableView_cellForRowAtIndexPath(TableView& tableView,
                                                                        const IndexPath& indexPath) {
    auto cell = tableView.dequeueReusableCellWithIdentifier("CellId", indexPath);
    cell->setSelectionStyle(TableViewCellSelectionStyle::None);
    cell->setBorderWidth(1);
    cell->setBorderColor(hex(kLine));
    // Cells are reused, so the colour is set for every row: without the nullopt, a cell that once
    // showed row 0 would stay green further down.
    cell->setBackgroundColor(indexPath.row == 0 ? std::optional<Color>(hex(kGreen)) : std::nullopt);
    cell->textLabel()->setFont(Font::named("Marion", 14));
    cell->textLabel()->setText(indexPath.row < resultArr_.size() ? resultArr_[indexPath.row] : std::string());
    return cell;
}

double QueryVC::tableView_heightForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) {
    return kRowHeight;
}

void QueryVC::tableView_didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) {
    // The row is checked against the current matches, which may have changed since the list was
    // last drawn.
    if (indexPath.row >= resultArr_.size()) return;
    queryTextField_->setText(resultArr_[indexPath.row]);
    scrollView_->setScrollEnabled(false);
    queryTextField_->resignFirstResponder();
    popTableView_->setHidden(true);
    // The list no longer takes up space, so the container returns to its place under the field and
    // the content size goes back to the one defaultAppearStatus uses.
    putContainerBelow(*queryTextField_);
    scrollView_->setContentSize(Size(Screen::width(), view()->height() - 100));
}

// --- query ---

void QueryVC::RequestQuery() {
    // The crop mode reads its own two fields, and either one is enough; in the other modes the
    // query field decides. With nothing entered, the toast appears and no page is opened.
    const bool byCrop = isHighLightOnTag1_ && segmentControl_->selectedSegmentIndex() == 3;
    // Input is not trimmed here: a field of spaces counts as filled.
    const bool filled = byCrop ? (!objTextField()->text().empty() || !cropTextField()->text().empty())
                               : !queryTextField_->text().empty();
    if (filled)
        AccessJumpToQueryResult();
    else
        toastAnimation();
}

void QueryVC::toastAnimation() {
    auto label = toastLable();
    label->addAnimation(LayerAnimation::makeTransition(TransitionType::Fade, TransitionSubtype::None, 0.4),
                        "toastFade");
    label->setHidden(false);
    // The timer holds the screen weakly, so leaving within the second does not keep it alive and
    // the callback then does nothing.
    auto weak = weakAs<QueryVC>();
    dispatchAfter(1.0, [weak] {
        if (auto self = weak.lock()) self->AccessHiddenToastLable();
    });

    // The query button shakes: 30 points to the left, then springs back.
    const double centerX = queryBtn_->centerX();
    // The shift is applied at once and just the way back is animated. The centre was read before
    // the shift, so the button ends where it started.
    queryBtn_->setCenterX(centerX - 30);
    std::weak_ptr<Button> button = queryBtn_;
    View::animateWithSpring(0.4, 0, 0.2, 0, AnimationOptionNone, [button, centerX] {
        if (auto b = button.lock()) b->setCenterX(centerX);
    });
}

void QueryVC::AccessHiddenToastLable() {
    auto label = toastLable();
    label->addAnimation(LayerAnimation::makeTransition(TransitionType::Fade, TransitionSubtype::None, 0.4),
                        "toastFade");
    label->setHidden(true);
}

std::string QueryVC::queryResultAddress() const {
    // Kind and segment pick one template, and the fields a mode does not use stay in the address
    // with empty values. Each template has one more "%@" than the values passed here: the first
    // stands before the path, and the values belong to the later ones in order.
    const long segment = segmentControl_->selectedSegmentIndex();
    const std::string& text = queryTextField_->text();
    switch (selectedTag()) {
        case kPesticideTag:
            switch (segment) {
                case 0:
                    return sharePageAddress(
                        "%@/pages/index/"
                        "get-truth-list.html?type=ny&content=%@&companyname=&registerid=&crop=&"
                        "ControlObject=",
                        {text});
                case 1:
                    return sharePageAddress(
                        "%@/pages/index/"
                        "get-truth-list.html?type=ny&content=&companyname=%@&registerid=&crop=&"
                        "ControlObject=",
                        {text});
                // The chosen prefix is joined to the trimmed number, so LS and " 20130445 " give
                // LS20130445. Keywords and company names in the other modes go as typed, spaces
                // included.
                case 2:
                    return sharePageAddress(
                        "%@/pages/index/"
                        "get-truth-list.html?type=ny&content=&companyname=&registerid=%@&crop=&"
                        "ControlObject=",
                        {registerId_ + trimmedNumber(text)});
                // This is the crop mode, the one address with two values. A field that was not
                // created counts as empty, and the order must stay crop first, then control
                // object.
                default:
                    return sharePageAddress(
                        "%@/pages/index/"
                        "get-truth-list.html?type=ny&content=&companyname=&registerid=&crop=%@&ControlObject="
                        "%@",
                        {cropTextField_ ? cropTextField_->text() : std::string(),
                         objTextField_ ? objTextField_->text() : std::string()});
            }
        case kFertiliserTag:
            if (segment == 0)
                return sharePageAddress(
                    "%@/pages/index/get-truth-list.html?type=fl&flag=2&content=%@&companyname=&registerid=",
                    {text});
            if (segment == 1)
                return sharePageAddress(
                    "%@/pages/index/get-truth-list.html?type=fl&flag=2&content=&companyname=%@&registerid=",
                    {text});
            // The remaining segment is the registration number. It has no prefix here: registerId_
            // belongs to the pesticide kind and is not used.
            return sharePageAddress(
                "%@/pages/index/get-truth-list.html?type=fl&flag=2&content=&companyname=&registerid=%@",
                {trimmedNumber(text)});
        case kSeedTag:
            if (segment == 0)
                return sharePageAddress(
                    "%@/pages/index/get-truth-list.html?type=zz&CropName=%@&BreedName=&AuditNo=", {text});
            if (segment == 1)
                return sharePageAddress(
                    "%@/pages/index/get-truth-list.html?type=zz&CropName=&BreedName=%@&AuditNo=", {text});
            return sharePageAddress(
                "%@/pages/index/get-truth-list.html?type=zz&CropName=&BreedName=&AuditNo=%@",
                {trimmedNumber(text)});
        default:
            if (segment == 0)
                return sharePageAddress(
                    "%@/pages/index/get-truth-list.html?type=wsw&flag=1&content=%@&companyname=&registerid=",
                    {text});
            if (segment == 1)
                return sharePageAddress(
                    "%@/pages/index/get-truth-list.html?type=wsw&flag=1&content=&companyname=%@&registerid=",
                    {text});
            // Differs from the fertiliser address in its type and flag values; the other
            // parameters have the same names.
            return sharePageAddress(
                "%@/pages/index/get-truth-list.html?type=wsw&flag=1&content=&companyname=&registerid=%@",
                {trimmedNumber(text)});
    }
}

void QueryVC::AccessJumpToQueryResult() {
    auto page = ViewControllerBase::create<JumpViewController>();
    // The address is fixed before the page is pushed, so later edits in the form do not affect a
    // page already opened.
    page->setHtmlAddress(queryResultAddress());
    pushHidingBottomBar(page);
}
