/*
 * Turns a JSON value into text, using the default for absent or null values and for strings that
 * say nothing.
 */
#include "common/qh_util_ass.h"

std::string QHUtilAss::jsonInfo_andDefaultStr(const platform::Json* value, const std::string& defaultText) {
    if (!value || value->is_null()) return defaultText;
    if (value->is_string()) {
        const auto& text = value->get_ref<const std::string&>();
        if (text.empty() || text == "<null>") return defaultText;
        return text;
    }
    // Numbers, booleans, arrays and objects end here.
    return platform::describe(*value);
}
