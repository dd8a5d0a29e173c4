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

// Removes what writes of `path` cut off by a kill left beside it: the temporary files
// "<file name>.tmp-…". Call it only while no write of `path` is running.
void removeStaleTemporaries(const std::filesystem::path& path);

// Creates the folder and every missing folder above it, each private to the user (0700) whatever
// the umask. False when the folder is not there afterwards.
bool createPrivateDirectories(const std::filesystem::path& folder);

}  // namespace platform
