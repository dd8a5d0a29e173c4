#pragma once
// The records of the registration detail: a pesticide registration (one class for the main record and
// for each of its use rows), a fertiliser or microbial product, a seed variety. Each conversion reads
// the reply's `datas` object; keys marked "as text" take numbers as their digits, the others are read
// as texts, and a missing member stays empty.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/json.h"

class QueryPesticdeResultDetailModel {
  public:
    std::string restuleId;  // `ID` as text
    std::string registerid;
    std::string productionname;
    std::string toxicity;
    std::string mainContent;
    std::string content;
    std::string startDate;  // "yyyy-MM-ddTHH:mm:ss"
    std::string endDate;
    std::string dosageForm;
    std::string zhu;  // `zhu2`
    std::string companyname;
    std::string firstAid;
    std::string performance;
    std::string note;
    // A use row's fields.
    std::string cropName;
    std::string controlObject;
    std::string dosage;
    std::string method;
    double cellHeight = 0;  // the tallest of dosage, method and control object

    struct Converted {
        std::shared_ptr<QueryPesticdeResultDetailModel> DataModel;
        std::vector<std::shared_ptr<QueryPesticdeResultDetailModel>> DataArr;  // in `PestInfo` order
    };
    static Converted modelTransformationWithResponseObj(const platform::Json* datas);
    // The text's height in the 14-point system font within a quarter of the screen width; none: 0.
    static double getCellHeightWithContent(const std::optional<std::string>& content);
};

class QueryFertilizResultDetailModel {
  public:
    std::string reslutId;    // `ID` as text
    std::string registerId;  // `register`
    std::string registerNO;  // `registerid`
    std::string companyname;
    std::string productionname;
    std::string productionshape;
    std::string technologystandard;
    std::string cropfit;
    std::string strainName;  // `StrainName`
    std::string flag;        // `flag` as text: "2" a fertiliser, else a microbial product

    static std::shared_ptr<QueryFertilizResultDetailModel> modelTransformationWithResponseObj(
        const platform::Json* datas);
};

class QuerySeedResultDetailModel {
  public:
    std::string resultId;  // `ID` as text
    std::string cropName;
    std::string breedName;
    std::string auditNo;
    std::string entName;
    std::string IsTrans;
    std::string fitArea;
    std::string yieldFeatures;
    std::string features;

    static std::shared_ptr<QuerySeedResultDetailModel> modelTransformationWithResponseObj(
        const platform::Json* datas);
};
