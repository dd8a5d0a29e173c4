/*
 * Asks an encyclopedia handler for one topic's list and turns the JSON reply into entries of the
 * same class that made the request. The topic's tag is captured with the request and picks the
 * transformation when the reply comes. The transformations share one template that checks `datas`
 * and builds the entries, and differ in where the list sits and which keys fill the fields. The
 * result, or the failure, goes to the delegate if it still exists.
 */
#include "crops/menu_detail_text_model.h"

#include "crops/encyclopedia_reply.h"

using namespace platform;
using encyclopedia::decodedValueOf;

namespace {

using TextEntries = MenuDetailTextModel::Entries;

// None when the reply's `datas` is absent or its "%@" text is shorter than 5 characters (an empty
// array or object, an empty or short text); otherwise one entry per object of the list that `list`
// picks from the reply, filled by `fill`.
template <class List, class Fill>
std::optional<TextEntries> textEntriesOf(const Json& reply, List list, Fill fill) {
    const Json* datas = member(reply, "datas");
    if (!datas || storedTextIsShorterThan(datas, 5)) return std::nullopt;
    TextEntries out;
    const Json* elements = list(reply);
    for (const Json& element : platform::objectEntries(elements)) {
        auto entry = std::make_shared<MenuDetailTextModel>();
        fill(element, *entry);
        out.push_back(std::move(entry));
    }
    return out;
}

const Json* datasList(const Json& reply) {
    return member(reply, "datas");
}
// The solution topics nest their list one level deeper, yet the length check in textEntriesOf
// still measures `datas` itself. A long enough `datas` whose `ds` is an empty array therefore
// gives an empty list, not none.
const Json* datasDsList(const Json& reply) {
    return memberPath(reply, {"datas", "ds"});
}

}  // namespace

void MenuDetailTextModel::requestHttpDataWithUrl_params_btnTag(const std::string& url,
                                                               const Parameters& params, int btnTag) {
    encyclopedia::getLatestJson(
        *this, generation_, url, params,
        [btnTag](MenuDetailTextModel& self, const Json& reply) {
            // A tag outside 10 to 18 has no transformation, and the reply then ends here without a
            // call to the delegate.
            const Transformation transform = transformationForTag(btnTag);
            if (!transform) return;
            const std::optional<TextEntries> entries = transform(reply);
            if (auto delegate = self.delegate_.lock()) delegate->returnTextObjRefreshData(self, entries);
        },
        [](MenuDetailTextModel& self, const RequestFailure& failure) {
            if (auto delegate = self.delegate_.lock()) delegate->returnTextObjLoadFailed(self, failure);
        });
}

// The tag is 10 plus the topic's position in the crop page's tiles, so position 7, the difficult
// cases, arrives as 17. A new topic needs a case here as well as in MenuDetailVC's topic table.
MenuDetailTextModel::Transformation MenuDetailTextModel::transformationForTag(int btnTag) {
    switch (btnTag) {
        case 10:
        case 11:
            return &modelTransformationWithResponseObj;
        case 12:
        case 13:
        case 14:
        case 15:
        case 16:
            return &modelTransformationOfSolutionWithResponseObj;
        case 17:
            return &modelTransformationOfDifficuteWithResponseObj;
        case 18:
            return &modelTransformationOfGrowWithResponseObj;
        default:
            return nullptr;
    }
}

std::optional<TextEntries> MenuDetailTextModel::modelTransformationWithResponseObj(const Json& responseObj) {
    return textEntriesOf(responseObj, datasList, [](const Json& element, MenuDetailTextModel& entry) {
        entry.name = platform::optionalText(element, "Name");
        // `Pid` wins over `ID`: an element with Pid 7 and ID 3 opens page 7, and `ID` counts only
        // when there is no `Pid`.
        auto pid = platform::optionalText(element, "Pid");
        entry.diseaseId = pid ? pid : platform::optionalText(element, "ID");
    });
}

std::optional<TextEntries> MenuDetailTextModel::modelTransformationOfSolutionWithResponseObj(
    const Json& responseObj) {
    return textEntriesOf(responseObj, datasDsList, [](const Json& element, MenuDetailTextModel& entry) {
        entry.name = platform::optionalText(element, "Name");
        entry.diseaseId = platform::optionalText(element, "ID");
        entry.solutionID = platform::optionalText(element, "SolutionID");
        entry.vadId = platform::optionalText(element, "vadID");
    });
}

std::optional<TextEntries> MenuDetailTextModel::modelTransformationOfGrowWithResponseObj(
    const Json& responseObj) {
    return textEntriesOf(responseObj, datasList, [](const Json& element, MenuDetailTextModel& entry) {
        entry.name = platform::optionalText(element, "Name");
        // The variety's id is kept in diseaseId because the screen builds the seedling page's
        // address from that field.
        entry.diseaseId = platform::optionalText(element, "VarID");
    });
}

std::optional<TextEntries> MenuDetailTextModel::modelTransformationOfDifficuteWithResponseObj(
    const Json& responseObj) {
    return textEntriesOf(responseObj, datasList, [](const Json& element, MenuDetailTextModel& entry) {
        entry.name = platform::optionalText(element, "title");
        entry.diseaseId = platform::optionalText(element, "ID");
        entry.imageUrl = decodedValueOf(element, "photo");
        // A `keyWord` that is absent or not an array leaves the entry's list empty, and null
        // elements are skipped.
        if (const Json* keyWords = member(element, "keyWord"); keyWords && keyWords->is_array())
            for (const Json& keyWord : *keyWords)
                if (!keyWord.is_null()) entry.keyWord.push_back(describe(keyWord));
    });
}
