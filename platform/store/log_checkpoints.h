#pragma once
// Copies a store file's write-ahead log back into the file on a thread of its own. SQLite would do it
// inside the commit after which the log holds 1,000 pages or more, so the save that wrote a large page
// of rows would also wait for every page of the log to be copied. Here that commit only asks for a
// checkpoint and returns; the thread runs it on a connection of its own as a passive checkpoint,
// which neither waits for nor blocks a reader or a writer (what one still reads stays in the log
// until a later checkpoint). Closing the store's last connection copies whatever is left.

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace platform {

class LogCheckpoints {
  public:
    // Pages in the log after a commit from which a checkpoint is asked for (SQLite's own default).
    static constexpr int kLogPagesPerCheckpoint = 1000;

    explicit LogCheckpoints(std::string path) : path_(std::move(path)) {}
    // Lets a checkpoint under way finish (one only asked for is dropped), then ends the thread.
    ~LogCheckpoints();
    LogCheckpoints(const LogCheckpoints&) = delete;
    LogCheckpoints& operator=(const LogCheckpoints&) = delete;

    // After a commit that left `logPages` pages in the log: asks for a checkpoint when they are
    // kLogPagesPerCheckpoint or more, and returns at once. Asks made while one runs fold into one
    // more. The thread starts at the first checkpoint asked for.
    void committed(int logPages);
    // Waits until no checkpoint is asked for or under way.
    void waitUntilDone();

  private:
    void run();

    const std::string path_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool asked_ = false;
    bool running_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace platform
