#pragma once
// A small grid of picture tiles, four columns by four rows; a tap on a tile reports its index.
// The bridge's photo browser zooms from one of its tiles.

#include <functional>
#include <memory>
#include <vector>

#include "platform/image/image.h"
#include "platform/ui/gesture.h"
#include "platform/ui/view.h"

class PhotoCotentView : public platform::View {
  public:
    using ClickImageBlock = std::function<void(long index)>;

    using View::View;
    std::string className() const override { return "PhotoCotentView"; }

    const std::vector<platform::ImagePtr>& images() const { return images_; }
    // Adds one tile per picture, tagged with the picture's index; tiles of earlier calls stay.
    void setImages(std::vector<platform::ImagePtr> images);

    void layoutSubviews() override;
    void touchImage(platform::GestureRecognizer& recognizer);

  private:
    std::vector<platform::ImagePtr> images_;
    ClickImageBlock clickImageBlock_;
};
