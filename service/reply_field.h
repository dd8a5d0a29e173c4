#pragma once
// The readers of a reply's fields, one per kind of field. Each says one of three things: the value,
// that the reply does not carry it (the member is missing or JSON null: absent), or that what it
// carries cannot be read as that kind (unreadable). A caller decides what an absent or unreadable
// field does; no reader turns either into a value (0, "no", "now", an empty list). Every path that
// reads a flag, a count, an id, an amount, a time, a list or a record from a reply goes through these
// (docs/ARCHITECTURE.md, "Reading a reply's fields", lists the replies and their fields).
//
//   const auto chat = replyfield::count(platform::member(data, "chat"));
//   if (chat.has()) counts.chat = *chat;          // absent or unreadable: the count stays
//
//   if (replyfield::flag(reply.datas()).is(false)) signOut();   // false, "false", 0, "0" alike

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/foundation/json.h"

namespace replyfield {

enum class Found { value, absent, unreadable };

template <class T>
class Read {
  public:
    static Read of(T value) { return Read(Found::value, std::move(value)); }
    static Read absent() { return Read(Found::absent, T{}); }
    static Read unreadable() { return Read(Found::unreadable, T{}); }

    Found found() const { return found_; }
    bool has() const { return found_ == Found::value; }
    bool isAbsent() const { return found_ == Found::absent; }
    bool isUnreadable() const { return found_ == Found::unreadable; }
    // The value; only when has().
    const T& operator*() const { return value_; }
    const T* operator->() const { return &value_; }
    // The value, or none when absent or unreadable.
    std::optional<T> known() const { return has() ? std::optional<T>(value_) : std::nullopt; }
    // Whether the field was read and is `value`: false when absent or unreadable.
    bool is(const T& value) const { return has() && value_ == value; }

  private:
    Read(Found found, T value) : found_(found), value_(std::move(value)) {}
    Found found_;
    T value_;
};

// A missing member and JSON null are both "not sent".
bool isAbsent(const platform::Json* value);

// A flag: yes from 1, "1", true, "true", 1.0; no from 0, "0", false, "false", 0.0. Anything else
// (2, "-1", "yes", "", a list, an object) is unreadable. A flag that also carries a third state ("-1"
// for the user's own item) is compared as text (serverFlagIs), not read here.
Read<bool> flag(const platform::Json* value);

// A count: a whole number of things, from a number (an integer, or a float's whole part), true/false
// (1/0), or a text that writes a decimal number (white space around it allowed: " 12", "3.0", "1e3").
// Below 0 reads as 0 and past 2^63 - 1 as 2^63 - 1: a count is bounded, never undefined. A text with
// anything else in it ("12个", "abc", "") is unreadable.
Read<int64_t> count(const platform::Json* value);

// An id: an integer number in all its digits (to 2^64 - 1, never through a double), or a text that is
// not blank, as sent. A float, true/false, a blank text, a list or an object is unreadable. Ids are
// kept and sent as this text; none is kept in an int or a view's tag.
Read<std::string> id(const platform::Json* value);
// The same id as a signed 64-bit number, for the few models that keep one: unreadable when the id is
// not decimal digits (with an optional "-") within the range of int64_t.
Read<int64_t> idNumber(const platform::Json* value);
// The same for an id kept as text ("" is absent).
Read<int64_t> idNumber(std::string_view kept);

// An amount of money in fen: an integer number, a float's whole part, or a text of decimal digits
// with an optional "-" in front and an optional fraction of zeros ("12850", "12850.00", "-250.0").
// A text with a fraction that is not zero ("12.5": no whole fen), a sign alone, white space, a unit
// ("12元"), true/false, a list, an object or a number outside the range of int64_t is unreadable.
Read<int64_t> amount(const platform::Json* value);

// A time, as seconds since 1970 (read in the device's time zone): the server's text,
// "yyyy-MM-ddTHH:mm:ss" or with a space for the "T", with an optional fraction of a second; or a Unix
// time, a number or a text of digits, in seconds (10 digits) or in milliseconds (13 digits). Any other
// text ("2016/05/12 08:55:03", "昨天", "0") is unreadable.
Read<double> time(const platform::Json* value);
// The same for a time kept as stored text ("(null)", "<null>" and "" are absent).
Read<double> time(std::string_view stored);

// A reply's list: the entries (`datas`, or its member `inDatas` when given) when they are a list, an
// empty one included. Absent when the reply is no object, refuses (a `code` other than "200"), or has
// no entries (missing or null); unreadable when the entries are of another kind (a text, an object).
Read<const platform::Json*> list(const platform::Json* reply, const char* inDatas = nullptr);
// A reply's record: `datas` when it is an object. Absent and unreadable as for a list.
Read<const platform::Json*> record(const platform::Json* reply);

}  // namespace replyfield
