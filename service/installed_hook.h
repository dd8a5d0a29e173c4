#pragma once
// A slot for what a layer above installs at launch (a provider, an opener, a sink) and the service
// layer calls when it is there. Any thread may install or read: a read hands back a copy, so the hook
// runs outside the lock and may itself install another; an old hook is released outside it too.
//
//   InstalledHook<std::function<void(const std::string&)>>& opener() {
//       static InstalledHook<std::function<void(const std::string&)>> hook;
//       return hook;
//   }
//   if (auto open = opener().get()) open(url);

#include <mutex>
#include <utility>

template <class T>
class InstalledHook {
  public:
    void install(T hook) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            std::swap(hook_, hook);
        }
        // `hook` now holds the one replaced, released here.
    }
    void reset() { install(T()); }
    // The installed hook, or an empty T when none is.
    T get() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return hook_;
    }

  private:
    mutable std::mutex mutex_;
    T hook_{};
};
