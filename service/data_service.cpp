#include "service/data_service.h"

#include "service/http_service.h"

void DataService::load(ReplyOwner owner, const std::string& url, const platform::Parameters& param,
                       Transformation transformation, ResponseBlock responseBlock) {
    HttpService::getRequest_params_success_failure(
        owner, url, param,
        [transformation, responseBlock](const std::optional<platform::Json>& reply) {
            if (!responseBlock) return;
            Result result = transformation(reply ? &*reply : nullptr);
            // Records come only from a reply that refuses nothing; a refusal is said as one, with
            // its reason, whatever the conversion read from it (no list included).
            if (reply && !std::holds_alternative<int64_t>(result))
                if (auto refused = refusalIn(*reply)) result = std::move(*refused);
            responseBlock(result, std::nullopt);
        },
        [responseBlock](const std::optional<platform::Error>& error) {
            if (responseBlock) responseBlock(std::monostate{}, error);
        });
}
