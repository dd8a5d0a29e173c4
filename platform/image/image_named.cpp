// Named app images from the resource folder, cached by name. Lookups may come from any thread
// (decoding work on the global queue), so the registry keeps a lock of its own.

#include <algorithm>
#include <map>
#include <mutex>
#include <optional>

#include "platform/foundation/app_folders.h"
#include "platform/image/image.h"

namespace platform {
namespace {

struct Registry {
    std::mutex mutex;
    std::optional<std::filesystem::path> folder;  // unset: the app's resources
    std::map<std::string, ImagePtr> cache;
    std::vector<std::string> missing;
};

Registry& registry() {
    static Registry r;
    return r;
}

std::filesystem::path folderLocked(Registry& r) {
    return r.folder ? *r.folder : AppFolders::resources() / "images";
}

bool endsWith(const std::string& s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

struct Candidate {
    std::string file;
    double scale;
};

// Files that may hold `name`, best first. Names are the app's own constants, but one with a path
// separator or a parent step still resolves to nothing rather than to a file outside the folder.
std::vector<Candidate> candidates(const std::string& name) {
    if (name.empty() || name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
        name.find('\0') != std::string::npos || name == "." || name == "..")
        return {};
    if (endsWith(name, ".jpg") || endsWith(name, ".jpeg")) return {{name, 1.0}};
    std::string base = endsWith(name, ".png") ? name.substr(0, name.size() - 4) : name;
    if (base.empty() || endsWith(base, "@2x") || endsWith(base, "@3x")) {
        return {{name, endsWith(base, "@3x") ? 3.0 : endsWith(base, "@2x") ? 2.0 : 1.0}};
    }
    return {{base + "@2x.png", 2.0}, {base + ".png", 1.0}, {base + "@3x.png", 3.0}};
}

ImagePtr load(const std::filesystem::path& folder, const std::string& name) {
    for (const Candidate& c : candidates(name)) {
        std::error_code ec;
        const auto path = folder / std::filesystem::u8path(c.file);
        if (!std::filesystem::is_regular_file(path, ec)) continue;
        // Decoded under its name: a copy of the pixels would cost a whole second picture (the
        // home screen's banner placeholder is a megabyte).
        if (ImagePtr decoded = Image::readFile(path, c.scale, name)) return decoded;
    }
    return nullptr;
}

}  // namespace

// 16 x 16 pixels of magenta and grey squares: impossible to mistake for a real icon.
ImagePtr Image::makeMissingPlaceholder(const std::string& name) {
    constexpr int kSide = 16, kSquare = 4;
    std::vector<uint8_t> px(kSide * kSide * 4);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const bool magenta = ((x / kSquare) + (y / kSquare)) % 2 == 0;
            uint8_t* p = &px[(y * kSide + x) * 4];
            p[0] = magenta ? 255 : 128;
            p[1] = magenta ? 0 : 128;
            p[2] = magenta ? 255 : 128;
            p[3] = 255;
        }
    }
    auto image = std::make_shared<Image>(Key{}, kSide, kSide, std::move(px), 1.0, name);
    image->missingPlaceholder_ = true;
    return image;
}

ImagePtr Image::named(const std::string& name) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    if (auto it = r.cache.find(name); it != r.cache.end()) return it->second;
    ImagePtr image = load(folderLocked(r), name);
    if (!image) {
        image = makeMissingPlaceholder(name);
        r.missing.push_back(name);
    }
    r.cache.emplace(name, image);
    return image;
}

bool Image::hasNamed(const std::string& name) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    if (auto it = r.cache.find(name); it != r.cache.end()) return !it->second->isMissingPlaceholder();
    ImagePtr image = load(folderLocked(r), name);
    if (image) r.cache.emplace(name, image);
    return image != nullptr;
}

std::vector<std::string> Image::missingNames() {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    return r.missing;
}

void Image::setNamedImageFolder(const std::filesystem::path& folder) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    if (folder.empty())
        r.folder.reset();
    else
        r.folder = folder;
    r.cache.clear();
    r.missing.clear();
}

std::filesystem::path Image::namedImageFolder() {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    return folderLocked(r);
}

void Image::resetNamedImages() {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    r.cache.clear();
    r.missing.clear();
}

}  // namespace platform
