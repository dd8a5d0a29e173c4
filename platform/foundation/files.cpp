#include "platform/foundation/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

#include "platform/foundation/full_disk.h"
#include "platform/foundation/json.h"
#include "platform/foundation/writes_awaiting_room.h"

namespace platform {
namespace fs = std::filesystem;

std::optional<std::string> readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    // A regular file goes in one read into a string of its size, with room behind it for a JSON
    // reader to read ahead (most files read are JSON), instead of a buffer grown and copied as it
    // fills; whatever the file gained since its size was taken follows.
    std::string bytes;
    std::error_code error;
    const auto size = fs::is_regular_file(path, error) ? fs::file_size(path, error) : 0;
    if (!error && size > 0) {
        bytes.reserve(size + kJsonReadAhead);
        bytes.resize(size);
        in.read(bytes.data(), static_cast<std::streamsize>(size));
        bytes.resize(static_cast<size_t>(in.gcount()));
        if (in.bad()) return std::nullopt;
        in.clear();
    }
    std::ostringstream rest;
    rest << in.rdbuf();
    if (in.bad()) return std::nullopt;
    bytes += std::move(rest).str();
    return bytes;
}

namespace {

// What a temporary file beside the file written adds to its name, before mkstemp's six letters.
constexpr const char* kTemporarySuffix = ".tmp-";

bool writeAll(int fd, std::string_view data) {
    if (!data.empty() && !takeDiskRoom(data.size())) {
        errno = ENOSPC;
        return false;
    }
    while (!data.empty()) {
        ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

}  // namespace

bool writeFileAtomically(const fs::path& path, std::string_view data, unsigned mode, bool durable) {
    std::error_code ec;
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);

    std::string temp = path.string() + kTemporarySuffix + "XXXXXX";
    int fd = ::mkstemp(temp.data());  // created 0600
    if (fd < 0) return false;
    bool ok =
        ::fchmod(fd, static_cast<mode_t>(mode)) == 0 && writeAll(fd, data) && (!durable || ::fsync(fd) == 0);
    ok = (::close(fd) == 0) && ok;
    if (ok) ok = ::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) ::unlink(temp.c_str());
    // A write that went through may mean room came back for those that waited for it.
    if (ok) WritesAwaitingRoom::roomMayHaveComeBack();
    return ok;
}

bool syncToDisk(const fs::path& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    return (::close(fd) == 0) && ok;
}

void removeStaleTemporaries(const fs::path& path) {
    const std::string prefix = path.filename().string() + kTemporarySuffix;
    std::error_code ec;
    fs::directory_iterator it(path.has_parent_path() ? path.parent_path() : fs::path("."), ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // mkstemp's six letters follow the suffix; other names are not ours.
        if (name.size() == prefix.size() + 6 && name.starts_with(prefix)) {
            std::error_code ignored;
            fs::remove(it->path(), ignored);
        }
    }
}

bool createPrivateDirectories(const fs::path& folder) {
    std::error_code ec;
    if (fs::is_directory(folder, ec)) return true;
    std::vector<fs::path> missing;
    for (fs::path p = folder; !p.empty() && !fs::exists(p, ec); p = p.parent_path()) {
        missing.push_back(p);
        if (p == p.parent_path()) break;
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it)
        if (::mkdir(it->c_str(), 0700) == 0) ::chmod(it->c_str(), 0700);  // whatever the umask
    return fs::is_directory(folder, ec);
}

}  // namespace platform
