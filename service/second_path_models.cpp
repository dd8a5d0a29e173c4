#include "service/second_path_models.h"

#include "platform/foundation/encoding.h"
#include "platform/foundation/text.h"
#include "service/reply_field.h"
#include "service/service_reply.h"

namespace {

// The reply's list, when it carries one (listEntriesOf): a reply without it is no list, never an
// empty one, so its readers take it as a failed read. The conversion of no reply at all (the loader's
// first answer offline) stays the empty list.
const platform::Json* datasOf(const platform::Json* reply, const char* inDatas = nullptr) {
    static const platform::Json kNoReply = platform::Json::array();
    return reply ? listEntriesOf(reply, inDatas) : &kNoReply;
}

// A member in its stored form (a number in decimal digits, JSON null "<null>"); unset when absent.
std::optional<std::string> storedTextOrNone(const platform::Json& entry, std::string_view key) {
    const platform::Json* value = platform::member(entry, key);
    if (!value) return std::nullopt;
    return platform::storedText(value);
}

// A name with its percent-escapes decoded; one that does not decode is kept as sent.
std::optional<std::string> decodedName(const platform::Json& entry) {
    auto name = storedTextOrNone(entry, "Name");
    if (!name) return std::nullopt;
    return platform::percentDecode(*name).value_or(*name);
}

// A number member; numeric text is read as the phone reads it. A number outside the range of
// int64_t is unset, as a member of any other kind is.
std::optional<int64_t> numberOf(const platform::Json& entry, std::string_view key) {
    const platform::Json* value = platform::member(entry, key);
    if (!value || value->is_null()) return std::nullopt;
    if (value->is_number()) return platform::integerOf(*value);
    if (value->is_string()) return platform::integerValue(value->get<std::string>());
    return std::nullopt;
}

// An id member as a number, read by the id reader: exact to every digit, and none for an id that is
// absent or no whole number ("abc" is no crop 0).
std::optional<int64_t> idOf(const platform::Json& entry, std::string_view key) {
    return replyfield::idNumber(platform::member(entry, key)).known();
}

// The records of a list, or no result when the reply carried no list.
template <class Model, class Fill>
DataService::Result build(const platform::Json* entries, Fill fill) {
    if (!entries) return std::monostate{};
    DataService::Models models;
    for (const platform::Json& entry : platform::objectEntries(entries)) {
        auto model = std::make_shared<Model>();
        fill(*model, entry);
        models.push_back(std::move(model));
    }
    return models;
}

}  // namespace

DataService::Result MainCropList::modelTransformationWithResponseObj_modelClass(
    const platform::Json* responseObj) {
    if (responseObj) {
        if (auto code = numberOf(*responseObj, "code"); code && *code == -100) return *code;
    }
    return build<MainCropList>(datasOf(responseObj), [](MainCropList& crop, const platform::Json& entry) {
        crop.name = decodedName(entry);
        crop.imageName = storedTextOrNone(entry, "ImgUrls");
        crop.cropId = storedTextOrNone(entry, "CropID");
    });
}

DataService::Result CropListModel::modelTransformationWithResponseObj_modelClass(
    const platform::Json* responseObj) {
    return build<CropListModel>(datasOf(responseObj), [](CropListModel& crop, const platform::Json& entry) {
        crop.cropId = idOf(entry, "ID");
        crop.name = decodedName(entry);
        crop.parentId = idOf(entry, "ParentID");
    });
}

DataService::Result CropClassifyListModel::modelTransformationWithResponseObj_modelClass(
    const platform::Json* responseObj) {
    return build<CropClassifyListModel>(datasOf(responseObj),
                                        [](CropClassifyListModel& crop, const platform::Json& entry) {
                                            crop.name = decodedName(entry);
                                            crop.Imgurls = storedTextOrNone(entry, "Imgurls");
                                            crop.cropId = idOf(entry, "ID");
                                            crop.classId = idOf(entry, "ClassID");
                                        });
}

DataService::Result CropDetailModel::modelTransformationWithResponseObj_modelClass(
    const platform::Json* responseObj) {
    return build<CropDetailModel>(
        datasOf(responseObj), [](CropDetailModel& row, const platform::Json& entry) {
            row.title = storedTextOrNone(entry, "title");
            row.cover = storedTextOrNone(entry, "cover");
            row.abs = storedTextOrNone(entry, "abs");
            row.artId = platform::storedText(entry, "ID");
            const platform::Json* picCount = platform::member(entry, "picCount");
            row.picCount = picCount && picCount->is_null() ? "0" : platform::storedText(picCount);
            row.isLoadData = false;
            row.remarkCount = storedTextOrNone(entry, "CommentCount");
            row.readCount = platform::storedText(entry, "ReadCount");
            row.createDate = storedTextOrNone(entry, "CreateDate");
            row.from = storedTextOrNone(entry, "source");
            row.author = storedTextOrNone(entry, "author");
            if (const platform::Json* ad = platform::member(entry, "ad")) row.ad = *ad;
        });
}

DataService::Result PesticideScienceModel::modelTransformationWithResponseObj_modelClass(
    const platform::Json* responseObj) {
    return build<PesticideScienceModel>(datasOf(responseObj, "ds"),
                                        [](PesticideScienceModel& type, const platform::Json& entry) {
                                            type.name = storedTextOrNone(entry, "Name");
                                        });
}
