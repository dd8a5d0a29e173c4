#include "common/failure_text.h"

#include "common/toast_helper.h"
#include "platform/foundation/text.h"
#include "service/http_service.h"

std::string failureText(const RequestFailure& failure, const std::string& refusedText) {
    if (failure.isRefusal()) return platform::trim(failure.message).empty() ? refusedText : failure.message;
    // A request sent offline fails at once without a reply: the network is the reason to give.
    return HttpService::checkNetworkStatus() ? failuretext::kNoReply : failuretext::kOffline;
}

void toastFailure(const RequestFailure& failure, const std::string& refusedText,
                  std::shared_ptr<platform::View> view) {
    ToastHelper::showError_toView(failureText(failure, refusedText), std::move(view));
}

std::string postFailureText(const RequestFailure& failure, const std::string& refusedText) {
    return notKnownFailureText(failure, refusedText, failuretext::kPostNotKnown);
}

std::string notKnownFailureText(const RequestFailure& failure, const std::string& refusedText,
                                const std::string& notKnown) {
    if (!failure.isRefusal() && failure.wentOut) return notKnown;
    return failureText(failure, refusedText);
}

void toastPostFailure(const RequestFailure& failure, const std::string& refusedText,
                      std::shared_ptr<platform::View> view) {
    ToastHelper::showError_toView(postFailureText(failure, refusedText), std::move(view));
}

std::optional<RequestFailure> listLoadFailure(const DataService::Result& result,
                                              const std::optional<platform::Error>& error) {
    // Offline nothing was sent: the data layer's answer of no reply looks like an empty list.
    if (error || !HttpService::checkNetworkStatus()) return RequestFailure::noReply();
    if (std::holds_alternative<DataService::Models>(result)) return std::nullopt;
    if (auto refused = DataService::refusalOf(result)) return refused;
    // A reply the models read as no list (a refusal of theirs).
    RequestFailure refused;
    refused.kind = RequestFailure::Kind::Refused;
    return refused;
}
