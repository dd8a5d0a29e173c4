/*
 * Bounds a folder by age, then by total size, with each file's last write time as the only record
 * of use. touch() sets that time and trim() reads it back, so no state is kept between calls. Both
 * convert between seconds since 1970 and the file clock, whose epoch may differ.
 */
#include "platform/image/image_disk_cache.h"

#include <algorithm>
#include <chrono>
#include <system_error>
#include <vector>

namespace platform::imagediskcache {

namespace {

using FileTime = std::filesystem::file_time_type;

FileTime fileTimeOf(double when) {
    const auto since =
        std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::duration<double>(when));
    return std::chrono::file_clock::from_sys(std::chrono::system_clock::time_point(since));
}

double secondsOf(FileTime time) {
    const auto sys = std::chrono::file_clock::to_sys(time);
    return std::chrono::duration<double>(sys.time_since_epoch()).count();
}

}  // namespace

// A failure is dropped: the file just keeps its old time.
void touch(const std::filesystem::path& file, double when) {
    std::error_code error;
    std::filesystem::last_write_time(file, fileTimeOf(when), error);
}

void trim(const std::filesystem::path& folder, double now, double maxAge, uint64_t maxBytes) {
    struct Kept {
        std::filesystem::path file;
        double shown;
        uint64_t bytes;
    };
    std::vector<Kept> kept;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        std::error_code fileError;
        if (!entry.is_regular_file(fileError)) continue;
        const auto time = entry.last_write_time(fileError);
        if (fileError) continue;
        const double shown = secondsOf(time);
        // A file exactly maxAge old stays, as does one stamped later than `now`.
        if (now - shown > maxAge) {
            std::filesystem::remove(entry.path(), fileError);
            continue;
        }
        kept.push_back({entry.path(), shown, entry.file_size(fileError)});
    }
    uint64_t total = 0;
    for (const auto& k : kept) total += k.bytes;
    if (total <= maxBytes) return;
    // The least recently shown go first.
    std::sort(kept.begin(), kept.end(), [](const Kept& a, const Kept& b) { return a.shown < b.shown; });
    for (const auto& k : kept) {
        if (total <= maxBytes) break;
        std::error_code fileError;
        // Only a real removal lowers the total, so a file that won't go costs a newer one its
        // place. With 60 MB of 4 MB files and a 50 MB limit, three go, leaving 48.
        if (std::filesystem::remove(k.file, fileError)) total -= std::min(total, k.bytes);
    }
}

}  // namespace platform::imagediskcache
