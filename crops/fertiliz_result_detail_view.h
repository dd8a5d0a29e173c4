/*
 * Declares a view that is built once, then filled from a model and laid out from what it was
 * filled with. Its labels are shared pointers held both here and by the view tree, and the
 * accessors expose them read-only as pointers, though the labels themselves can be changed.
 */
#pragma once
// FertilizResultDetailView: a fertiliser or microbial-product registration under its company's name
// — number, common name, form, the effective strain (microbial products only), the registered
// indicators and the suitable crops. It does not scroll.

#include <memory>
#include <string>

#include "common/title_view.h"
#include "crops/query_result_detail_models.h"
#include "platform/ui/label.h"
#include "platform/ui/view.h"

class FertilizResultDetailView : public platform::View {
  public:
    // A new view with its parts built (setUpAllSubViews).
    static std::shared_ptr<FertilizResultDetailView> initWithFrame(const platform::Rect& frame);
    // Builds no subviews; layout and filling use them unchecked, so create the view through
    // initWithFrame.
    explicit FertilizResultDetailView(const platform::Rect& frame) : View(frame) {}
    std::string className() const override { return "FertilizResultDetailView"; }

    // Meant to run once per view: each call creates a new set of labels and adds it to the view.
    void setUpAllSubViews();
    // The returned label is already a subview.
    std::shared_ptr<platform::Label> creatLableWithLabel();
    void layoutSubviews() override;
    void setPropertiesWithModel(const QueryFertilizResultDetailModel& model);
    platform::AttributedString addAttributedStringWith_withContentText_withLength(const std::string& label,
                                                                                  const std::string& content,
                                                                                  size_t length);

    const std::shared_ptr<TitleView>& titleView() const { return titleView_; }
    const std::shared_ptr<platform::Label>& registerNO() const { return registerNO_; }
    const std::shared_ptr<platform::Label>& productionname() const { return productionname_; }
    const std::shared_ptr<platform::Label>& productionshape() const { return productionshape_; }
    const std::shared_ptr<platform::Label>& strainName() const { return strainName_; }
    const std::shared_ptr<platform::Label>& technologystandard() const { return technologystandard_; }
    const std::shared_ptr<platform::Label>& cropfit() const { return cropfit_; }
    const std::string& flag() const { return flag_; }

  private:
    std::shared_ptr<TitleView> titleView_;
    std::shared_ptr<platform::Label> registerNO_, productionname_, productionshape_, strainName_,
        technologystandard_, cropfit_;
    // Flag of the model shown last, kept because layout runs after filling. While it is empty the
    // strain line is placed like the others.
    std::string flag_;
};
