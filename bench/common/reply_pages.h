#pragma once
// List pages as the server sends them, for the benchmarks of a reply's way to the screen: the
// bundled sample page's entries (resources/sample-api) repeated with their own ids.
// - the ask-expert feed's first page: 20 questions; the same with a 5 MB first question (Chinese
//   text with escaped line breaks; the first question is pinned, so it is the list's first row);
//   2,000 questions;
// - the messages tab's notices: 20 notices; 2,000 notices;
// - either list's first page of 20 whose first row's name (`NickName`) is 30 MB, and its twin with the
//   same 30 MB in a member no screen shows;
// - a hostile first page of the feed: 1 MB or 3 MB of empty objects ("{}," over and over), which a
//   compressed reply brings in a few kilobytes.

#include <cstdio>
#include <string>

#include "platform/foundation/app_folders.h"
#include "platform/foundation/files.h"
#include "platform/foundation/json.h"

namespace replypages {

enum class Page {
    ordinary,
    hugeQuestion,
    manyRows,
    emptyObjects1MB,
    emptyObjects3MB,
    longName30MB,
    unshown30MB
};

inline constexpr int kPageRows = 20;
inline constexpr int kManyRows = 2000;
inline constexpr size_t kHugeBytes = 5u << 20;
inline constexpr size_t kLongNameBytes = 30u << 20;

// The sample page's entries repeated to `rows` entries, each with its own id (and, for the notices,
// its own time, so that the list keeps an order).
inline platform::Json repeatedEntries(const std::string& sampleFile, int rows, bool notices) {
    using platform::Json;
    const auto bytes = platform::readFile(platform::AppFolders::resources() / "sample-api" / sampleFile);
    const auto sample = platform::parseJson(bytes.value_or(""));
    const Json* datas = sample ? platform::member(*sample, "datas") : nullptr;
    Json entries = Json::array();
    if (!datas || !datas->is_array() || datas->empty()) return entries;
    for (size_t i = 0; static_cast<int>(entries.size()) < rows && i < size_t(rows) * 4; ++i) {
        Json entry = (*datas)[i % datas->size()];
        if (!entry.is_object() || !entry.contains("ID") || entry["ID"] == 0) continue;
        const int n = static_cast<int>(entries.size());
        entry["ID"] = 50000 + n;
        if (notices) {
            char time[32];
            std::snprintf(time, sizeof time, "2016-%02d-%02dT%02d:%02d:00", 1 + n / 2000 % 12,
                          1 + n / 60 % 28, n / 60 % 24, n % 60);
            entry["ReceiveDate"] = time;
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

inline std::string hugeQuestionText() {
    std::string text;
    const std::string part = "大棚黄瓜叶片正面出现黄色多角形病斑，背面有灰黑色霉层，\n连着阴天扩散很快。";
    text.reserve(kHugeBytes + part.size());
    while (text.size() < kHugeBytes) text += part;
    return text;
}

// A name of kLongNameBytes.
inline std::string longNameText() {
    std::string text;
    const std::string part = "种菜的老李";
    text.reserve(kLongNameBytes + part.size());
    while (text.size() < kLongNameBytes) text += part;
    return text;
}

// The first entry with the long name where the list reads the name (`name` of the entry, or of its
// `user` object for a question), or the same bytes in a member no list reads.
inline void putLongText(platform::Json& entries, Page page, bool inUser) {
    if (entries.empty() || (page != Page::longName30MB && page != Page::unshown30MB)) return;
    platform::Json& first = entries[0];
    platform::Json& holder =
        inUser && first.contains("user") && first["user"].is_object() ? first["user"] : first;
    holder[page == Page::longName30MB ? "NickName" : "UnshownText"] = longNameText();
}

// A page of about `bytes` bytes whose entries are all empty objects.
inline std::string emptyObjectsPage(size_t bytes) {
    std::string body = R"({"code":"200","message":"","datas":[)";
    body.reserve(bytes + 8);
    while (body.size() + 5 < bytes) body += "{},";
    body += "{}]}";
    return body;
}

inline std::string questionPage(Page page) {
    using platform::Json;
    if (page == Page::emptyObjects1MB) return emptyObjectsPage(1u << 20);
    if (page == Page::emptyObjects3MB) return emptyObjectsPage(3u << 20);
    Json entries = repeatedEntries("ashx/bbs_Card.ashx/listios.json",
                                   page == Page::manyRows ? kManyRows : kPageRows, false);
    if (page == Page::hugeQuestion && !entries.empty()) entries[0]["contents"] = hugeQuestionText();
    putLongText(entries, page, true);
    return platform::writeJson(Json{{"code", "200"}, {"datas", std::move(entries)}, {"message", ""}}, false);
}

inline std::string noticesPage(Page page) {
    using platform::Json;
    Json entries = repeatedEntries("ashx/sys/sys_message.ashx/list.json",
                                   page == Page::manyRows ? kManyRows : kPageRows, true);
    putLongText(entries, page, false);
    return platform::writeJson(Json{{"code", 200}, {"datas", std::move(entries)}, {"message", ""}}, false);
}

}  // namespace replypages
