#pragma once
// The model loader of the second request path. DataService is the base of its model classes; each
// model class converts a decoded reply into its own records, and the loader ties a GET through
// HttpService to that conversion:
//
//   DataService::getWithUrl_param_modelClass_responseBlock<CropListModel>(
//       ReplyOwner::everyone, url, {{"action", "list"}}, [](const DataService::Result& result, const auto&
//       error) {
//           for (const auto& crop : DataService::modelsAs<CropListModel>(result)) ...
//       });
//
// The model class is the template argument: the class that receives the message and whose
// conversion runs. Sent to DataService itself, every reply converts to nothing.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/foundation/error.h"
#include "platform/foundation/json.h"
#include "platform/net/url.h"
#include "service/reply_owner.h"
#include "service/request_failure.h"

class DataService {
  public:
    virtual ~DataService() = default;

    using Models = std::vector<std::shared_ptr<DataService>>;
    // What a conversion gives: nothing, a list of records in reply order, or (MainCropList only) the
    // reply's `code` when the server refused the request with -100. The loader gives a refusal
    // (replyRefuses: a `code` other than "200") as the refusal, with the server's reason, in place of
    // the records a conversion read from it.
    using Result = std::variant<std::monostate, Models, int64_t, RequestFailure>;
    using ResponseBlock =
        std::function<void(const Result& result, const std::optional<platform::Error>& error)>;

    // The base converts nothing; every model class answers with its own records.
    static Result modelTransformationWithResponseObj_modelClass(const platform::Json* responseObj) {
        return std::monostate{};
    }

    // GET through HttpService (its reply guarded by `owner`'s rule): a reply goes through ModelClass's
    // conversion to the block (no error), a refusal as the refusal; a failed request gives no result
    // and the error. Offline the block
    // runs twice before this returns: with the conversion of no reply, then with no result and no error.
    template <class ModelClass = DataService>
    static void getWithUrl_param_modelClass_responseBlock(ReplyOwner owner, const std::string& url,
                                                          const platform::Parameters& param,
                                                          ResponseBlock responseBlock) {
        load(owner, url, param, &ModelClass::modelTransformationWithResponseObj_modelClass,
             std::move(responseBlock));
    }

    // The refusal a result holds, none for any other result.
    static std::optional<RequestFailure> refusalOf(const Result& result) {
        if (const auto* refused = std::get_if<RequestFailure>(&result)) return *refused;
        return std::nullopt;
    }

    // The records of a result as their class; none when the result is not a list.
    template <class T>
    static std::vector<std::shared_ptr<T>> modelsAs(const Result& result) {
        std::vector<std::shared_ptr<T>> out;
        if (const auto* models = std::get_if<Models>(&result))
            for (const auto& model : *models)
                if (auto t = std::dynamic_pointer_cast<T>(model)) out.push_back(std::move(t));
        return out;
    }

  private:
    using Transformation = Result (*)(const platform::Json* responseObj);
    static void load(ReplyOwner owner, const std::string& url, const platform::Parameters& param,
                     Transformation transformation, ResponseBlock responseBlock);
};
