/*
 * Declares a list screen that holds ten text inputs and one table of records. The table asks this
 * object for its row count and cells, and a cell hands a request for details back through
 * showDetailViewWithIndexPath. The records are of one of three model types held in a variant, so
 * code that counts, fills or opens a row has to work with the alternative in use. Replies go to
 * handleReply and failed requests to handleFailure.
 */
#pragma once
// QueryResultVC ("查询结果"): the registrations the server finds for one check of a pesticide, a
// fertiliser (or microbial product) or a seed variety — one request for the first 50 records, no
// paging. The detail control of a row opens QueryResultDetailVC. The opener sets the inputs.

#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "common/chird_view_controller.h"
#include "crops/query_result_cell.h"
#include "crops/query_result_models.h"
#include "platform/ui/label.h"
#include "platform/ui/table_view.h"
#include "service/request_failure.h"

namespace platform {
class ProgressOverlay;
}

class QueryResultVC : public ChirdViewController,
                      public platform::TableViewDataSource,
                      public platform::TableViewDelegate,
                      public QueryResultCellDelegate {
  public:
    using Records = std::variant<std::vector<std::shared_ptr<QueryPesticideResultModel>>,
                                 std::vector<std::shared_ptr<QueryFeiliaoResultModel>>,
                                 std::vector<std::shared_ptr<QuerySeedResultModel>>>;

    std::string className() const override { return "QueryResultVC"; }
    void viewDidLoad() override;

    void initView();
    void accessSeparator();
    void initData();
    void toastAnimation();
    void AccessHiddenToastLable();
    size_t tableView_numberOfRowsInSection(platform::TableView& tableView, size_t section) override;
    std::shared_ptr<platform::TableViewCell> tableView_cellForRowAtIndexPath(
        platform::TableView& tableView, const platform::IndexPath& indexPath) override;
    void showDetailViewWithIndexPath(const platform::IndexPath& indexPath) override;
    void tableView_willDisplayCell_forRowAtIndexPath(platform::TableView& tableView,
                                                     const std::shared_ptr<platform::TableViewCell>& cell,
                                                     const platform::IndexPath& indexPath) override;

    // --- inputs (an input the opener leaves unset goes out empty) ---
    const std::string& type() const { return type_; }
    // The setters take the string by value and move it in, so a temporary is not copied. They do
    // nothing but store it: a later call does not by itself refresh the list.
    void setType(std::string v) { type_ = std::move(v); }
    const std::string& content() const { return content_; }
    void setContent(std::string v) { content_ = std::move(v); }
    const std::string& flag() const { return flag_; }
    void setFlag(std::string v) { flag_ = std::move(v); }
    const std::string& companyName() const { return companyName_; }
    void setCompanyName(std::string v) { companyName_ = std::move(v); }
    const std::string& registerId() const { return registerId_; }
    void setRegisterId(std::string v) { registerId_ = std::move(v); }
    const std::string& cropObj() const { return cropObj_; }
    void setCropObj(std::string v) { cropObj_ = std::move(v); }
    const std::string& controlObject() const { return controlObject_; }
    void setControlObject(std::string v) { controlObject_ = std::move(v); }
    const std::string& cropName() const { return cropName_; }
    void setCropName(std::string v) { cropName_ = std::move(v); }
    const std::string& breedName() const { return breedName_; }
    void setBreedName(std::string v) { breedName_ = std::move(v); }
    const std::string& auditNo() const { return auditNo_; }
    void setAuditNo(std::string v) { auditNo_ = std::move(v); }

    // --- state ---
    const std::shared_ptr<platform::TableView>& companyList() const { return companyList_; }
    // The reference follows the member, so what it shows changes when the records are replaced.
    // Asking std::get for a vector type other than the one held throws std::bad_variant_access.
    const Records& dataSouce() const { return dataSouce_; }
    size_t recordCount() const;
    const std::shared_ptr<platform::Label>& toastLable() const { return toastLable_; }

  private:
    // The optional lets a reply without a list arrive as nullopt, distinct from a list that has no
    // entries.
    void handleReply(const std::optional<platform::Json>& list);
    // A search that got no reply or that the server refused: said, with a retry over the list.
    void handleFailure(const RequestFailure& failure);

    std::string type_, content_, flag_, companyName_, registerId_, cropObj_, controlObject_, cropName_,
        breedName_, auditNo_;
    // Starts null, as does toastLable_, so the getters return a null pointer until the views have
    // been made.
    std::shared_ptr<platform::TableView> companyList_;
    // Before it is first assigned, the variant holds its first alternative, an empty pesticide
    // vector. The type held is therefore no sign that a pesticide search has run.
    Records dataSouce_;
    std::shared_ptr<platform::Label> toastLable_;
};
