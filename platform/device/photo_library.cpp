/*
 * Presents a folder on disk as a photo library: its subfolders are albums, and the picture and
 * video files in them are assets. Listing scans the folders afresh for each call and builds groups
 * of assets, and each asset carries an address that fileForURL can turn back into a path. Saving
 * runs the other way, from bytes to a newly numbered file and its address, with encoding and
 * writing on a background queue. The calls that take completion blocks check the access setting
 * first and answer on the main loop.
 */
#include "platform/device/photo_library.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <system_error>

#include "platform/foundation/app_folders.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/encoding.h"
#include "platform/foundation/files.h"
#include "platform/foundation/settings.h"

namespace fs = std::filesystem;

namespace platform {
namespace {

// Atomic, so that the size can be set on one thread while a picture is being decoded for it on
// another.
std::atomic<int> gScreenWidth{750};
std::atomic<int> gScreenHeight{1334};

std::string lowerExtension(const fs::path& file) {
    std::string ext = file.extension().string();
    // Lets "IMG_1.JPG" match ".jpg". The parameter is unsigned char because tolower is undefined
    // for negative values, which a plain char may hold for non-ASCII bytes.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext;
}

// Judges by the extension alone, without opening the file. Other extensions give nothing, which
// keeps such files out of albums and address lookups.
std::optional<AssetType> assetTypeOf(const fs::path& file) {
    const std::string ext = lowerExtension(file);
    if (ext == ".png" || ext == ".jpg" || ext == ".jpeg") return AssetType::Photo;
    if (ext == ".mov" || ext == ".mp4" || ext == ".m4v") return AssetType::Video;
    return std::nullopt;
}

bool isHidden(const fs::path& p) {
    const std::string name = p.filename().string();
    return name.empty() || name[0] == '.';
}

// A plain entry of the library: not hidden, not a link, of the kind asked for.
bool isPlainEntry(const fs::directory_entry& entry, bool wantFolder) {
    // The error_code overloads turn a failed query into false instead of an exception, so an entry
    // that vanishes during a scan is simply skipped.
    std::error_code ec;
    if (isHidden(entry.path()) || entry.is_symlink(ec)) return false;
    return wantFolder ? entry.is_directory(ec) : entry.is_regular_file(ec);
}

std::vector<AssetPtr> scanAlbum(const fs::path& folder, const std::string& albumFolder) {
    std::vector<AssetPtr> assets;
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    // A folder that is missing or can't be opened counts as an empty album. The saved photos album
    // is in this state before the first save.
    if (ec) return assets;
    std::vector<fs::path> files;
    for (const auto& entry : it) {
        if (isPlainEntry(entry, false) && assetTypeOf(entry.path())) files.push_back(entry.path());
    }
    // Directory order is unspecified, so sorting by name makes the listing stable. It also puts
    // IMG_0002 after IMG_0001, and posterImage relies on the later names being at the end.
    std::sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) {
        return a.filename().string() < b.filename().string();
    });
    for (const auto& file : files)
        assets.push_back(std::make_shared<Asset>(file, albumFolder, *assetTypeOf(file)));
    return assets;
}

bool accessDenied() {
    return Settings::shared().value("photoLibraryAccess").value_or("") == "denied";
}

Error accessDeniedError() {
    return Error(PhotoLibraryErrorCode::AccessDenied, "用户拒绝访问相册");
}

// One part of an address (album folder or file name), decoded; nullopt when it could name anything
// but a plain entry of one folder.
std::optional<std::string> addressPart(std::string_view encoded) {
    // Decoding comes before the checks, so an escaped form is judged by what it means: "%2E%2E"
    // becomes ".." and "a%2Fb" becomes "a/b", and both are refused.
    auto decoded = percentDecode(encoded);
    if (!decoded) return std::nullopt;
    const std::string& part = *decoded;
    if (part.empty() || part == "." || part == "..") return std::nullopt;
    // The length of 3 is given explicitly because the set includes a NUL character, at which a
    // plain C string would end.
    if (part.find_first_of(std::string_view("/\\\0", 3)) != std::string::npos) return std::nullopt;
    return part;
}

// The photo's file decoded to fit the box, at the decoder's scale nearest what it needs.
ImagePtr fittedPhoto(const fs::path& file, int maxWidth, int maxHeight) {
    auto bytes = readFile(file);
    return bytes ? Image::decodeFitting(*bytes, maxWidth, maxHeight) : nullptr;
}

bool isPNG(std::string_view b) {
    // Compares the fixed eight-byte signature that opens every PNG file. The explicit lengths make
    // this a byte comparison, independent of any terminator.
    return b.size() >= 8 && b.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8);
}
bool isJPEG(std::string_view b) {
    return b.size() >= 3 && b.substr(0, 3) == std::string_view("\xFF\xD8\xFF", 3);
}

// Creates a new, numbered file in `folder` without ever replacing one; returns its path.
std::optional<fs::path> writeNumbered(const fs::path& folder, const std::string& ext,
                                      std::string_view bytes) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return std::nullopt;
    // Numbering goes on from the highest in the album, whatever the extension: with IMG_0007.png
    // and IMG_0012.jpg the next is 13. A name with no digits after the prefix reads as 0 and
    // doesn't raise the number.
    int next = 1;
    for (const auto& asset : scanAlbum(folder, {})) {
        const std::string stem = fs::path(asset->fileName()).stem().string();
        if (stem.rfind("IMG_", 0) == 0) next = std::max(next, std::atoi(stem.c_str() + 4) + 1);
    }
    // A name can be taken although the scan didn't report it, for instance by a link, which the
    // scan skips, or by a save running at the same moment. The next number is then tried, up to
    // 1000 times; other errors end the attempt at once.
    for (int attempt = 0; attempt < 1000; ++attempt, ++next) {
        char name[32];
        std::snprintf(name, sizeof name, "IMG_%04d%s", next, ext.c_str());
        const fs::path target = folder / name;
        // Reserve the name first (O_EXCL), so two saves never pick the same one.
        int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return std::nullopt;
        }
        ::close(fd);
        // The reserved file is still empty here. If the write fails it is removed, or the album
        // would list a photo with no content.
        if (!writeFileAtomically(target, bytes, 0644)) {
            fs::remove(target, ec);
            return std::nullopt;
        }
        return target;
    }
    return std::nullopt;
}

// Makes the bytes (encoding may be slow) and writes them off the main thread; the completion runs on
// the main loop.
void save(const fs::path& libraryFolder, std::function<std::string()> makeBytes,
          AssetsLibrary::SaveCompletion completion) {
    // Carries the result to the main loop from whichever thread calls it. The error is kept inside
    // the queued closure, so the pointer given to the completion is valid during that call and not
    // after it.
    auto finish = [completion = std::move(completion)](std::optional<std::string> url,
                                                       std::optional<Error> error) {
        dispatchMain([completion, url = std::move(url), error = std::move(error)] {
            if (completion) completion(url, error ? &*error : nullptr);
        });
    };
    // Refused before anything is queued, so no encoding is done in vain and no folder is created.
    if (accessDenied()) {
        finish(std::nullopt, accessDeniedError());
        return;
    }
    dispatchGlobal([folder = libraryFolder / AssetsLibrary::kSavedPhotosFolder,
                    makeBytes = std::move(makeBytes), finish] {
        const std::string bytes = makeBytes();
        // The bytes decide the extension, not what the caller says they are. An empty string,
        // which is what a null image produces, matches neither signature and ends as InvalidImage.
        const char* ext = isPNG(bytes) ? ".png" : isJPEG(bytes) ? ".jpg" : nullptr;
        if (!ext) {
            finish(std::nullopt, Error(PhotoLibraryErrorCode::InvalidImage, "不是可保存的图片"));
            return;
        }
        auto written = writeNumbered(folder, ext, bytes);
        if (!written) {
            finish(std::nullopt, Error(PhotoLibraryErrorCode::WriteFailed, "保存图片失败"));
            return;
        }
        // The address comes from an Asset built for the new file, so it equals the one a later
        // listing gives for the same photo.
        finish(Asset(*written, AssetsLibrary::kSavedPhotosFolder, AssetType::Photo).url(), std::nullopt);
    });
}

}  // namespace

// ---------- Asset ----------

Asset::Asset(fs::path file, std::string album, AssetType type)
    : file_(std::move(file)), album_(std::move(album)), fileName_(file_.filename().string()), type_(type) {
    // Album and file name are encoded separately and joined by a slash, the form fileForURL splits
    // again. Since fileName_ is taken from file_, file_ must stay declared before it in the class:
    // members are initialised in declaration order.
    url_ = std::string(kAddressPrefix) + percentEncode(album_) + "/" + percentEncode(fileName_);
}

std::optional<std::string> Asset::rawBytes() const {
    return readFile(file_);
}

ImagePtr Asset::fullScreenImage() const {
    // Videos have no still picture here and give null, as does a photo that can't be read or
    // decoded. The image is decoded anew on each call, so a caller that needs it repeatedly should
    // hold on to it.
    if (type_ != AssetType::Photo) return nullptr;
    const auto [w, h] = AssetsLibrary::fullScreenPixelSize();
    return fittedPhoto(file_, w, h);
}

ImagePtr Asset::aspectRatioThumbnail() const {
    if (type_ != AssetType::Photo) return nullptr;
    return fittedPhoto(file_, kThumbnailSide, kThumbnailSide);
}

// ---------- AssetsGroup ----------

AssetsGroup::AssetsGroup(std::string name, std::string folderName, AssetsGroupType type,
                         std::vector<AssetPtr> assets)
    : name_(std::move(name)), folderName_(std::move(folderName)), type_(type), all_(std::move(assets)) {}

// Applies the current filter to the full list on each call and leaves that list untouched, so
// changing the filter later brings the other assets back. The count, the enumeration and the
// poster all go through here.
std::vector<AssetPtr> AssetsGroup::assets() const {
    if (filter_ == AssetsFilter::AllAssets) return all_;
    const AssetType wanted = filter_ == AssetsFilter::AllPhotos ? AssetType::Photo : AssetType::Video;
    std::vector<AssetPtr> out;
    for (const auto& a : all_)
        if (a->type() == wanted) out.push_back(a);
    return out;
}

size_t AssetsGroup::numberOfAssets() const {
    return assets().size();
}

void AssetsGroup::enumerateAssets(const std::function<void(const AssetPtr&, size_t, bool&)>& block) const {
    // Works on its own copy of the list, so a block that changes the filter doesn't disturb the
    // run. Indexes refer to the filtered list, and setting the flag ends the loop after the
    // current asset.
    const auto list = assets();
    bool stop = false;
    for (size_t i = 0; i < list.size() && !stop; ++i) block(list[i], i, stop);
}

ImagePtr AssetsGroup::posterImage() const {
    const auto list = assets();
    // Goes backwards from the last name and takes the first photo that yields a thumbnail, so one
    // damaged file doesn't leave the album without a poster. A filter showing just videos gives
    // null.
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if ((*it)->type() != AssetType::Photo) continue;
        auto bytes = readFile((*it)->file());
        if (auto image = bytes ? Image::thumbnail(*bytes, kPosterSide, kPosterSide) : nullptr) return image;
    }
    return nullptr;
}

// ---------- AssetsLibrary ----------

AssetsLibrary::AssetsLibrary() : AssetsLibrary(defaultFolder()) {}
AssetsLibrary::AssetsLibrary(fs::path folder) : folder_(std::move(folder)) {}

fs::path AssetsLibrary::defaultFolder() {
    auto configured = Settings::shared().value("photoLibraryFolder");
    // A configured folder is used as it stands; the app home is joined only to the default.
    if (configured && !configured->empty()) return fs::path(*configured);
    return AppFolders::home() / "Photos";
}

void AssetsLibrary::setFullScreenPixelSize(int width, int height) {
    // Held to at least 1, so the box that photos are fitted into can't have a zero or negative
    // side.
    gScreenWidth = std::max(1, width);
    gScreenHeight = std::max(1, height);
}

std::pair<int, int> AssetsLibrary::fullScreenPixelSize() {
    return {gScreenWidth.load(), gScreenHeight.load()};
}

// The types are bits that can be combined. Saved photos come first when asked for, then the other
// albums by name.
std::vector<AssetsGroupPtr> AssetsLibrary::groups(unsigned types, GroupEnumerationOptions options) const {
    std::vector<AssetsGroupPtr> out;
    auto add = [&](AssetsGroupPtr group) {
        // Judged by numberOfAssets, so a folder that holds only unsupported files counts as empty
        // too.
        if (options.skipEmptyGroups && group->numberOfAssets() == 0) return;
        out.push_back(std::move(group));
    };
    if (types & AssetsGroupSavedPhotos) {
        add(std::make_shared<AssetsGroup>(kSavedPhotosName, kSavedPhotosFolder, AssetsGroupSavedPhotos,
                                          scanAlbum(folder_ / kSavedPhotosFolder, kSavedPhotosFolder)));
    }
    if (types & AssetsGroupAlbum) {
        std::vector<std::string> names;
        std::error_code ec;
        fs::directory_iterator it(folder_, ec);
        if (!ec) {
            for (const auto& entry : it) {
                const std::string name = entry.path().filename().string();
                // The saved photos folder lies beside the other albums and has its own type bit;
                // without this test a request for both types would list it twice.
                if (isPlainEntry(entry, true) && name != kSavedPhotosFolder) names.push_back(name);
            }
        }
        std::sort(names.begin(), names.end());
        for (const auto& name : names)
            add(std::make_shared<AssetsGroup>(name, name, AssetsGroupAlbum, scanAlbum(folder_ / name, name)));
    }
    return out;
}

void AssetsLibrary::enumerateGroupsWithTypes(unsigned types, GroupBlock groupBlock, FailureBlock failure,
                                             GroupEnumerationOptions options) const {
    // The folder is copied into the closure, so the enumeration works even if this library object
    // is gone by then.
    dispatchMain(
        [folder = folder_, types, options, groupBlock = std::move(groupBlock), failure = std::move(failure)] {
            if (accessDenied()) {
                if (failure) failure(accessDeniedError());
                return;
            }
            bool stop = false;
            for (const auto& group : AssetsLibrary(folder).groups(types, options)) {
                groupBlock(group, stop);
                if (stop) break;
            }
            // A null group tells the block that the listing is over. It is sent after an early
            // stop as well, so the block must expect one more call; after a refusal just the
            // failure block runs.
            AssetsGroupPtr end;
            groupBlock(end, stop);
        });
}

std::optional<fs::path> AssetsLibrary::fileForURL(const std::string& url) const {
    const std::string_view prefix(Asset::kAddressPrefix);
    // A bare prefix is refused along with foreign addresses, since it names neither album nor
    // file.
    if (url.size() <= prefix.size() || url.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
    const std::string_view rest = std::string_view(url).substr(prefix.size());
    // Splits at the first slash. A further one would end up in the file part, where addressPart
    // refuses it, so an address can't reach below one album folder.
    const size_t slash = rest.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    auto album = addressPart(rest.substr(0, slash));
    auto file = addressPart(rest.substr(slash + 1));
    if (!album || !file) return std::nullopt;
    return folder_ / *album / *file;
}

void AssetsLibrary::assetForURL(const std::string& url, ResultBlock result, FailureBlock failure) const {
    // Two outcomes are kept apart: refused access or a malformed address goes to the failure
    // block, while a well-formed address with no matching asset gives a null asset to the result
    // block.
    dispatchMain([library = *this, url, result = std::move(result), failure = std::move(failure)] {
        if (accessDenied()) {
            if (failure) failure(accessDeniedError());
            return;
        }
        auto file = library.fileForURL(url);
        if (!file) {
            if (failure) failure(Error(PhotoLibraryErrorCode::InvalidAddress, "无效的照片地址"));
            return;
        }
        AssetPtr found;
        std::error_code ec;
        const fs::directory_entry entry(*file, ec);
        const std::string album = file->parent_path().filename().string();
        // Links are refused for the album folder as well as for the file, in keeping with the
        // listing, so an address can't lead through one out of the library.
        const bool albumPlain =
            !fs::is_symlink(file->parent_path(), ec) && fs::is_directory(file->parent_path(), ec);
        if (!ec && albumPlain && isPlainEntry(entry, false)) {
            if (auto type = assetTypeOf(*file)) found = std::make_shared<Asset>(*file, album, *type);
        }
        if (result) result(found);
    });
}

void AssetsLibrary::writeImageDataToSavedPhotosAlbum(std::string bytes, SaveCompletion completion) const {
    // The bytes are stored exactly as given, without encoding them again, so whatever the file
    // carries besides the picture is kept.
    save(
        folder_, [bytes = std::move(bytes)] { return bytes; }, std::move(completion));
}

void AssetsLibrary::writeImageToSavedPhotosAlbum(ImagePtr image, SaveCompletion completion) const {
    save(
        folder_,
        [image = std::move(image)] {
            // A null image becomes an empty string, which save reports as InvalidImage. Otherwise
            // transparency decides the format, because JPEG can't store it: images with alpha
            // become PNG, the rest JPEG at quality 0.9.
            if (!image) return std::string();
            return image->hasAlpha() ? image->encodePNG() : image->encodeJPEG(0.9);
        },
        std::move(completion));
}

}  // namespace platform
