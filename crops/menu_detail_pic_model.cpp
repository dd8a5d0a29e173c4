/*
 * Loads the picture list of a topic and turns its JSON reply into entries of one common shape. The
 * tag given with the request selects a static transformation, which finds the list in the reply
 * and copies the topic's own keys into the shared fields; the entries then go to the weakly held
 * delegate. The same class serves as loader and as entry, and the transformations touch no loader
 * state, so they can be called on a reply without a request. Two list helpers carry the loop: one
 * for elements that hold their values directly, one for elements that wrap them in a record.
 */
#include "crops/menu_detail_pic_model.h"

#include "crops/encyclopedia_reply.h"

using namespace platform;
using encyclopedia::decodedValueOf;

namespace {

using Entries = MenuDetailPicModel::Entries;

// One entry per object of `list` (nothing when it is no array), filled by `fill`.
template <class Fill>
Entries entriesOf(const Json* list, Fill fill) {
    // The filler receives a fresh entry with every field unset, so whatever a topic does not
    // supply stays unset instead of becoming an empty text.
    Entries out;
    for (const Json& element : platform::objectEntries(list)) {
        auto entry = std::make_shared<MenuDetailPicModel>();
        fill(element, *entry);
        out.push_back(std::move(entry));
    }
    return out;
}

// One entry per object of `list` whose member `record` (the object that holds the entry's name, its
// description and its id) is itself an object, filled by `fill(element, record, entry)`. An element
// without such a record has nothing to show or open and makes no entry.
template <class Fill>
Entries recordEntriesOf(const Json* list, std::string_view record, Fill fill) {
    Entries out;
    for (const Json& element : platform::objectEntries(list)) {
        const Json* fields = member(element, record);
        // Skipped elements leave no gap: a list of {"Dis": {...}}, {"Dis": null} and 5 gives one
        // entry, so an entry's index need not be its position in the reply.
        if (!fields || !fields->is_object()) continue;
        auto entry = std::make_shared<MenuDetailPicModel>();
        fill(element, *fields, *entry);
        out.push_back(std::move(entry));
    }
    return out;
}

// `key` of the first element of the array `Photos`, unset when the array is empty or absent.
std::optional<std::string> firstPhoto(const Json& object, std::string_view key) {
    // Later photos are not consulted: if the first one lacks `key`, the result is unset even when
    // the second has it.
    const Json* first = element(member(object, "Photos"), 0);
    return first ? platform::optionalText(*first, key) : std::nullopt;
}

}  // namespace

void MenuDetailPicModel::requestHttpDataWithUrl_params_btnTag(const std::string& url,
                                                              const Parameters& params, int btnTag) {
    // The callbacks are handed the loader as `self` and capture nothing but the tag, by value, so
    // the tag of this very request is used even if another request with a different tag follows.
    encyclopedia::getLatestJson(
        *this, generation_, url, params,
        [btnTag](MenuDetailPicModel& self, const Json& reply) {
            // The tag is looked up when the reply is there, not before sending, so an unknown tag
            // such as 9 still costs a request.
            const Transformation transform = transformationForTag(btnTag);
            if (!transform) return;
            const Entries entries = transform(reply);
            // A reply whose list is empty or missing still arrives here, as an empty vector and
            // not as a failure. The delegate is locked at this moment; if it is gone by now, the
            // entries are dropped.
            if (auto delegate = self.delegate_.lock()) delegate->returnPicObjRefreshData(entries);
        },
        [](MenuDetailPicModel& self, const RequestFailure& failure) {
            if (auto delegate = self.delegate_.lock()) delegate->returnPicObjLoadFailed(failure);
        });
}

// Tags share a transformation where their replies have the same shape: 10 and 11 read "Dis"
// records, 13, 15 and 16 the soil solution list. A new tag needs a case here, or its reply is
// discarded without a call to the delegate.
MenuDetailPicModel::Transformation MenuDetailPicModel::transformationForTag(int btnTag) {
    switch (btnTag) {
        case 10:
        case 11:
            return &modelTransformationOfDiseaseWithResponseObj;
        case 12:
            return &modelTransformationOfWeedWithResponseObj;
        case 13:
        case 15:
        case 16:
            return &modelTransformationOfSoilSolutionWithResponseObj;
        case 14:
            return &modelTransformationOfFertilizWithResponseObj;
        case 17:
            return &modelTransformationOfDifficultDisWithResponseObj;
        case 18:
            return &modelTransformationOfCropvarWithResponseObj;
        default:
            return nullptr;
    }
}

// The texts come from the "Dis" record, but the photos stand beside that record in the element,
// which is why the filler takes both. {"Dis": {"ID": "7"}, "Photos": [{"PhotoPath": "a.jpg"}]}
// gives diseaseId "7" and imageUrl "a.jpg". The name goes through decodedValueOf, where the other
// topics read theirs with optionalText.
Entries MenuDetailPicModel::modelTransformationOfDiseaseWithResponseObj(const Json& responseObj) {
    return recordEntriesOf(member(responseObj, "datas"), "Dis",
                           [](const Json& element, const Json& dis, MenuDetailPicModel& entry) {
                               entry.name = decodedValueOf(dis, "Name");
                               entry.sysptom = platform::optionalText(dis, "Symptom");
                               entry.imageUrl = firstPhoto(element, "PhotoPath");
                               entry.imageCount = platform::optionalText(dis, "ImageCount");
                               entry.diseaseId = platform::optionalText(dis, "ID");
                           });
}

// The list lies one level deeper than for diseases, under "datas" and then "ds", and its elements
// are flat. diseaseId is taken from "SolutionID" here, and solutionId itself stays unset.
Entries MenuDetailPicModel::modelTransformationOfWeedWithResponseObj(const Json& responseObj) {
    return entriesOf(memberPath(responseObj, {"datas", "ds"}),
                     [](const Json& element, MenuDetailPicModel& entry) {
                         entry.name = platform::optionalText(element, "WeedName");
                         entry.sysptom = platform::optionalText(element, "Pathogen");
                         entry.imageUrl = platform::optionalText(element, "path");
                         entry.imageCount = platform::optionalText(element, "PhotoCount");
                         entry.diseaseId = platform::optionalText(element, "SolutionID");
                     });
}

// Same nesting as the weed list, but the id comes from "ID" and the picture from "ImaUrl", a key
// the variety list uses inside its photos.
Entries MenuDetailPicModel::modelTransformationOfFertilizWithResponseObj(const Json& responseObj) {
    return entriesOf(memberPath(responseObj, {"datas", "ds"}),
                     [](const Json& element, MenuDetailPicModel& entry) {
                         entry.name = platform::optionalText(element, "Name");
                         entry.sysptom = platform::optionalText(element, "varGrowth");
                         entry.imageUrl = platform::optionalText(element, "ImaUrl");
                         entry.imageCount = platform::optionalText(element, "PhotoCount");
                         entry.diseaseId = platform::optionalText(element, "ID");
                     });
}

// These entries carry three ids, and this is the one transformation that fills solutionId and
// vadId. It sets no imageCount, so the picture row hides its count label for them.
Entries MenuDetailPicModel::modelTransformationOfSoilSolutionWithResponseObj(const Json& responseObj) {
    return entriesOf(memberPath(responseObj, {"datas", "ds"}),
                     [](const Json& element, MenuDetailPicModel& entry) {
                         entry.name = platform::optionalText(element, "Name");
                         entry.sysptom = platform::optionalText(element, "Point");
                         entry.imageUrl = platform::optionalText(element, "path");
                         entry.diseaseId = platform::optionalText(element, "ID");
                         entry.solutionId = platform::optionalText(element, "SolutionID");
                         entry.vadId = platform::optionalText(element, "vadID");
                     });
}

// The elements are flat as in the weed list, yet the array is "datas" itself, without the "ds"
// level; reading it through "ds" would give no entries.
Entries MenuDetailPicModel::modelTransformationOfDifficultDisWithResponseObj(const Json& responseObj) {
    return entriesOf(member(responseObj, "datas"), [](const Json& element, MenuDetailPicModel& entry) {
        entry.name = platform::optionalText(element, "Name");
        entry.sysptom = platform::optionalText(element, "abs");
        entry.imageUrl = platform::optionalText(element, "path");
        entry.imageCount = platform::optionalText(element, "PhotoCount");
        entry.diseaseId = platform::optionalText(element, "ID");
    });
}

// Shaped like the disease reply, with a record and "Photos" side by side, but the record is
// "VarInfo", the photo key is "ImaUrl" and the id is "varID", stored in diseaseId like the ids of
// the other topics.
Entries MenuDetailPicModel::modelTransformationOfCropvarWithResponseObj(const Json& responseObj) {
    return recordEntriesOf(member(responseObj, "datas"), "VarInfo",
                           [](const Json& element, const Json& info, MenuDetailPicModel& entry) {
                               entry.name = platform::optionalText(info, "Name");
                               entry.sysptom = platform::optionalText(info, "varFeature");
                               entry.imageUrl = firstPhoto(element, "ImaUrl");
                               entry.imageCount = platform::optionalText(info, "ImageCount");
                               entry.diseaseId = platform::optionalText(info, "varID");
                           });
}
