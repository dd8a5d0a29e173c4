#pragma once
// Another process that holds the app's store file locked, as a backup or a second copy of the app
// on the same home would: the runner starts itself again as that process
// (`yzt --hold-store whole|write FILE [SECONDS]`), which takes the lock with its own SQLite
// connection and keeps it until the runner lets it go (or for SECONDS). The lock is one of two:
// - whole: the file locked for every other connection (an exclusive lock). Only a file no other
//   connection has open can be locked so: before the app opens its store, which it then cannot open;
// - write: the file's write lock, as a writer in the middle of a long transaction holds it. Other
//   connections keep reading it; none can write until it is let go. The app's open connection
//   allows it.
//
//   auto holder = StoreHolder::start(documents / "YunZhiTang.sqlite", StoreHolder::Lock::write,
//                                    std::nullopt);
//   if (!holder) … holder.error() …
//   (*holder)->release();   // the lock goes with the process

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/result.h"

namespace yzt {

class StoreHolder {
  public:
    enum class Lock { whole, write };
    // Starts the process and waits until it holds the lock (or fails to take it).
    static platform::Result<std::unique_ptr<StoreHolder>> start(const std::filesystem::path& file, Lock lock,
                                                                std::optional<double> seconds);
    ~StoreHolder();
    StoreHolder(const StoreHolder&) = delete;
    StoreHolder& operator=(const StoreHolder&) = delete;

    // Tells the process to let go and waits for it to end.
    void release();

    // The holding process's own work, given the words after "--hold-store"; its exit status.
    static int holdMain(int argc, char** argv);

  private:
    StoreHolder(int pid, int toChild) : pid_(pid), toChild_(toChild) {}
    int pid_ = -1;
    int toChild_ = -1;
};

}  // namespace yzt
