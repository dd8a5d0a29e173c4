#pragma once
// The image loader's files on disk, bounded over time and size. Each file's time is when its picture
// was last written or shown, on the app's wall clock (so a test's clock moves it); a trim removes the
// files not shown for kMaxAge, then the least recently shown ones until the folder holds at most
// kMaxBytes. Any thread: the loader writes, touches and trims on its workers.

#include <cstdint>
#include <filesystem>

namespace platform::imagediskcache {

// Pictures not shown for 30 days go; the folder keeps at most 50 MB (about 500 to 1,000 pictures).
inline constexpr double kMaxAge = 30.0 * 24 * 3600;
inline constexpr uint64_t kMaxBytes = 50ull * 1024 * 1024;

// The file's picture was written or shown at `when` (seconds since 1970, wall clock).
void touch(const std::filesystem::path& file, double when);

// Removes what the bounds leave out, as of `now`.
void trim(const std::filesystem::path& folder, double now, double maxAge = kMaxAge,
          uint64_t maxBytes = kMaxBytes);

}  // namespace platform::imagediskcache
