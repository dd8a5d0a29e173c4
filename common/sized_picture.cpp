/*
 * Joins a picture's address and size suffix, then loads the result over a placeholder.
 */
#include "common/sized_picture.h"

namespace sized_picture {

std::string address(const std::string& address, const std::string& sizeSuffix) {
    return address.empty() ? std::string() : address + sizeSuffix;
}

void load(platform::ImageView& view, const std::optional<std::string>& address,
          const std::string& sizeSuffix) {
    // Qualified because the parameter `address` hides the function.
    view.setImageWithURL(sized_picture::address(address.value_or(""), sizeSuffix), "loading.png");
}

}  // namespace sized_picture
