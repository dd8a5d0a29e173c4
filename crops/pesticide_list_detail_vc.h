#pragma once
// PesticideListDetailVC: one entry of the pesticide encyclopedia, asked for by its id and shown in a
// PesticideListDetailView, titled with the pesticide's name. The opener sets the name and the id.

#include <memory>
#include <string>

#include "common/chird_view_controller.h"
#include "crops/pesticide_list_detail_view.h"

class PesticideListDetailVC : public ChirdViewController {
  public:
    std::string className() const override { return "PesticideListDetailVC"; }
    void viewDidLoad() override;

    void initData();
    void setupSubView(const std::shared_ptr<PesticideListDetailModel>& model);

    const std::string& pesticideName() const { return pesticideName_; }
    void setPesticideName(std::string name) { pesticideName_ = std::move(name); }
    const std::string& pesticideId() const { return pesticideId_; }
    void setPesticideId(std::string id) { pesticideId_ = std::move(id); }
    const std::shared_ptr<PesticideListDetailModel>& model() const { return model_; }
    const std::shared_ptr<PesticideListDetailView>& detailView() const { return detailView_; }

  private:
    std::string pesticideName_, pesticideId_;
    std::shared_ptr<PesticideListDetailModel> model_;
    std::shared_ptr<PesticideListDetailView> detailView_;
};
