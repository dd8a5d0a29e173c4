#pragma once
// The image service serves a picture in the size a suffix after its address names
// ("…/head.jpg@1e_1c_100w_100h"). A row without a picture must keep its placeholder and ask for
// nothing: the suffix alone is no address.

#include <optional>
#include <string>

#include "platform/ui/image_view.h"

namespace sized_picture {

// The address of the picture in the size `sizeSuffix` names; empty when there is no picture.
std::string address(const std::string& address, const std::string& sizeSuffix);

// Loads that picture into `view` over the placeholder "loading.png"; an empty or absent address
// shows the placeholder and asks for nothing.
void load(platform::ImageView& view, const std::optional<std::string>& address,
          const std::string& sizeSuffix);

}  // namespace sized_picture
