#include "common/uiimage_stretching.h"

#include <algorithm>
#include <cmath>

platform::ImagePtr UIImageStretching::StretchingImage(const std::string& name) {
    if (!platform::Image::hasNamed(name)) return nullptr;
    return platform::Image::named(name)->resizableWithCapInsets({1, 1, 1, 1});
}

platform::Rect UIImageStretching::scaledAndCroppedDrawRect(platform::Size size, platform::Size source) {
    if (source == size || source.width <= 0 || source.height <= 0) return {0, 0, source.width, source.height};
    double widthFactor = size.width / source.width;
    double heightFactor = size.height / source.height;
    double scale = std::max(widthFactor, heightFactor);
    double scaledWidth = source.width * scale;
    double scaledHeight = source.height * scale;
    platform::Point at;
    if (widthFactor > heightFactor)
        at.y = (size.height - scaledHeight) / 2;
    else if (widthFactor < heightFactor)
        at.x = (size.width - scaledWidth) / 2;
    return {at.x, at.y, scaledWidth, scaledHeight};
}

platform::ImagePtr UIImageStretching::imageByScalingAndCroppingForSize_souceImage(
    platform::Size size, const platform::ImagePtr& source) {
    if (!source) return nullptr;
    int width = static_cast<int>(std::lround(size.width));
    int height = static_cast<int>(std::lround(size.height));
    if (source->width() == size.width && source->height() == size.height)
        return source->scaledTo(width, height);  // the source at the origin in its own size, at scale 1
    // Aspect fill with a centred crop is the platform's own operation; it draws the source at
    // scaledAndCroppedDrawRect(size, source size).
    return source->aspectFill(width, height);
}
