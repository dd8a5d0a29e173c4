#pragma once
// The result of a synchronous platform operation: its value, or the platform::Error that stopped it.
// Result<void> is the result of an operation that has no value. Results are [[nodiscard]]: ignoring
// one is written out (`std::ignore = …`) where it is a decision.
//
//     platform::Result<std::string> token = PushNotifications::deviceToken();
//     if (!token) report(token.error());
//     else use(*token);
//
// Reading the value of a failed result (or the error of a successful one) is a programming error and
// throws std::logic_error; failures the caller can meet are always the Error.

#include <optional>
#include <stdexcept>
#include <utility>
#include <variant>

#include "platform/foundation/error.h"

namespace platform {

namespace result_detail {
[[noreturn]] inline void badAccess(const char* what) {
    throw std::logic_error(what);
}
}  // namespace result_detail

template <class T>
class [[nodiscard]] Result {
  public:
    Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    Result(Error error) : state_(std::in_place_index<1>, std::move(error)) {}

    bool ok() const noexcept { return state_.index() == 0; }
    explicit operator bool() const noexcept { return ok(); }

    T& value() & {
        check();
        return std::get<0>(state_);
    }
    const T& value() const& {
        check();
        return std::get<0>(state_);
    }
    T&& value() && {
        check();
        return std::get<0>(std::move(state_));
    }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T&& operator*() && { return std::move(*this).value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    // The value, or `fallback` when the operation failed.
    T valueOr(T fallback) const& { return ok() ? std::get<0>(state_) : std::move(fallback); }
    T valueOr(T fallback) && { return ok() ? std::get<0>(std::move(state_)) : std::move(fallback); }

    const Error& error() const {
        if (ok()) result_detail::badAccess("Result::error() of a successful result");
        return std::get<1>(state_);
    }

  private:
    void check() const {
        if (!ok()) result_detail::badAccess("Result::value() of a failed result");
    }
    std::variant<T, Error> state_;
};

template <>
class [[nodiscard]] Result<void> {
  public:
    Result() = default;
    Result(Error error) : error_(std::move(error)) {}

    bool ok() const noexcept { return !error_; }
    explicit operator bool() const noexcept { return ok(); }

    const Error& error() const {
        if (ok()) result_detail::badAccess("Result::error() of a successful result");
        return *error_;
    }

  private:
    std::optional<Error> error_;
};

}  // namespace platform
