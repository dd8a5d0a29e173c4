#pragma once
// The photo library, read from a folder: every sub-folder is an album, and the folder "SavedPhotos"
// is the saved-photos album ("相机胶卷"), where saved images go. The library folder is the setting
// "photoLibraryFolder", else <app home>/Photos.
//
// Assets are the regular files directly inside an album folder: photos (.png, .jpg, .jpeg) and
// videos (.mov, .mp4, .m4v), any case. Other files, hidden entries (".name") and symbolic links are
// not part of the library. An album lists its assets in file-name order (byte order of the UTF-8
// names); saved images are numbered so that this is also the order of saving. Groups come saved
// photos first, then the albums in name order.
//
// An asset's address is "assets-library://asset/<album folder>/<file name>", both parts
// percent-encoded. Addresses are checked before any file is touched: a part that is empty, "." or
// "..", or holds "/" or "\", is refused, so an address never reaches outside the library folder.
//
// Setting "photoLibraryAccess" = "denied" makes every enumeration, lookup and save fail with
// PhotoLibraryErrorCode::AccessDenied, as when the user refused access.
//
// Callbacks come on the main loop. Groups and assets are snapshots; their image accessors only read
// files and may be called on any thread.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/error.h"
#include "platform/image/image.h"

namespace platform {

inline constexpr const char* kPhotoLibraryErrorDomain = "PhotoLibraryErrorDomain";
enum class PhotoLibraryErrorCode : long {
    AccessDenied = -3311,
    InvalidAddress = -3302,
    WriteFailed = -3305,
    InvalidImage = -3304,
};
constexpr const char* errorDomain(PhotoLibraryErrorCode) {
    return kPhotoLibraryErrorDomain;
}

enum class AssetType { Photo, Video };

enum AssetsGroupType : unsigned {
    AssetsGroupSavedPhotos = 1u << 0,
    AssetsGroupAlbum = 1u << 1,
    AssetsGroupAll = 0xFFFFFFFFu,
};

enum class AssetsFilter { AllAssets, AllPhotos, AllVideos };

class Asset {
  public:
    static constexpr const char* kAddressPrefix = "assets-library://asset/";

    Asset(std::filesystem::path file, std::string album, AssetType type);

    // The address by which the asset is found again.
    const std::string& url() const { return url_; }
    AssetType type() const { return type_; }
    const std::string& fileName() const { return fileName_; }
    const std::string& albumFolder() const { return album_; }
    const std::filesystem::path& file() const { return file_; }

    // The file's bytes as they are; nullopt when it can no longer be read.
    std::optional<std::string> rawBytes() const;
    // Decoded and scaled down, keeping its proportions, to fit the main screen in pixels (never
    // scaled up); null for a video or a file that doesn't decode.
    ImagePtr fullScreenImage() const;
    // Decoded and scaled down to fit kThumbnailSide x kThumbnailSide pixels, keeping proportions.
    ImagePtr aspectRatioThumbnail() const;

    static constexpr int kThumbnailSide = 256;

  private:
    std::filesystem::path file_;
    std::string album_;
    std::string fileName_;
    AssetType type_;
    std::string url_;
};

using AssetPtr = std::shared_ptr<const Asset>;

class AssetsGroup {
  public:
    AssetsGroup(std::string name, std::string folderName, AssetsGroupType type, std::vector<AssetPtr> assets);

    // The name shown to the user: the album's folder name, "相机胶卷" for the saved photos.
    const std::string& name() const { return name_; }
    const std::string& folderName() const { return folderName_; }
    AssetsGroupType type() const { return type_; }

    // Restricts numberOfAssets(), enumeration and the poster to one kind of asset.
    void setAssetsFilter(AssetsFilter filter) { filter_ = filter; }
    size_t numberOfAssets() const;
    // The filtered assets in order.
    std::vector<AssetPtr> assets() const;
    // Calls `block` with each filtered asset and its index, in order, until it sets `stop`.
    void enumerateAssets(
        const std::function<void(const AssetPtr& asset, size_t index, bool& stop)>& block) const;
    // A square thumbnail of the last photo among the filtered assets; null when there is none.
    ImagePtr posterImage() const;

    static constexpr int kPosterSide = 150;

  private:
    std::string name_;
    std::string folderName_;
    AssetsGroupType type_;
    std::vector<AssetPtr> all_;
    AssetsFilter filter_ = AssetsFilter::AllAssets;
};

using AssetsGroupPtr = std::shared_ptr<AssetsGroup>;

struct GroupEnumerationOptions {
    // Leave out groups with no asset at all. Off by default: every group is listed.
    bool skipEmptyGroups = false;
};

class AssetsLibrary {
  public:
    static constexpr const char* kSavedPhotosFolder = "SavedPhotos";
    static constexpr const char* kSavedPhotosName = "相机胶卷";

    // Over the folder of the settings.
    AssetsLibrary();
    explicit AssetsLibrary(std::filesystem::path folder);
    static std::filesystem::path defaultFolder();
    const std::filesystem::path& folder() const { return folder_; }

    // The size full-screen images fit into, in pixels (the main screen's; default 750 x 1334).
    static void setFullScreenPixelSize(int width, int height);
    static std::pair<int, int> fullScreenPixelSize();

    // Later on the main loop: `groupBlock` with each group of the given types, in order, until it
    // sets `stop`, then once with null to say the enumeration ended. `failure` instead when access
    // is denied.
    using GroupBlock = std::function<void(const AssetsGroupPtr& group, bool& stop)>;
    using FailureBlock = std::function<void(const Error& error)>;
    void enumerateGroupsWithTypes(unsigned types, GroupBlock groupBlock, FailureBlock failure,
                                  GroupEnumerationOptions options = {}) const;

    // Later on the main loop: `result` with the asset at the address, or with null when no asset is
    // there any more; `failure` for an address that isn't one of this library or when access is
    // denied. Callable from any thread.
    using ResultBlock = std::function<void(const AssetPtr& asset)>;
    void assetForURL(const std::string& url, ResultBlock result, FailureBlock failure) const;

    // Writes PNG or JPEG bytes into the saved-photos album; the completion gets the new asset's
    // address, or an error (bytes neither PNG nor JPEG, the file can't be written, access denied).
    // The writing happens off the main thread; the completion comes on the main loop.
    using SaveCompletion =
        std::function<void(const std::optional<std::string>& assetURL, const Error* error)>;
    void writeImageDataToSavedPhotosAlbum(std::string bytes, SaveCompletion completion) const;
    // Encodes the image first: PNG when it has transparent pixels, else JPEG at quality 0.9.
    void writeImageToSavedPhotosAlbum(ImagePtr image, SaveCompletion completion) const;

    // Synchronous forms of the above for code already on the main loop's side (and the runner).
    std::vector<AssetsGroupPtr> groups(unsigned types, GroupEnumerationOptions options = {}) const;
    // The asset's file for an address, or nullopt when the address is refused.
    std::optional<std::filesystem::path> fileForURL(const std::string& url) const;

  private:
    std::filesystem::path folder_;
};

}  // namespace platform
