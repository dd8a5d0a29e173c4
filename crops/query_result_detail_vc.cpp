/*
 * Loads one registration when the screen opens and shows it in the view for its kind. The type
 * text steers both the request and the handling of its reply: it picks the converter, whose model
 * is kept and handed to a newly made detail view. A failed request puts up a hint that can run the
 * request again.
 */
#include "crops/query_result_detail_vc.h"

#include "common/failure_hint.h"
#include "crops/fertiliz_result_detail_view.h"
#include "crops/pesticide_result_detail_view.h"
#include "crops/seed_result_detail_view.h"
#include "platform/ui/screen.h"
#include "service/request_manager.h"

using namespace platform;

void QueryResultDetailVC::viewDidLoad() {
    ChirdViewController::viewDidLoad();
    setTitle("详情");
    initData();
}

// The id and type must be set before the view loads, because viewDidLoad sends the request at
// once; a retry reads the same two fields.
void QueryResultDetailVC::initData() {
    // Weak, so that these callbacks do not keep the screen alive and a reply arriving after it is
    // gone is dropped.
    auto weak = weakAs<QueryResultDetailVC>();
    RequestManager::shareWithMessagesManager()
        ->requestTrueAndFalseQueryResultDetailDataWith_withtype_BlockHandleWithSuccess_BlockHandleWithfailure(
            registerId_, type_,
            [weak](const std::optional<Json>& datas) {
                if (auto self = weak.lock()) self->handleReply(datas);
            },
            [weak](const RequestFailure& failure) {
                if (auto self = weak.lock()) self->handleFailure(failure);
            });
}

void QueryResultDetailVC::handleFailure(const RequestFailure& failure) {
    std::weak_ptr<QueryResultDetailVC> weak = weakAs<QueryResultDetailVC>();
    showLoadFailure(view(), view()->bounds(), failure, [weak] {
        if (auto self = weak.lock()) self->initData();
    });
}

void QueryResultDetailVC::handleReply(const std::optional<Json>& datas) {
    // Comes first, so that a hint left by a failed attempt does not stay over the record a retry
    // brought.
    hideFailureHint(*view());
    // Points into the reply and is good only during this call; null converts to a model with empty
    // fields.
    const Json* record = datas ? &*datas : nullptr;
    if (type_ == "pesticideshow") {
        auto converted = QueryPesticdeResultDetailModel::modelTransformationWithResponseObj(record);
        pesticModel_ = converted.DataModel;
        initPesticideView_AndDataSouce(pesticModel_, converted.DataArr);
    } else if (type_ == "FertilizShow") {
        fertilizmodel_ = QueryFertilizResultDetailModel::modelTransformationWithResponseObj(record);
        initView(fertilizmodel_);
    } else {
        // Any other type lands here, "seedshow" included.
        seedModel_ = QuerySeedResultDetailModel::modelTransformationWithResponseObj(record);
        initSeedView(seedModel_);
    }
}

void QueryResultDetailVC::initView(const std::shared_ptr<QueryFertilizResultDetailModel>& model) {
    auto detail = FertilizResultDetailView::initWithFrame(Rect(0, 0, Screen::width(), Screen::height()));
    detail->setPropertiesWithModel(*model);
    view()->addSubview(detail);
}

void QueryResultDetailVC::initSeedView(const std::shared_ptr<QuerySeedResultDetailModel>& model) {
    auto detail = SeedResultDetailView::initWithFrame(view()->bounds());
    detail->setPropertiesWithModel(*model);
    view()->addSubview(detail);
}

void QueryResultDetailVC::initPesticideView_AndDataSouce(
    const std::shared_ptr<QueryPesticdeResultDetailModel>& model,
    const std::vector<std::shared_ptr<QueryPesticdeResultDetailModel>>& rows) {
    auto detail = PesticideResultDetailView::initWithFrame(view()->bounds());
    detail->setPropertiesWithModel_AndDataSouce(*model, rows);
    view()->addSubview(detail);
}
