#pragma once
// An error as the app's completion blocks receive it: a domain, a code and readable text.

#include <map>
#include <string>

namespace platform {

struct Error {
    std::string domain;
    long code = 0;
    std::string description;
    std::map<std::string, std::string> userInfo;  // e.g. "NSLocalizedDescriptionKey", "NSLocalizedFailureReasonErrorKey"

    Error() = default;
    Error(std::string domain, long code, std::string description = {})
        : domain(std::move(domain)), code(code), description(std::move(description)) {}
};

}  // namespace platform
