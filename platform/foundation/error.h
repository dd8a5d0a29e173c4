#pragma once
// An error as the app's completion blocks receive it: a domain, a code and readable text.
//
// Error codes are scoped enums named `<Area>ErrorCode` with PascalCase values, each with the domain
// they belong to given by an `errorDomain(<Area>ErrorCode)` function next to the enum. Such a code
// makes an Error of its own domain (`Error(CameraErrorCode::Unavailable, "…")`) and is compared
// with `error.is(CameraErrorCode::Unavailable)`. The numbers stay those the app shows or compares.

#include <concepts>
#include <map>
#include <string>
#include <type_traits>

namespace platform {

template <class Code>
concept ErrorCodeEnum = std::is_enum_v<Code> && requires(Code code) {
    { errorDomain(code) } -> std::convertible_to<std::string>;
};

struct Error {
    std::string domain;
    long code = 0;
    std::string description;
    std::map<std::string, std::string>
        userInfo;  // e.g. "NSLocalizedDescriptionKey", "NSLocalizedFailureReasonErrorKey"

    Error() = default;
    Error(std::string domain, long code, std::string description = {})
        : domain(std::move(domain)), code(code), description(std::move(description)) {}
    template <ErrorCodeEnum Code>
    explicit Error(Code code, std::string description = {})
        : Error(errorDomain(code), static_cast<long>(code), std::move(description)) {}

    // The error has this code of the code's own domain.
    template <ErrorCodeEnum Code>
    bool is(Code code) const {
        return this->code == static_cast<long>(code) && domain == errorDomain(code);
    }
};

}  // namespace platform
