#pragma once
// PesticdeCell: one registered use of a pesticide in the detail's use table — crop, target, dosage
// and method in four columns a quarter of the screen wide.

#include <memory>
#include <string>

#include "crops/query_result_detail_models.h"
#include "platform/ui/label.h"
#include "platform/ui/table_view_cell.h"

class PesticdeCell : public platform::TableViewCell {
  public:
    static constexpr const char* kNibName = "PesticdeCell";

    PesticdeCell();
    std::string className() const override { return "PesticdeCell"; }
    void awakeFromNib();
    void layoutSubviews() override;
    void setPropertiesWithModel(const QueryPesticdeResultDetailModel& model);

    const std::shared_ptr<platform::Label>& cropName() const { return cropName_; }
    const std::shared_ptr<platform::Label>& controlObject() const { return controlObject_; }
    const std::shared_ptr<platform::Label>& dosage() const { return dosage_; }
    const std::shared_ptr<platform::Label>& method() const { return method_; }

  private:
    std::shared_ptr<platform::Label> cropName_, controlObject_, dosage_, method_;
};

// Registers the nib "PesticdeCell".
void registerPesticdeCellNib();
