#include "tools/yzt/command_line.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace yzt {

namespace {

constexpr std::string_view kSpace = " \t\r\n";

std::string_view trim(std::string_view s) {
    const size_t start = s.find_first_not_of(kSpace);
    if (start == std::string_view::npos) return {};
    const size_t end = s.find_last_not_of(kSpace);
    return s.substr(start, end - start + 1);
}

}  // namespace

std::optional<CommandLine> parseCommandLine(std::string_view line) {
    line = trim(line);
    if (line.empty() || line.front() == '#') return std::nullopt;
    const size_t gap = line.find_first_of(kSpace);
    if (gap == std::string_view::npos) return CommandLine{std::string(line), {}};
    return CommandLine{std::string(line.substr(0, gap)), std::string(trim(line.substr(gap)))};
}

std::optional<double> parseNumber(std::string_view text) {
    text = trim(text);
    if (text.empty()) return std::nullopt;
    const std::string copy(text);
    char* end = nullptr;
    const double value = std::strtod(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size() || !std::isfinite(value)) return std::nullopt;
    // strtod also reads hexadecimal and "inf"; a script means plain decimals.
    if (copy.find_first_not_of("0123456789.+-eE") != std::string::npos) return std::nullopt;
    return value;
}

std::optional<std::pair<double, double>> parseNumberPair(std::string_view text) {
    auto words = splitFirstWord(text);
    if (!words) return std::nullopt;
    auto a = parseNumber(words->first), b = parseNumber(words->second);
    if (!a || !b) return std::nullopt;
    return std::make_pair(*a, *b);
}

std::optional<std::pair<double, double>> parseScreenSize(std::string_view text) {
    text = trim(text);
    for (std::string_view sep : {"x", "X", "\xC3\x97"}) {
        const size_t at = text.find(sep);
        if (at == std::string_view::npos) continue;
        auto w = parseNumber(text.substr(0, at)), h = parseNumber(text.substr(at + sep.size()));
        if (!w || !h || *w <= 0 || *h <= 0) return std::nullopt;
        return std::make_pair(*w, *h);
    }
    return std::nullopt;
}

std::optional<int> parseInt(std::string_view text) {
    text = trim(text);
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<std::pair<std::string, std::string>> splitFirstWord(std::string_view text) {
    text = trim(text);
    const size_t gap = text.find_first_of(kSpace);
    if (gap == std::string_view::npos) return std::nullopt;
    return std::make_pair(std::string(text.substr(0, gap)), std::string(trim(text.substr(gap))));
}

std::optional<std::filesystem::path> screenshotPath(const std::filesystem::path& outDir,
                                                    std::string_view name) {
    name = trim(name);
    const std::filesystem::path relative{std::string(name)};
    if (name.empty() || relative.is_absolute() || relative.has_root_name() || relative.extension() != ".png")
        return std::nullopt;
    for (const auto& part : relative)
        if (part == "..") return std::nullopt;
    return outDir / relative;
}

}  // namespace yzt
