#pragma once
// Value types of the posting state: pictures, and picture entries that may already be uploaded.

#include <string>
#include <variant>
#include <vector>

#include "platform/image/image.h"

// A picture to upload, or the server path of one that is already uploaded.
using PictureItem = std::variant<platform::ImagePtr, std::string>;
using ImageList = std::vector<platform::ImagePtr>;
using PictureList = std::vector<PictureItem>;
