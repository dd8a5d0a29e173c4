#pragma once
// MenuDetailTextModel: the loader of an encyclopedia topic's text list (names, or for the difficult
// cases titled tiles with keywords) and the type of one of its entries. Like the picture loader it
// sends its own GET, picks the transformation by the topic's tag and hands the result to its
// delegate: an array of entries, or none when the reply held no usable list.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/encoding.h"
#include "platform/foundation/json.h"
#include "service/request_failure.h"

class MenuDetailTextModel;

class MenuDetailTextModelDelegate {
  public:
    virtual ~MenuDetailTextModelDelegate() = default;
    // `loader` is the loader whose request this answers, so that a delegate with a list per loader
    // fills the list that asked. None (nullopt) when the reply held no usable entries: that list
    // empties.
    virtual void returnTextObjRefreshData(
        const MenuDetailTextModel& loader,
        const std::optional<std::vector<std::shared_ptr<MenuDetailTextModel>>>& entries) = 0;
    // The latest load of `loader` got no readable reply (offline, a failed request, a body that is
    // not JSON), or the server refused it.
    virtual void returnTextObjLoadFailed(const MenuDetailTextModel& loader, const RequestFailure& failure) {}
};

class MenuDetailTextModel : public std::enable_shared_from_this<MenuDetailTextModel> {
  public:
    using Entries = std::vector<std::shared_ptr<MenuDetailTextModel>>;

    // --- the entry ---
    std::optional<std::string> name;
    std::optional<std::string> diseaseId;
    std::optional<std::string> solutionID;
    std::optional<std::string> vadId;
    std::optional<std::string> imageUrl;
    std::vector<std::string> keyWord;

    // --- the loader ---
    std::weak_ptr<MenuDetailTextModelDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<MenuDetailTextModelDelegate> delegate) { delegate_ = std::move(delegate); }

    // As MenuDetailPicModel's: only the reply of the latest request reaches the delegate, so a reply
    // of a load replaced since changes nothing. A loader serves one list: a screen with two text
    // lists has a loader for each, and a reply for one never replaces the other.
    void requestHttpDataWithUrl_params_btnTag(const std::string& url, const platform::Parameters& params,
                                              int btnTag);
    unsigned generation() const { return generation_; }

    // --- transformations: none when `datas` is absent or its "%@" text is shorter than 5 ---
    static std::optional<Entries> modelTransformationWithResponseObj(const platform::Json& responseObj);
    static std::optional<Entries> modelTransformationOfSolutionWithResponseObj(
        const platform::Json& responseObj);
    static std::optional<Entries> modelTransformationOfGrowWithResponseObj(const platform::Json& responseObj);
    static std::optional<Entries> modelTransformationOfDifficuteWithResponseObj(
        const platform::Json& responseObj);
    using Transformation = std::optional<Entries> (*)(const platform::Json&);
    static Transformation transformationForTag(int btnTag);

  private:
    std::weak_ptr<MenuDetailTextModelDelegate> delegate_;
    unsigned generation_ = 0;
};
