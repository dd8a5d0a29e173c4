#pragma once
// The default notification centre: observers by name (no object filter), delivered in
// registration order on the posting thread. Removal is by token, which unregisters on destruction.

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <typeinfo>
#include <vector>

namespace platform {

// A user-info value: mostly text, sometimes an object (one notification carries views).
class NotificationValue {
  public:
    NotificationValue() = default;
    NotificationValue(std::string text) : text_(std::move(text)) {}
    NotificationValue(const char* text) : text_(text) {}
    template <class T>
    NotificationValue(std::shared_ptr<T> object)
        : object_(object), type_(&typeid(T)), raise_([raw = object.get()] { throw raw; }) {}

    bool isObject() const { return type_ != nullptr; }
    // The text, or "" for an object value.
    const std::string& text() const { return text_; }
    // The object when it was stored as shared_ptr<T> or as a pointer to a class derived from T (a
    // TextField read as a View), else null.
    template <class T>
    std::shared_ptr<T> object() const {
        if (!type_ || !object_) return nullptr;
        if (*type_ == typeid(T)) return std::static_pointer_cast<T>(object_);
        // The language's own pointer conversion to a base, as a handler for T* applies it to a
        // thrown pointer: it finds the base wherever it sits in the object, virtual bases too.
        try {
            raise_();
        } catch (T* base) {
            return std::shared_ptr<T>(object_, base);
        } catch (...) {
        }
        return nullptr;
    }

  private:
    std::string text_;
    std::shared_ptr<void> object_;
    const std::type_info* type_ = nullptr;
    std::function<void()> raise_;  // throws the stored pointer as its posted type
};

using UserInfo = std::map<std::string, NotificationValue>;

struct Notification {
    std::string name;
    UserInfo userInfo;
    bool has(const std::string& key) const { return userInfo.count(key) > 0; }
    // Text under `key`, or "" when absent.
    std::string text(const std::string& key) const;
};

class NotificationCenter;

// Keeps an observer registered while alive.
class ObserverToken {
  public:
    ObserverToken() = default;
    ObserverToken(ObserverToken&& other) noexcept;
    ObserverToken& operator=(ObserverToken&& other) noexcept;
    ObserverToken(const ObserverToken&) = delete;
    ObserverToken& operator=(const ObserverToken&) = delete;
    ~ObserverToken() { reset(); }
    void reset();
    bool active() const { return id_ != 0; }

  private:
    friend class NotificationCenter;
    ObserverToken(NotificationCenter* center, uint64_t id) : center_(center), id_(id) {}
    NotificationCenter* center_ = nullptr;
    uint64_t id_ = 0;
};

class NotificationCenter {
  public:
    using Handler = std::function<void(const Notification&)>;
    static NotificationCenter& defaultCenter();

    [[nodiscard]] ObserverToken addObserver(const std::string& name, Handler handler);
    void post(const std::string& name, UserInfo userInfo = {});
    size_t observerCount(const std::string& name) const;
    void removeAll();

  private:
    friend class ObserverToken;
    void remove(uint64_t id);
    struct Entry {
        uint64_t id;
        std::string name;
        std::shared_ptr<Handler> handler;
    };
    mutable std::mutex mutex_;
    std::vector<Entry> entries_;
    uint64_t nextId_ = 1;
};

}  // namespace platform
