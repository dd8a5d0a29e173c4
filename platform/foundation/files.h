#pragma once
// Whole-file reads and crash-safe writes.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The file's bytes, or nullopt when it cannot be read.
std::optional<std::string> readFile(const std::filesystem::path& path);

// Writes `data` to a temporary file beside `path` and renames it over `path`, so a reader sees
// either the old or the new content, never half of one. The final file has exactly `mode` (the
// temporary file is private from the start). With `durable`, the data reaches the disk before the
// rename. Creates the parent folder when missing. Returns false on any failure.
bool writeFileAtomically(const std::filesystem::path& path, std::string_view data, unsigned mode = 0644,
                         bool durable = true);

// Makes what the file (or folder) holds reach the disk (fsync); false when it cannot be opened or
// synced. Slow: keep it off the main thread.
bool syncToDisk(const std::filesystem::path& path);

}  // namespace platform
