#pragma once
// Where the sample server finds its answers on disk. Layout of a data folder:
//   <data>/<handler path>/<action>.json             the reply of one handler and action
//   <data>/<handler path>/<action>@<name>=<value>.json   used instead when the request carries
//                                                     parameter <name> with exactly <value>
//   <data>/<handler path>/index.json                 a request to the handler without an action
//   <data>/static/<path>                             images (an "@…" size suffix is ignored)
//   <data>/pages/<path>                              plain pages for the web views
// Only names made of safe characters reach the file system: a request can never read outside
// the folder.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/net/url.h"

namespace sampleserver {

// The route of a request path: one leading "/", no repeated "/", no trailing "/"; letter case kept.
std::string routeKey(std::string_view path);

// The static path with the image size suffix of its last segment removed:
// "a/b.jpg@1e_1c_100w_100h" -> "a/b.jpg".
std::string withoutSizeSuffix(std::string_view path);

class DataFolder {
  public:
    explicit DataFolder(std::filesystem::path root) : root_(std::move(root)) {}
    const std::filesystem::path& root() const { return root_; }

    // The reply file of a route and action. A variant wins over the plain file; variants are tried
    // in the order of `parameters` (query first, then form fields, as the server passes them), a
    // variant of two parameters ("list@cropid=3@cateid=1.json") before one of a single parameter.
    std::optional<std::filesystem::path> replyFile(const std::string& route, const std::string& action,
                                                   const platform::Parameters& parameters) const;
    // A file below <data>/<area>/ for the path after "/<area>/" (a folder gives its index.html).
    std::optional<std::filesystem::path> publicFile(std::string_view area, std::string_view relative) const;

  private:
    std::filesystem::path root_;
};

// Content type by file extension ("application/octet-stream" when unknown).
std::string contentTypeFor(const std::filesystem::path& file);

}  // namespace sampleserver
