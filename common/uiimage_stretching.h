#pragma once
// UIImage(Stretching): stretchable backgrounds and the aspect-fill thumbnail.

#include <string>

#include "platform/image/image.h"
#include "platform/ui/geometry.h"

struct UIImageStretching {
    // The named app image made resizable with caps of 1 point on each side: drawn at any size its
    // edges stay sharp and its middle is stretched; none when the name has no image.
    static platform::ImagePtr StretchingImage(const std::string& name);
    // Where the source is drawn inside a target of `size`: scaled by the larger factor, the overflow
    // cut equally from both sides (x or y negative); the source's own rectangle when the sizes match.
    static platform::Rect scaledAndCroppedDrawRect(platform::Size size, platform::Size source);
    // The source drawn into that rectangle of a new image of `size` at scale 1.
    static platform::ImagePtr imageByScalingAndCroppingForSize_souceImage(platform::Size size,
                                                                          const platform::ImagePtr& source);
};
