#pragma once
// The reuse queue of a table or collection view: views that went off screen, kept by reuse identifier
// for the next dequeue, and the factories registered for each identifier that make new ones.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform {

template <class V>
class ReusableViewQueue {
  public:
    using Factory = std::function<std::shared_ptr<V>()>;

    // Registers (or replaces) the factory of an identifier; an empty factory unregisters it.
    void registerFactory(const std::string& identifier, Factory factory) {
        if (factory)
            factories_[identifier] = std::move(factory);
        else
            factories_.erase(identifier);
    }
    // Registers a factory whose views are stamped with the identifier they were made for.
    void registerStampedFactory(const std::string& identifier, Factory factory) {
        if (!factory) {
            registerFactory(identifier, nullptr);
            return;
        }
        registerFactory(identifier, [identifier, factory = std::move(factory)] {
            auto view = factory();
            if (view) view->setReuseIdentifier(identifier);
            return view;
        });
    }
    bool isRegistered(const std::string& identifier) const { return factories_.count(identifier) > 0; }

    void enqueue(const std::string& identifier, std::shared_ptr<V> view) {
        if (!identifier.empty() && view) queues_[identifier].push_back(std::move(view));
    }

    // A queued view (reused: true) or one from the identifier's factory (reused: false); null when
    // nothing is queued and no factory is registered, or the factory made nothing.
    std::shared_ptr<V> dequeue(const std::string& identifier, bool& reused) {
        reused = false;
        auto q = queues_.find(identifier);
        if (q != queues_.end() && !q->second.empty()) {
            auto view = std::move(q->second.back());
            q->second.pop_back();
            reused = true;
            return view;
        }
        auto f = factories_.find(identifier);
        if (f == factories_.end()) return nullptr;
        return f->second();
    }

  private:
    std::map<std::string, Factory> factories_;
    std::map<std::string, std::vector<std::shared_ptr<V>>> queues_;
};

}  // namespace platform
