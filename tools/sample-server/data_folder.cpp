/*
 * Turns request paths and parameters into files below one root folder. Both file lookups split the
 * path into segments, join them to the root only if each one passes the name check, and give a
 * path only when a regular file is there. An empty result therefore stands for a refused name as
 * well as for a missing file. The route, suffix and content type helpers work on the text alone
 * and never touch the disk.
 */
#include "tools/sample-server/data_folder.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <vector>

namespace sampleserver {
namespace fs = std::filesystem;
namespace {

std::vector<std::string_view> splitSegments(std::string_view path) {
    std::vector<std::string_view> out;
    size_t start = 0;
    // Empty pieces are skipped: "/a//b/" gives "a" and "b". The views point into the caller's text
    // and must not outlive it.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        if (end > start) out.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

// A name that may become one file-system path component: printable ASCII letters, digits and a few
// marks, or UTF-8 text; never "." or "..", never a separator or a control byte.
bool isSafeName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    return std::all_of(name.begin(), name.end(), [](char ch) {
        unsigned char c = static_cast<unsigned char>(ch);
        // '@' and '=' are refused, so a parameter's value cannot pass for a second selector in a
        // variant's file name. Bytes from 0x80 up pass one by one, without a check that they form
        // valid UTF-8.
        return c >= 0x80 || std::isalnum(c) || c == '_' || c == '-' || c == '.' || c == '~' || c == '(' ||
               c == ')' || c == '+' || c == ',';
    });
}

std::optional<fs::path> safeJoin(const fs::path& root, const std::vector<std::string_view>& segments) {
    fs::path out = root;
    for (auto segment : segments) {
        // One unfit segment refuses the whole path; dropping it would name a different file.
        if (!isSafeName(segment)) return std::nullopt;
        out /= fs::path(std::string(segment));
    }
    return out;
}

bool isRegularFile(const fs::path& path) {
    // With the error code, a path that cannot be looked at counts as no file instead of throwing.
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

}  // namespace

std::string routeKey(std::string_view path) {
    std::string out;
    for (auto segment : splitSegments(path)) {
        out += '/';
        out += segment;
    }
    return out.empty() ? "/" : out;
}

std::string withoutSizeSuffix(std::string_view path) {
    size_t lastSlash = path.rfind('/');
    size_t lastStart = lastSlash == std::string_view::npos ? 0 : lastSlash + 1;
    // The search starts after the last slash, so an '@' in a folder's name stays: "a@2/b.jpg@1e"
    // gives "a@2/b.jpg". Without an '@', at is npos and substr keeps everything.
    size_t at = path.find('@', lastStart);
    return std::string(path.substr(0, at));
}

std::optional<fs::path> DataFolder::replyFile(const std::string& route, const std::string& action,
                                              const platform::Parameters& parameters) const {
    auto folder = safeJoin(root_, splitSegments(route));
    if (!folder) return std::nullopt;
    std::string base = action.empty() ? "index" : action;
    if (!isSafeName(base)) return std::nullopt;
    std::vector<std::string> selectors;
    // An unfit parameter is only left out of the variants; the request can still get another file.
    for (const auto& [name, value] : parameters)
        if (name != "action" && isSafeName(name) && isSafeName(value))
            selectors.push_back(name + "=" + value);
    // Two parameters in the request's order first (a crop and a category), then one.
    for (size_t i = 0; i < selectors.size(); ++i)
        for (size_t j = i + 1; j < selectors.size(); ++j) {
            // Pairs keep the request's order: for just a=1 and b=2, a file ending in
            // "@b=2@a=1.json" is not tried.
            fs::path variant = *folder / (base + "@" + selectors[i] + "@" + selectors[j] + ".json");
            if (isRegularFile(variant)) return variant;
        }
    for (const auto& selector : selectors) {
        fs::path variant = *folder / (base + "@" + selector + ".json");
        if (isRegularFile(variant)) return variant;
    }
    fs::path plain = *folder / (base + ".json");
    if (isRegularFile(plain)) return plain;
    return std::nullopt;
}

std::optional<fs::path> DataFolder::publicFile(std::string_view area, std::string_view relative) const {
    auto segments = splitSegments(relative);
    // An empty relative path leaves the area's own folder, which then gives its index.html.
    segments.insert(segments.begin(), area);
    auto file = safeJoin(root_, segments);
    if (!file) return std::nullopt;
    std::error_code ec;
    if (fs::is_directory(*file, ec)) *file /= "index.html";
    if (!isRegularFile(*file)) return std::nullopt;
    return file;
}

std::string contentTypeFor(const fs::path& file) {
    static const std::map<std::string, std::string> types = {
        {".json", "application/json; charset=utf-8"},
        {".html", "text/html; charset=utf-8"},
        {".htm", "text/html; charset=utf-8"},
        {".css", "text/css; charset=utf-8"},
        {".js", "application/javascript; charset=utf-8"},
        {".txt", "text/plain; charset=utf-8"},
        {".png", "image/png"},
        {".jpg", "image/jpeg"},
        {".jpeg", "image/jpeg"},
        {".gif", "image/gif"},
        {".webp", "image/webp"},
        {".svg", "image/svg+xml"},
    };
    std::string ext = file.extension().string();
    // The unsigned char parameter matters: tolower is undefined for negative values other than
    // EOF.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    auto it = types.find(ext);
    return it == types.end() ? "application/octet-stream" : it->second;
}

}  // namespace sampleserver
