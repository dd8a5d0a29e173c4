#pragma once
// MenuDetailPicModel: the loader of an encyclopedia topic's picture list and the type of one of its
// entries. The loader sends its own GET to the encyclopedia handlers, turns the reply into entries
// with the transformation of the topic's tag (10 to 18) and hands them to its delegate. It sends no
// login key and stores nothing.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/encoding.h"
#include "platform/foundation/json.h"
#include "service/request_failure.h"

class MenuDetailPicModel;

class MenuDetailPicModelDelegate {
  public:
    virtual ~MenuDetailPicModelDelegate() = default;
    virtual void returnPicObjRefreshData(const std::vector<std::shared_ptr<MenuDetailPicModel>>& entries) = 0;
    // The latest load got no readable reply (offline, a failed request, a body that is not JSON), or
    // the server refused it.
    virtual void returnPicObjLoadFailed(const RequestFailure& failure) {}
};

class MenuDetailPicModel : public std::enable_shared_from_this<MenuDetailPicModel> {
  public:
    using Entries = std::vector<std::shared_ptr<MenuDetailPicModel>>;

    // --- the entry: each a value of the reply as its text; unset where the element lacks it ---
    std::optional<std::string> name;
    std::optional<std::string> sysptom;
    std::optional<std::string> imageUrl;
    std::optional<std::string> imageCount;
    std::optional<std::string> diseaseId;
    std::optional<std::string> vadId;
    std::optional<std::string> solutionId;

    // --- the loader ---
    std::weak_ptr<MenuDetailPicModelDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<MenuDetailPicModelDelegate> delegate) { delegate_ = std::move(delegate); }

    // GET `url` with `params` in the query; the reply's entries reach the delegate on the main
    // thread. Each request is stamped with a generation number: only the reply of the latest
    // request may reach the delegate, so a reply of a load replaced since is dropped. A tag without
    // a transformation ends with no call; a failure, a reply that is not JSON and a refusal end with
    // returnPicObjLoadFailed.
    void requestHttpDataWithUrl_params_btnTag(const std::string& url, const platform::Parameters& params,
                                              int btnTag);
    // The generation of the latest request (0 before the first).
    unsigned generation() const { return generation_; }

    // --- transformations: one new entry per element of the list read, in order. An element that is
    // no object makes none, nor does a disease or variety element whose record ("Dis", "VarInfo")
    // is no object ---
    static Entries modelTransformationOfDiseaseWithResponseObj(const platform::Json& responseObj);
    static Entries modelTransformationOfWeedWithResponseObj(const platform::Json& responseObj);
    static Entries modelTransformationOfFertilizWithResponseObj(const platform::Json& responseObj);
    static Entries modelTransformationOfSoilSolutionWithResponseObj(const platform::Json& responseObj);
    static Entries modelTransformationOfDifficultDisWithResponseObj(const platform::Json& responseObj);
    static Entries modelTransformationOfCropvarWithResponseObj(const platform::Json& responseObj);
    // The transformation of a topic's tag; null for a tag without one.
    using Transformation = Entries (*)(const platform::Json&);
    static Transformation transformationForTag(int btnTag);

  private:
    std::weak_ptr<MenuDetailPicModelDelegate> delegate_;
    unsigned generation_ = 0;
};
