/*
 * Declares the search form's controller, which is at once the delegate of its text fields and
 * scroll view and the data source of its suggestion list. Changing the kind goes through
 * changeView and changing the mode through controlPressed; both update shared layout and state
 * that RequestQuery later reads. The kind is kept as four flags and read back as a tag, while the
 * mode is kept in the segmented control itself. viewDidLoad must have run before the other form
 * methods are called, as they use the scroll view, query field and container without a null check.
 */
#pragma once
// QueryVC ("真假查询"): the registration check. The user picks a kind (pesticide, fertiliser, seed,
// microbial fertiliser), a search mode of that kind and types what to look for; the query opens the
// server's result page in a JumpViewController. The screen sends no request of its own.

#include <memory>
#include <string>
#include <vector>

#include "common/chird_view_controller.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/small_controls.h"
#include "platform/ui/table_view.h"
#include "platform/ui/text_field.h"

class QueryVC : public ChirdViewController,
                public platform::TextFieldDelegate,
                public platform::TableViewDataSource,
                public platform::TableViewDelegate {
  public:
    // Tags of the four kind buttons, in the order of btnTtlArr.
    static constexpr int kPesticideTag = 10;
    // The tags must stay consecutive: tag - kPesticideTag is the index into the mode titles, the
    // placeholders and the circles, so 11 means index 1.
    static constexpr int kFertiliserTag = 11;
    static constexpr int kSeedTag = 12;
    static constexpr int kMicrobeTag = 13;
    // Used both for the row height given to the table and for the height of the list's frame. The
    // two must agree, because the list cannot scroll and a taller row would be cut off.
    static constexpr double kRowHeight = 40;

    std::string className() const override { return "QueryVC"; }
    void viewDidLoad() override;

    // The built-in suggestion lists of the fertiliser and microbial kinds.
    static const std::vector<std::string>& btnTwoPopDataSouce();
    static const std::vector<std::string>& btnFourPopDataSouce();

    // --- building ---
    void initData();
    // Needs the titles from initData and must run before creatContainerView. Calling it again
    // would append four more circles.
    void initView();
    void creatContainerView();
    std::shared_ptr<platform::TextField> creatTextFieldBaseCropinitWithFrame_leftView(
        const platform::Rect& frame, const std::shared_ptr<platform::View>& leftView);
    std::shared_ptr<platform::Label> creatTextFieldLeftView_frame(const std::string& title,
                                                                  const platform::Rect& frame);
    std::shared_ptr<platform::RadioButton> creatRadionButtonItem_isSelect(const std::string& title,
                                                                          bool isSelect);

    // --- kinds and modes ---
    void changeView(platform::Control& sender);
    void defaultAppearStatus();
    void updataButtonHighLightStatus(int tag);
    void updateSegmentTitle(const std::vector<std::string>& titles);
    // Resets the layout and clears the query text, then applies what the selected segment needs.
    void controlPressed(platform::Control& sender);
    void radioGroupUpdated(platform::RadioGroup& group);

    // --- text fields, keyboard and suggestions ---
    void textFieldDidBeginEditing(platform::TextField& field) override;
    void textFieldDidEndEditing(platform::TextField& field) override;
    bool textFieldShouldReturn(platform::TextField& field) override;
    // Runs on each edit of the query field, so the suggestions are filtered again as the user
    // types.
    void textFieldChanged(platform::Control& sender);
    void keyboardHide();
    void scrollViewDidScroll(platform::ScrollView& scrollView) override;
    size_t tableView_numberOfRowsInSection(platform::TableView& tableView, size_t section) override;
    std::shared_ptr<platform::TableViewCell> tableView_cellForRowAtIndexPath(
        platform::TableView& tableView, const platform::IndexPath& indexPath) override;
    double tableView_heightForRowAtIndexPath(platform::TableView& tableView,
                                             const platform::IndexPath& indexPath) override;
    void tableView_didSelectRowAtIndexPath(platform::TableView& tableView,
                                           const platform::IndexPath& indexPath) override;

    // --- query ---
    void RequestQuery();
    void toastAnimation();
    void AccessHiddenToastLable();
    // Opens the page without checking the input; the check for empty fields is in RequestQuery.
    void AccessJumpToQueryResult();
    // The result page's address for the current kind, mode and input.
    std::string queryResultAddress() const;

    // --- state ---
    const std::vector<std::string>& btnTtlArr() const { return btnTtlArr_; }
    const std::vector<std::string>& titleArr() const { return titleArr_; }
    bool isHighLightOnTag1() const { return isHighLightOnTag1_; }
    bool isHighLightOnTag2() const { return isHighLightOnTag2_; }
    bool isHighLightOnTag3() const { return isHighLightOnTag3_; }
    bool isHighLightOnTag4() const { return isHighLightOnTag4_; }
    // Holds the chosen prefix, such as PD or LS, and not the number the user typed.
    const std::string& registerId() const { return registerId_; }
    const std::vector<std::string>& resultArr() const { return resultArr_; }

    // --- views (the lazily made ones are made by their getters) ---
    const std::shared_ptr<platform::ScrollView>& scrollView() const { return scrollView_; }
    const std::shared_ptr<platform::SegmentedControl>& segmentControl() const { return segmentControl_; }
    const std::shared_ptr<platform::TextField>& queryTextField() const { return queryTextField_; }
    const std::shared_ptr<platform::View>& container() const { return container_; }
    const std::shared_ptr<platform::Button>& queryBtn() const { return queryBtn_; }
    const std::shared_ptr<platform::ImageView>& aimImage() const { return aimImage_; }
    // This getter and the ones after it create their view on the first call and add it to the
    // form, hidden or inside a hidden parent, so a call has a side effect.
    std::shared_ptr<platform::TextField> cropTextField();
    std::shared_ptr<platform::TextField> objTextField();
    std::shared_ptr<platform::View> radioView();
    std::shared_ptr<platform::RadioGroup> group();
    std::shared_ptr<platform::Label> toastLable();
    std::shared_ptr<platform::TableView> popTableView();

  private:
    double headerHeight() const;
    // The selected kind's tag (10–13).
    int selectedTag() const;
    // Looks the button up by tag inside the scroll view and gives null for a tag that no button
    // there has.
    std::shared_ptr<platform::Button> kindButton(int tag) const;
    // For a segment outside 0 to 2 it returns the placeholder the field already shows.
    std::string placeholderFor(int tag, long segment) const;
    // The suggestion list of the selected kind in segment 0, or none.
    const std::vector<std::string>* suggestionSource() const;
    // Does nothing when the current kind and mode have no suggestions.
    void showSuggestions();
    void putContainerBelow(const platform::View& view);
    // Takes the scroll view's new top: -161 while a field is being edited, 0 otherwise.
    void slideForm(double y);

    std::vector<std::string> btnTtlArr_;
    std::vector<std::string> titleArr_;
    // At most one of the four flags is true; updataButtonHighLightStatus keeps it so. The first
    // starts true to match the button initView highlights.
    bool isHighLightOnTag1_ = true;
    bool isHighLightOnTag2_ = false;
    bool isHighLightOnTag3_ = false;
    bool isHighLightOnTag4_ = false;
    // Matches the radio button selected at the start, so a number can be sent before the user
    // touches the group.
    std::string registerId_ = "PD";
    // The rows now offered by the suggestion list; row numbers index straight into it.
    std::vector<std::string> resultArr_;

    std::shared_ptr<platform::ScrollView> scrollView_;
    std::shared_ptr<platform::SegmentedControl> segmentControl_;
    // The first is made by initView, while the other two stay null until the crop mode, or a
    // getter call, creates them.
    std::shared_ptr<platform::TextField> queryTextField_, cropTextField_, objTextField_;
    std::shared_ptr<platform::View> radioView_;
    std::shared_ptr<platform::RadioGroup> group_;
    std::shared_ptr<platform::View> container_;
    std::shared_ptr<platform::Button> queryBtn_;
    std::shared_ptr<platform::ImageView> aimImage_;
    std::shared_ptr<platform::Label> toastLable_;
    std::shared_ptr<platform::TableView> popTableView_;
    // Kept in tag order, so the arrow can be centred on entry tag - kPesticideTag.
    std::vector<std::shared_ptr<platform::View>> circles_;
};
