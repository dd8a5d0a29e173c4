#pragma once
// One advertisement of the home screen's carousel, made from the advertisement reply's `datas`.

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/json.h"

class MainAdvertisingModel {
  public:
    std::string adId;
    std::string title;
    std::string abs;    // the short text
    std::string cover;  // the complete address of the picture
    std::string creatDate;
    std::string productName;

    // One record per object of the list, in order ("AdId" as text, numbers as their decimal text).
    // Anything but a list gives no record; elements that are not objects are skipped.
    static std::vector<std::shared_ptr<MainAdvertisingModel>> WithObjectTomodel(const platform::Json& datas);
};
