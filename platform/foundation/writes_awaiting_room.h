#pragma once
// Writes the disk had no room for, each kept by its owner, made again whenever room may have come
// back: at the main loop's next turn after any whole-file write that succeeded (writeFileAtomically
// tells it), when the app comes to the front (the app calls retry()), and by a short retry timer
// while anything waits. A write made leaves the queue, so a kill after the first chance with room
// loses nothing of it. Main thread, but for roomMayHaveComeBack(), which any thread may call.
//
//   WritesAwaitingRoom::shared().wait(this, [this] { return writeNow(); });   // a write failed
//   WritesAwaitingRoom::shared().drop(this);                                 // written, or gone

#include <functional>
#include <memory>
#include <vector>

namespace platform {

class Timer;

class WritesAwaitingRoom {
  public:
    // Makes the owner's write again: true once nothing of it waits any more (written, or nothing
    // left to write), false while the disk still has no room for it.
    using Write = std::function<bool()>;
    // Seconds between two tries while a write waits.
    static constexpr double kRetryInterval = 5;

    static WritesAwaitingRoom& shared();

    // The owner's write waits for room: it replaces what the owner had waiting, and keeps its place.
    void wait(const void* owner, Write write);
    // The owner has nothing waiting any more (it wrote, or it goes); its destructor must call it.
    void drop(const void* owner);
    bool isWaiting(const void* owner) const;
    bool empty() const { return waiting_.empty(); }

    // Tries every write waiting, oldest first; those made leave. A write that waits again during a
    // try (another owner's) is tried at the next chance.
    void retry();
    // A write succeeded somewhere: a retry is queued for the main loop's next turn when anything
    // waits. Any thread. A file written by a waiting write during a try is not a chance: the write
    // made only in part waits for the next one (another write, the front, the timer).
    static void roomMayHaveComeBack();

    // A new launch (the runner's relaunch, as a kill and a new process are): nothing waits.
    void forgetForNextLaunch();

  private:
    struct Waiting {
        const void* owner;
        Write write;
    };
    void armTimer();
    std::vector<Waiting> waiting_;
    std::shared_ptr<Timer> timer_;
    bool retrying_ = false;
};

}  // namespace platform
