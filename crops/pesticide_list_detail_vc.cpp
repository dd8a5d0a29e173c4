/*
 * Requests one encyclopedia entry and builds its view from the reply. The title and the request
 * are taken from the name and id while the view loads, so both must be set before that. Success
 * stores the model and passes it to setupSubView; failure offers a retry that runs initData again.
 */
#include "crops/pesticide_list_detail_vc.h"

#include "common/failure_hint.h"
#include "service/request_manager.h"

using namespace platform;

void PesticideListDetailVC::viewDidLoad() {
    ChirdViewController::viewDidLoad();
    setTitle(pesticideName_);
    initData();
}

void PesticideListDetailVC::initData() {
    // The callbacks hold the screen weakly, so a pending request doesn't keep it alive, and a
    // reply that comes after it is gone is dropped at the lock.
    auto weak = weakAs<PesticideListDetailVC>();
    RequestManager::shareWithMessagesManager()
        ->requestPesticideListDetailDataWithPesticideId_BlockHandleWithSuccess_BlockHandleWithfailure(
            pesticideId_,
            [weak](const std::optional<Json>& datas) {
                auto self = weak.lock();
                if (!self) return;
                hideFailureHint(*self->view());
                // A reply without data goes in as null and still gives a model, so setupSubView
                // can dereference the pointer.
                self->model_ = PesticideListDetailModel::WithObjectTomodel(datas ? &*datas : nullptr);
                self->setupSubView(self->model_);
            },
            [weak](const RequestFailure& failure) {
                // No entry came: no blank record, but why, and a tap asks again. An entry shown stays.
                auto self = weak.lock();
                if (!self) return;
                sayListLoadFailure(
                    self->view(), self->detailView_ != nullptr, failure,
                    [&] { return self->view()->bounds(); },
                    [weak] {
                        if (auto screen = weak.lock()) screen->initData();
                    });
            });
}

void PesticideListDetailVC::setupSubView(const std::shared_ptr<PesticideListDetailModel>& model) {
    // The view is built once, when the entry arrives.
    if (detailView_) return;
    detailView_ = PesticideListDetailView::initWithFrame(view()->bounds());
    detailView_->setPropertiesWithModel(*model);
    view()->addSubview(detailView_);
}
