/*
 * Keeps an album row's two subviews by weak reference and hands them out as locked pointers.
 */
#pragma once
// A row of the album list: the album's poster image and "name(count)".

#include <memory>
#include <string>

#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/table_view_cell.h"

class LLLocalPhotoLibrayCell : public platform::TableViewCell {
  public:
    static constexpr const char* kNibName = "LLLocalPhotoLibrayCell";
    // The constructor registers the cell under this same key, so the list's dequeue call can find
    // it again.
    static constexpr const char* kIdentifier = "photo";

    LLLocalPhotoLibrayCell();
    std::string className() const override { return "LLLocalPhotoLibrayCell"; }

    std::shared_ptr<platform::ImageView> photoImageView() const { return photoImageView_.lock(); }
    std::shared_ptr<platform::Label> photoLibrayName() const { return photoLibrayName_.lock(); }

    void layoutSubviews() override;

  private:
    // A getter gives null once its view is gone, so callers test first.
    std::weak_ptr<platform::ImageView> photoImageView_;
    std::weak_ptr<platform::Label> photoLibrayName_;
};
