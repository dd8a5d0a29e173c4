#pragma once
// The records of the registration result list, one class per kind. WithObjectTomodel turns the
// reply's `datas.ds` array into records in reply order; a missing or empty array gives none. Keys
// marked "as text" take whatever the server sends written as text (a number as its digits); the
// others are read as texts, and a missing one stays empty.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/json.h"

class QueryPesticideResultModel {
  public:
    std::string companynameId;  // `ID` as text: the detail request sends it
    std::string registerId;     // `registerid` as text
    std::string productionname;
    std::string content;
    std::string companyname;
    std::string mainContent;

    static std::vector<std::shared_ptr<QueryPesticideResultModel>> WithObjectTomodel(
        const platform::Json* array);
};

class QueryFeiliaoResultModel {
  public:
    std::string resultId;      // `ID` as text
    std::string registerDate;  // `register` as text
    std::string registerId;    // `registerid`
    std::string companyname;
    std::string productionname;

    static std::vector<std::shared_ptr<QueryFeiliaoResultModel>> WithObjectTomodel(
        const platform::Json* array);
};

class QuerySeedResultModel {
  public:
    std::string resultId;  // `ID` as text
    std::string entName;
    std::string auditNo;
    std::string breedName;  // `BreedName` as text

    static std::vector<std::shared_ptr<QuerySeedResultModel>> WithObjectTomodel(const platform::Json* array);
};
