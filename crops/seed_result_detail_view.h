/*
 * Declares a view that is made in one call, filled from a model and from then on swaps its lower
 * text by itself. The model's three long texts are the shared state: setPropertiesWithModel writes
 * them and controlPressed picks one to show. Create it with initWithFrame, then fill it; it can be
 * filled again later.
 */
#pragma once
// SeedResultDetailView: a seed variety's approval under the title "审定详情" — crop kind, variety,
// approval number, applicant and whether it is genetically modified, then three tabs (suitable area,
// yield, features) over one text area. It scrolls.

#include <memory>
#include <string>

#include "common/title_view.h"
#include "crops/query_result_detail_models.h"
#include "platform/ui/label.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/small_controls.h"

class SeedResultDetailView : public platform::ScrollView {
  public:
    // A new view with its parts built (setUpAllSubViews).
    static std::shared_ptr<SeedResultDetailView> initWithFrame(const platform::Rect& frame);
    // Passes on the frame only. The subview pointers stay null until setUpAllSubViews has run, so
    // a view made this way can't yet be filled or laid out.
    explicit SeedResultDetailView(const platform::Rect& frame) : ScrollView(frame) {}
    std::string className() const override { return "SeedResultDetailView"; }

    // Meant to run once per view: a second run would add new subviews while the earlier ones stay
    // in the view.
    void setUpAllSubViews();
    void stautsBarInView();
    void setUpBodyView();
    void setUpBottomView();
    void layoutSubviews() override;
    void setPropertiesWithModel(const QuerySeedResultDetailModel& model);
    // The length is the number of characters in the label part, for example 6 for "作物种类: ".
    platform::AttributedString addAttributedStringWith_withContentText_withLength(const std::string& label,
                                                                                  const std::string& content,
                                                                                  size_t length);
    void controlPressed(platform::Control& sender);

    // The accessors return const references to the pointers: a caller can change a subview but not
    // replace it.
    const std::shared_ptr<TitleView>& titleView() const { return titleView_; }
    const std::shared_ptr<platform::Label>& cropName() const { return cropName_; }
    const std::shared_ptr<platform::Label>& breedName() const { return breedName_; }
    const std::shared_ptr<platform::Label>& auditNo() const { return auditNo_; }
    const std::shared_ptr<platform::Label>& entName() const { return entName_; }
    const std::shared_ptr<platform::Label>& IsTrans() const { return IsTrans_; }
    const std::string& fitArea() const { return fitArea_; }
    const std::string& yieldFeatures() const { return yieldFeatures_; }
    const std::string& features() const { return features_; }
    const std::shared_ptr<platform::View>& spaceView() const { return spaceView_; }
    const std::shared_ptr<platform::SegmentedControl>& segmentControl() const { return segmentControl_; }
    const std::shared_ptr<platform::Label>& bottomLable() const { return bottomLable_; }

  private:
    std::shared_ptr<TitleView> titleView_;
    std::shared_ptr<platform::Label> cropName_, breedName_, auditNo_, entName_, IsTrans_;
    // Empty until a model is set; these hold the model's own strings, before tabText turns one
    // into the displayed text.
    std::string fitArea_, yieldFeatures_, features_;
    std::shared_ptr<platform::View> spaceView_;
    std::shared_ptr<platform::SegmentedControl> segmentControl_;
    std::shared_ptr<platform::Label> bottomLable_;
};
