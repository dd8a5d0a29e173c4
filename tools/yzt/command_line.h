#pragma once
// Reading the runner's command lines: the command word and its argument text, numbers, sizes and
// the file names screenshots may take.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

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

}  // namespace yzt
