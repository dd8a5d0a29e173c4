#pragma once
// QueryResultCell: one registration of the result list — its position, the company, the number and
// the product, with a detail control that asks the list (its delegate) to open the record.

#include <memory>
#include <string>

#include "crops/query_result_models.h"
#include "platform/foundation/index_path.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/table_view_cell.h"

class QueryResultCellDelegate {
  public:
    virtual ~QueryResultCellDelegate() = default;
    virtual void showDetailViewWithIndexPath(const platform::IndexPath& indexPath) = 0;
};

class QueryResultCell : public platform::TableViewCell {
  public:
    static constexpr const char* kNibName = "QueryResultCell";
    static constexpr double kHeight = 90;

    QueryResultCell();
    std::string className() const override { return "QueryResultCell"; }
    // The nib's layout and looks.
    void awakeFromNib();
    void layoutSubviews() override;

    // The detail control's action: the delegate opens the record of this row.
    void detailClickEvent();
    void setPesticidePropertiesWithModel_withIndex(const QueryPesticideResultModel& model,
                                                   const platform::IndexPath& indexPath);
    void setFeiliaoPropertiesWithModel_withIndex(const QueryFeiliaoResultModel& model,
                                                 const platform::IndexPath& indexPath);
    void setSeedPropertiesWithModel_withIndex(const QuerySeedResultModel& model,
                                              const platform::IndexPath& indexPath);

    std::weak_ptr<QueryResultCellDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<QueryResultCellDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::shared_ptr<platform::Label>& index() const { return index_; }
    const std::shared_ptr<platform::Label>& companyName() const { return companyName_; }
    const std::shared_ptr<platform::Label>& regsiterId() const { return regsiterId_; }
    const std::shared_ptr<platform::Label>& component() const { return component_; }
    const std::shared_ptr<platform::Label>& detailLable() const { return detailLable_; }
    const std::shared_ptr<platform::Button>& detailControl() const { return detailControl_; }
    const platform::IndexPath& indexpath() const { return indexpath_; }

  private:
    void fill(const std::string& company, const std::string& number, const std::string& product,
              const platform::IndexPath& indexPath);

    std::weak_ptr<QueryResultCellDelegate> delegate_;
    std::shared_ptr<platform::Label> index_, companyName_, regsiterId_, component_, detailLable_;
    std::shared_ptr<platform::Button> detailControl_;
    platform::IndexPath indexpath_;
};

// Registers the nib "QueryResultCell".
void registerQueryResultCellNib();
