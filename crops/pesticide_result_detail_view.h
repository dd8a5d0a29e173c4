/*
 * Declares a scrolling view that is also the data source and delegate of the table inside it. A
 * caller obtains it from initWithFrame, then hands it one model and the rows of uses; the view
 * keeps the rows and the three tab texts so that later table questions and tab taps need no model.
 * Positions are worked out in layoutSubviews, which both filling and tab changes request. The
 * accessors expose the parts read-only as pointers, though the objects behind them can still be
 * changed.
 */
#pragma once
// PesticideResultDetailView: a pesticide registration under its company's name — number, product,
// content, form, toxicity and validity, the table of registered uses, the remark, and three tabs
// (performance, precautions, first aid) over one text area. It scrolls.

#include <memory>
#include <string>
#include <vector>

#include "common/title_view.h"
#include "crops/query_result_detail_models.h"
#include "platform/ui/label.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/small_controls.h"
#include "platform/ui/table_view.h"

// The view owns its table and answers the table's questions itself, so dataSouce_ and the table
// must change together: replace the rows, then reload.
class PesticideResultDetailView : public platform::ScrollView,
                                  public platform::TableViewDataSource,
                                  public platform::TableViewDelegate {
  public:
    // Must equal the height built in creatTableViewHeaderView, because layoutSubviews adds it to
    // the rows' height when it sizes the table.
    static constexpr double kTableHeaderHeight = 48;

    // A new view with its parts built (setUpAllSubViews).
    static std::shared_ptr<PesticideResultDetailView> initWithFrame(const platform::Rect& frame);
    // Passes on the frame and leaves every part null. layoutSubviews uses the parts without
    // checking, so obtain the view through initWithFrame.
    explicit PesticideResultDetailView(const platform::Rect& frame) : ScrollView(frame) {}
    std::string className() const override { return "PesticideResultDetailView"; }

    const std::vector<std::string>& titleArr();
    // Meant to run once per view, as initWithFrame does: another call would add a second set of
    // subviews and leave the first in place.
    void setUpAllSubViews();
    std::shared_ptr<platform::Label> creatLableWithLabel();
    void setUpTableView();
    std::shared_ptr<platform::View> creatTableViewHeaderView();
    void setUpBottomView();
    // Needs the parts to exist. It can run again at any time, since it recomputes each position
    // from the top.
    void layoutSubviews() override;
    // The text comes from the model and is copied into the labels and tab strings, while the rows
    // are shared with the caller through their pointers.
    void setPropertiesWithModel_AndDataSouce(
        const QueryPesticdeResultDetailModel& model,
        const std::vector<std::shared_ptr<QueryPesticdeResultDetailModel>>& rows);
    platform::AttributedString addAttributedStringWith_withContentText_withLength(const std::string& label,
                                                                                  const std::string& content,
                                                                                  size_t length);
    // Target of the tab control's ValueChanged event, attached in setUpBottomView.
    void controlPressed(platform::Control& sender);
    size_t tableView_numberOfRowsInSection(platform::TableView& tableView, size_t section) override;
    std::shared_ptr<platform::TableViewCell> tableView_cellForRowAtIndexPath(
        platform::TableView& tableView, const platform::IndexPath& indexPath) override;
    double tableView_heightForRowAtIndexPath(platform::TableView& tableView,
                                             const platform::IndexPath& indexPath) override;

    const std::shared_ptr<TitleView>& titleView() const { return titleView_; }
    const std::shared_ptr<platform::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<platform::Label>& registerid() const { return registerid_; }
    const std::shared_ptr<platform::Label>& mainContent() const { return mainContent_; }
    const std::shared_ptr<platform::Label>& content() const { return content_; }
    const std::shared_ptr<platform::Label>& dosageForm() const { return dosageForm_; }
    const std::shared_ptr<platform::Label>& toxicity() const { return toxicity_; }
    const std::shared_ptr<platform::Label>& date() const { return date_; }
    const std::shared_ptr<platform::Label>& zhu() const { return zhu_; }
    const std::vector<std::shared_ptr<QueryPesticdeResultDetailModel>>& dataSouce() const {
        return dataSouce_;
    }
    const std::string& first() const { return first_; }
    const std::string& second() const { return second_; }
    const std::string& third() const { return third_; }
    const std::shared_ptr<platform::View>& spaceView() const { return spaceView_; }
    const std::shared_ptr<platform::Label>& spaceLine() const { return spaceLine_; }
    const std::shared_ptr<platform::SegmentedControl>& segmentControl() const { return segmentControl_; }
    const std::shared_ptr<platform::Label>& bottomLable() const { return bottomLable_; }
    double cellHeight() const { return cellHeight_; }

  private:
    std::shared_ptr<TitleView> titleView_;
    std::shared_ptr<platform::TableView> tableView_;
    std::shared_ptr<platform::Label> registerid_, mainContent_, content_, dosageForm_, toxicity_, date_, zhu_;
    // One entry per table row, in the order shown. The entries are shared with the caller, so
    // changing a row's cellHeight afterwards changes the height the table is told.
    std::vector<std::shared_ptr<QueryPesticdeResultDetailModel>> dataSouce_;
    // The texts of tabs 0, 1 and 2, empty until the view is filled.
    std::string first_, second_, third_;
    // Empty until titleArr() is first called, so read it through that method.
    std::vector<std::string> titleArr_;
    std::shared_ptr<platform::View> spaceView_;
    std::shared_ptr<platform::Label> spaceLine_;
    std::shared_ptr<platform::SegmentedControl> segmentControl_;
    std::shared_ptr<platform::Label> bottomLable_;
    // Height of the rows without the header, in points.
    double cellHeight_ = 0;
};
