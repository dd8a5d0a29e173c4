#pragma once
// Reading the runner's command lines: the command word and its argument text, numbers, sizes and
// the file names screenshots may take.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace yzt {

struct CommandLine {
    std::string word;      // "tap", "wait", …
    std::string argument;  // the rest of the line, outer white space removed ("" when none)
};

// Splits a line at its first run of white space. Nullopt for a blank line or a comment ("# …").
std::optional<CommandLine> parseCommandLine(std::string_view line);

// A finite decimal number, the whole text ("2", "0.5", "-40"); nullopt otherwise.
std::optional<double> parseNumber(std::string_view text);

// Two numbers split by white space ("0 -300").
std::optional<std::pair<double, double>> parseNumberPair(std::string_view text);

// "375x667" (or "375X667", "375×667") with both sides positive.
std::optional<std::pair<double, double>> parseScreenSize(std::string_view text);

// A whole number that fits an int ("#12" without its "#").
std::optional<int> parseInt(std::string_view text);

// Splits "PAGE_URL JSON" at the first white space.
std::optional<std::pair<std::string, std::string>> splitFirstWord(std::string_view text);

// Where a screenshot named by a script goes: a relative path ending in ".png" below `outDir`. A name
// that is absolute or steps out with ".." gives nullopt, so a script never writes elsewhere.
std::optional<std::filesystem::path> screenshotPath(const std::filesystem::path& outDir,
                                                    std::string_view name);

// An argument as written: text wrapped whole in double quotes loses them and keeps its spaces
// (\" and \\ stand for a quote and a backslash inside); other text is taken as it stands, trimmed.
// Nullopt for a quote left open.
std::optional<std::string> unquote(std::string_view text);

// The words of an argument split at white space; a word in double quotes keeps its spaces. Nullopt
// for a quote left open.
std::optional<std::vector<std::string>> splitWords(std::string_view text);

// "TARGET W1 … Wn": the last `count` words, and the text before them as the target (trimmed, quotes
// kept for parseTarget). Nullopt when there are not `count` words after a non-empty target.
struct TargetAndWords {
    std::string target;
    std::vector<std::string> words;
};
std::optional<TargetAndWords> splitTrailingWords(std::string_view text, size_t count);

// "2016-05-03T08:00:00" (seconds optional; a space may stand for the "T"), as
// {year, month, day, hour, minute, second}; nullopt for anything else.
struct DateTimeText {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};
std::optional<DateTimeText> parseDateTime(std::string_view text);

}  // namespace yzt
