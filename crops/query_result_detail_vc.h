#pragma once
// QueryResultDetailVC ("详情"): one registration record, asked for by its id and shown in the detail
// view of its kind — pesticide, fertiliser (or microbial product), or seed variety.

#include <memory>
#include <string>
#include <vector>

#include "common/chird_view_controller.h"
#include "crops/query_result_detail_models.h"
#include "service/request_failure.h"

class QueryResultDetailVC : public ChirdViewController {
  public:
    std::string className() const override { return "QueryResultDetailVC"; }
    void viewDidLoad() override;

    void initData();
    void initView(const std::shared_ptr<QueryFertilizResultDetailModel>& model);
    void initSeedView(const std::shared_ptr<QuerySeedResultDetailModel>& model);
    void initPesticideView_AndDataSouce(
        const std::shared_ptr<QueryPesticdeResultDetailModel>& model,
        const std::vector<std::shared_ptr<QueryPesticdeResultDetailModel>>& rows);

    // The record's id from the list, and "pesticideshow", "FertilizShow" or "seedshow": the request's
    // action and the choice of view.
    const std::string& registerId() const { return registerId_; }
    void setRegisterId(std::string v) { registerId_ = std::move(v); }
    const std::string& type() const { return type_; }
    void setType(std::string v) { type_ = std::move(v); }
    const std::shared_ptr<QueryFertilizResultDetailModel>& fertilizmodel() const { return fertilizmodel_; }
    const std::shared_ptr<QuerySeedResultDetailModel>& seedModel() const { return seedModel_; }
    const std::shared_ptr<QueryPesticdeResultDetailModel>& pesticModel() const { return pesticModel_; }

  private:
    void handleReply(const std::optional<platform::Json>& datas);
    // A record that got no reply or that the server refused: said, with a retry, in place of a blank
    // detail.
    void handleFailure(const RequestFailure& failure);

    std::string registerId_, type_;
    std::shared_ptr<QueryFertilizResultDetailModel> fertilizmodel_;
    std::shared_ptr<QuerySeedResultDetailModel> seedModel_;
    std::shared_ptr<QueryPesticdeResultDetailModel> pesticModel_;
};
