#pragma once
// Holder of a class's one shared instance: made on first use, exactly once even when two first
// callers race. Tests drop it so that the next use builds a fresh one (e.g. from a new app home).

#include <functional>
#include <memory>
#include <mutex>

template <class T>
class SharedInstance {
  public:
    std::shared_ptr<T> get(const std::function<std::shared_ptr<T>()>& make) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!instance_) instance_ = make();
        return instance_;
    }
    void reset() {
        std::shared_ptr<T> old;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            old.swap(instance_);
        }
    }

  private:
    std::mutex mutex_;
    std::shared_ptr<T> instance_;
};

// The one holder of T's shared instance in the program.
template <class T>
SharedInstance<T>& sharedInstanceOf() {
    static SharedInstance<T> holder;
    return holder;
}
