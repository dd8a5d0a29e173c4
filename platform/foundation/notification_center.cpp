/*
 * Delivers notifications to the handlers registered under a name. addObserver() stores a handler
 * under a fresh id and returns a token, whose reset() passes that id to remove(). post() copies
 * the matching handlers under the mutex but calls them with it released, so a handler may itself
 * add, remove or post.
 */
#include "platform/foundation/notification_center.h"

namespace platform {

std::string Notification::text(const std::string& key) const {
    auto it = userInfo.find(key);
    return it == userInfo.end() ? std::string() : it->second.text();
}

// The source is emptied so that its destructor unregisters nothing: each registration has one
// owning token.
ObserverToken::ObserverToken(ObserverToken&& other) noexcept : center_(other.center_), id_(other.id_) {
    other.center_ = nullptr;
    other.id_ = 0;
}

ObserverToken& ObserverToken::operator=(ObserverToken&& other) noexcept {
    if (this != &other) {
        // The registration held so far ends first; otherwise its id would be lost and its handler
        // would stay registered.
        reset();
        center_ = other.center_;
        id_ = other.id_;
        other.center_ = nullptr;
        other.id_ = 0;
    }
    return *this;
}

void ObserverToken::reset() {
    if (center_ && id_) center_->remove(id_);
    center_ = nullptr;
    id_ = 0;
}

NotificationCenter& NotificationCenter::defaultCenter() {
    // Never destroyed: observer tokens held by other shared objects are released while the program
    // exits, in an order no one controls, and each one removes itself from this center.
    static NotificationCenter* center = new NotificationCenter;
    return *center;
}

ObserverToken NotificationCenter::addObserver(const std::string& name, Handler handler) {
    std::lock_guard lock(mutex_);
    uint64_t id = nextId_++;
    entries_.push_back({id, name, std::make_shared<Handler>(std::move(handler))});
    return ObserverToken(this, id);
}

void NotificationCenter::remove(uint64_t id) {
    // Declared before the lock, so destroyed after it: the handler may own a token, whose release
    // calls remove() and needs the same mutex.
    std::shared_ptr<Handler> dropped;  // released outside the lock
    std::lock_guard lock(mutex_);
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (it->id == id) {
            dropped = std::move(it->handler);
            entries_.erase(it);
            return;
        }
    }
}

void NotificationCenter::post(const std::string& name, UserInfo userInfo) {
    Notification note{name, std::move(userInfo)};
    // Shared ownership keeps a handler alive while it runs, even when it removes its own
    // registration.
    std::vector<std::pair<uint64_t, std::shared_ptr<Handler>>> targets;
    {
        std::lock_guard lock(mutex_);
        for (auto& e : entries_)
            if (e.name == name) targets.emplace_back(e.id, e.handler);
    }
    for (auto& [id, handler] : targets) {
        // An observer removed by an earlier handler of this post is not called.
        bool stillThere = false;
        {
            std::lock_guard lock(mutex_);
            for (auto& e : entries_)
                if (e.id == id) stillThere = true;
        }
        if (stillThere) (*handler)(note);
    }
}

size_t NotificationCenter::observerCount(const std::string& name) const {
    std::lock_guard lock(mutex_);
    size_t n = 0;
    for (auto& e : entries_)
        if (e.name == name) ++n;
    return n;
}

void NotificationCenter::removeAll() {
    // Ids are not handed out again, so a token that outlives this finds no entry and removes
    // nothing.
    std::vector<Entry> dropped;
    std::lock_guard lock(mutex_);
    dropped.swap(entries_);
}

}  // namespace platform
