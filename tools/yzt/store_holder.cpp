/*
 * Runs a second copy of this program to hold an SQLite lock, and ties that copy's life to a pipe.
 * The runner's side spawns it and reads one line from its output, either the word for success or
 * the reason of the failure; after that it signals only by closing the child's input. The child's
 * side takes the lock, reports, and sleeps until that closing or its time limit. The runner's two
 * commands keep one holder at a time and choose the kind of lock by whether the app has been
 * launched.
 */
#include "tools/yzt/store_holder.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "service/store_stack.h"
#include "tools/yzt/command_line.h"
#include "tools/yzt/runner.h"

extern char** environ;

namespace yzt {

namespace {

// holdMain prints this word and start compares the first line with it, so any other line is taken
// as an error text.
constexpr const char* kLockedLine = "locked";

const char* lockWord(StoreHolder::Lock lock) {
    return lock == StoreHolder::Lock::whole ? "whole" : "write";
}

// The statements that take the lock. A write lock is a transaction that has begun to write; in the
// store's write-ahead-log mode it leaves the file readable to others.
const char* lockingSql(std::string_view word) {
    // Exclusive locking mode has to come first: in write-ahead-log mode BEGIN EXCLUSIVE alone
    // would still let others read.
    if (word == "whole") return "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;";
    if (word == "write") return "BEGIN IMMEDIATE;";
    return nullptr;
}

platform::Error holderError(const std::string& text) {
    return platform::Error("yzt.store-holder", 1, text);
}

}  // namespace

platform::Result<std::unique_ptr<StoreHolder>> StoreHolder::start(const std::filesystem::path& file,
                                                                  Lock lock, std::optional<double> seconds) {
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return holderError("cannot find the runner's own program");
    int toChild[2], fromChild[2];
    // Close-on-exec keeps the child from inheriting the write end of its own input, which would
    // stop it from ever seeing end of file. The dup2 copies below lose the flag, so its stdin and
    // stdout stay open.
    if (::pipe2(toChild, O_CLOEXEC) != 0) return holderError("no pipe");
    if (::pipe2(fromChild, O_CLOEXEC) != 0) {
        ::close(toChild[0]);
        ::close(toChild[1]);
        return holderError("no pipe");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toChild[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fromChild[1], STDOUT_FILENO);
    std::vector<std::string> words = {self.string(), "--hold-store", lockWord(lock), file.string()};
    if (seconds) words.push_back(std::to_string(*seconds));
    // These pointers lead into the strings of `words`, so nothing may be added to `words` from
    // here on.
    std::vector<char*> argv;
    for (auto& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv.data(), environ);
    // The runner gives up the child's two ends: with its own copy of the output end open, the read
    // below would never end if the child died silently.
    posix_spawn_file_actions_destroy(&actions);
    ::close(toChild[0]);
    ::close(fromChild[1]);
    if (spawned != 0) {
        ::close(toChild[1]);
        ::close(fromChild[0]);
        return holderError("the holding process could not start");
    }
    // Owned before the answer is read, so that the failure path can also close the pipe and reap
    // the child.
    std::unique_ptr<StoreHolder> holder(new StoreHolder(pid, toChild[1]));
    // Its first line says whether it holds the lock.
    std::string line;
    char c = 0;
    while (::read(fromChild[0], &c, 1) == 1 && c != '\n') line += c;
    ::close(fromChild[0]);
    if (line != kLockedLine) {
        holder->release();
        return holderError(line.empty() ? "the holding process ended without taking the lock" : line);
    }
    return holder;
}

StoreHolder::~StoreHolder() {
    release();
}

// Closing comes before waiting, since a child without a time limit ends only on that closing. The
// fields go back to -1, so a second call, or the destructor after a call, does nothing.
void StoreHolder::release() {
    if (toChild_ >= 0) ::close(toChild_);
    toChild_ = -1;
    if (pid_ > 0) {
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
    pid_ = -1;
}

int StoreHolder::holdMain(int argc, char** argv) {
    const char* sql = argc >= 1 ? lockingSql(argv[0]) : nullptr;
    if (argc < 2 || argc > 3 || !sql) {
        std::printf("usage: yzt --hold-store whole|write FILE [SECONDS]\n");
        return 2;
    }
    // -1 stands for no limit and becomes poll's endless timeout; 2.5 becomes 2500 ms.
    const double seconds = argc == 3 ? std::atof(argv[2]) : -1;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK ||
        sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
        std::printf("the store cannot be locked: %s\n", sqlite3_errmsg(db));
        std::fflush(stdout);
        sqlite3_close(db);
        return 1;
    }
    // Output to a pipe is buffered, so without the flush the runner would wait on a line that
    // stays here.
    std::printf("%s\n", kLockedLine);
    std::fflush(stdout);
    // Held until the runner closes our input (or exits), or for the time given.
    pollfd input{STDIN_FILENO, POLLIN, 0};
    ::poll(&input, 1, seconds < 0 ? -1 : static_cast<int>(seconds * 1000));
    // Closing the connection rolls back the open transaction, and the lock goes with it.
    sqlite3_close(db);
    return 0;
}

// --- the runner's commands ---

void Runner::cmdHoldStore(const std::string& arg) {
    if (storeHolder_) return fail("the store is held already (release-store first)");
    std::optional<double> seconds;
    if (!arg.empty()) {
        seconds = parseNumber(arg);
        if (!seconds || *seconds <= 0)
            return fail("hold-store takes no argument or SECONDS, not \"" + arg + "\"");
    }
    // Before launch the file is locked whole, so the app cannot open it; once the app has it open,
    // another program can only take its write lock.
    const auto lock = launched() ? StoreHolder::Lock::write : StoreHolder::Lock::whole;
    auto holder = StoreHolder::start(StoreStack::defaultStoreFile(), lock, seconds);
    if (!holder) return fail("hold-store: " + holder.error().description);
    storeHolder_ = std::move(*holder);
    say(std::string("another process holds the store YunZhiTang.sqlite ") +
        (lock == StoreHolder::Lock::whole ? "locked" : "write-locked") +
        (seconds ? " for " + arg + " s" : std::string(" until release-store")));
}

void Runner::cmdReleaseStore() {
    if (!storeHolder_) return fail("release-store: no process holds the store");
    // The destructor waits for the process to end, so the lock is gone before the message is said.
    storeHolder_.reset();
    say("the other process has let the store go");
}

}  // namespace yzt
