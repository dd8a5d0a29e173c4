#pragma once
// The image loader's memory cache: images by URL within a budget of pixel bytes, the least
// recently used leaving first. Main thread only, like the loader.

#include <cstddef>
#include <list>
#include <string>
#include <unordered_map>

#include "platform/image/image.h"

namespace platform {

class ImageMemoryCache {
  public:
    explicit ImageMemoryCache(size_t limitBytes) : limit_(limitBytes) {}

    // Null when absent; a hit becomes the most recently used.
    ImagePtr get(const std::string& key);
    // An image larger than the whole budget is not kept.
    void put(const std::string& key, ImagePtr image);
    void remove(const std::string& key);
    void clear();

    void setLimit(size_t bytes);
    size_t limit() const { return limit_; }
    size_t usage() const { return usage_; }
    size_t count() const { return entries_.size(); }

  private:
    static size_t cost(const Image& image) { return image.rgba().size(); }
    void trim();

    struct Entry {
        std::string key;
        ImagePtr image;
    };
    size_t limit_;
    size_t usage_ = 0;
    std::list<Entry> order_;  // most recent first
    std::unordered_map<std::string, std::list<Entry>::iterator> entries_;
};

}  // namespace platform
