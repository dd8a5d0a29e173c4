#pragma once
// PesticideListDetailView: one pesticide of the encyclopedia under its name — other names, chemical
// name, properties and toxicity with green captions, then three tabs (features, application,
// precautions) over one text area. It scrolls.

#include <memory>
#include <string>

#include "common/title_view.h"
#include "platform/foundation/json.h"
#include "platform/ui/label.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/small_controls.h"

// One entry of the pesticide encyclopedia, from the detail reply's `datas`.
class PesticideListDetailModel {
  public:
    std::string pesticideName;  // `Name`
    std::string otherName;
    std::string chmName;
    std::string phyChemProperty;
    std::string poisonRate;
    std::string useFeature;
    std::string appTec;
    std::string note;

    static std::shared_ptr<PesticideListDetailModel> WithObjectTomodel(const platform::Json* datas);
};

class PesticideListDetailView : public platform::ScrollView {
  public:
    // A new view with its parts built (setUpAllSubViews).
    static std::shared_ptr<PesticideListDetailView> initWithFrame(const platform::Rect& frame);
    explicit PesticideListDetailView(const platform::Rect& frame) : ScrollView(frame) {}
    std::string className() const override { return "PesticideListDetailView"; }

    void setUpAllSubViews();
    void stautsBarInView();
    void setUpBodyView();
    void setUpBottomView();
    void layoutSubviews() override;
    void setPropertiesWithModel(const PesticideListDetailModel& model);
    // Caption and content joined, the caption's first `length` characters in green.
    platform::AttributedString addAttributedStringWith_withContentText_withLength(const std::string& caption,
                                                                                  const std::string& content,
                                                                                  size_t length);
    void controlPressed(platform::Control& sender);

    const std::shared_ptr<TitleView>& titleView() const { return titleView_; }
    const std::shared_ptr<platform::Label>& otherName() const { return otherName_; }
    const std::shared_ptr<platform::Label>& chmName() const { return chmName_; }
    const std::shared_ptr<platform::Label>& phyChemProperty() const { return phyChemProperty_; }
    const std::shared_ptr<platform::Label>& poisonRate() const { return poisonRate_; }
    const std::string& useFeature() const { return useFeature_; }
    const std::string& appTec() const { return appTec_; }
    const std::string& note() const { return note_; }
    const std::shared_ptr<platform::View>& spaceView() const { return spaceView_; }
    const std::shared_ptr<platform::SegmentedControl>& segmentControl() const { return segmentControl_; }
    const std::shared_ptr<platform::Label>& bottomLable() const { return bottomLable_; }

  private:
    std::shared_ptr<TitleView> titleView_;
    std::shared_ptr<platform::Label> otherName_, chmName_, phyChemProperty_, poisonRate_;
    std::string useFeature_, appTec_, note_;
    std::shared_ptr<platform::View> spaceView_;
    std::shared_ptr<platform::SegmentedControl> segmentControl_;
    std::shared_ptr<platform::Label> bottomLable_;
};
