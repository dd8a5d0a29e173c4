#pragma once
// The records of the second request path, each built by its class's conversion from a decoded
// reply (DataService). Entries come from the reply's `datas` list (PesticideScienceModel: `datas.ds`)
// in reply order; a missing or empty list gives no records. Text fields keep what the server sent
// (a number as its decimal text); absent members stay unset unless a field says otherwise.

#include <cstdint>
#include <optional>
#include <string>

#include "service/data_service.h"

// A crop the user follows (home grid, crop picker).
class MainCropList : public DataService {
  public:
    std::optional<std::string> name;  // percent-escapes decoded
    std::optional<std::string> imageName;
    std::optional<std::string> cropId;

    // The records, or the number -100 when the reply's `code` is -100 (the server refused).
    static Result modelTransformationWithResponseObj_modelClass(const platform::Json* responseObj);
};

// A crop class of the crop picker.
class CropListModel : public DataService {
  public:
    std::optional<int64_t> cropId;    // the class id
    std::optional<std::string> name;  // percent-escapes decoded
    std::optional<int64_t> parentId;

    static Result modelTransformationWithResponseObj_modelClass(const platform::Json* responseObj);
};

// A crop of one class.
class CropClassifyListModel : public DataService {
  public:
    std::optional<std::string> name;  // percent-escapes decoded
    std::optional<std::string> Imgurls;
    std::optional<int64_t> cropId;
    std::optional<int64_t> classId;
    std::optional<int64_t> type;  // not filled by the conversion

    static Result modelTransformationWithResponseObj_modelClass(const platform::Json* responseObj);
};

// One row of a crop page's article list.
class CropDetailModel : public DataService {
  public:
    std::optional<std::string> title;
    std::optional<std::string> cover;
    std::optional<std::string> abs;
    std::string artId;     // `ID` as text ("(null)" when missing)
    std::string picCount;  // as text; "0" when the server sends null, "(null)" when missing
    bool isLoadData = false;
    std::optional<std::string> remarkCount;
    std::string readCount;  // as text, writable (the page counts a read)
    std::optional<std::string> createDate;
    std::optional<std::string> from;
    std::optional<std::string> author;
    std::optional<platform::Json> ad;  // the advertisement of the row, null or "" for an article

    static Result modelTransformationWithResponseObj_modelClass(const platform::Json* responseObj);
};

// A pesticide type of the pesticide encyclopedia.
class PesticideScienceModel : public DataService {
  public:
    std::optional<std::string> name;  // as sent, not decoded

    static Result modelTransformationWithResponseObj_modelClass(const platform::Json* responseObj);
};
