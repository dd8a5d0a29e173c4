/*
 * A list keeps the images in order of use and a map finds each list node by key, so no operation
 * searches the list. Both change together, and usage_ stays the sum of the listed images' costs.
 */
#include "platform/image/image_memory_cache.h"

namespace platform {

ImagePtr ImageMemoryCache::get(const std::string& key) {
    auto it = entries_.find(key);
    if (it == entries_.end()) return nullptr;
    // Splicing relinks the node without copying it, so the iterator held in entries_ stays valid.
    order_.splice(order_.begin(), order_, it->second);
    return it->second->image;
}

void ImageMemoryCache::put(const std::string& key, ImagePtr image) {
    // The old entry goes first, so a null or oversized image leaves the key absent.
    remove(key);
    if (!image || cost(*image) > limit_) return;
    order_.push_front({key, image});
    entries_[key] = order_.begin();
    usage_ += cost(*image);
    trim();
}

void ImageMemoryCache::remove(const std::string& key) {
    auto it = entries_.find(key);
    if (it == entries_.end()) return;
    usage_ -= cost(*it->second->image);
    order_.erase(it->second);
    entries_.erase(it);
}

void ImageMemoryCache::clear() {
    order_.clear();
    entries_.clear();
    usage_ = 0;
}

void ImageMemoryCache::setLimit(size_t bytes) {
    limit_ = bytes;
    trim();
}

void ImageMemoryCache::trim() {
    while (usage_ > limit_ && !order_.empty()) {
        // A copy, because remove() destroys the entry holding the key.
        const std::string oldest = order_.back().key;
        remove(oldest);
    }
}

}  // namespace platform
