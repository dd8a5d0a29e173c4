#pragma once
// QHUtilAss: reading a value out of decoded server data as text.

#include <string>

#include "platform/foundation/json.h"

struct QHUtilAss {
    // The default for a missing value, JSON null, "" or "<null>"; otherwise the value as text (a
    // number as its decimal digits). Pass nullptr for a missing value.
    static std::string jsonInfo_andDefaultStr(const platform::Json* value, const std::string& defaultText);
};
