#pragma once
// Work run in a child process, for figures a process gives only of itself: its peak memory.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>

namespace imagetest {

// Runs `work` once in a child of this process and tells how long it took (ms: real time, and the
// processor time of all its threads) and the peak memory it added (MiB): the child's high-water mark
// starts at this process's size, and the child reports its own rise. A child of its own also gives
// the loader's worker pool and main loop a fresh start each time. Negative figures when the child
// failed.
struct ChildRun {
    double milliseconds = -1, cpuMilliseconds = -1, peakMiB = -1;
    bool result = false;
};
inline ChildRun runInChild(const std::function<bool()>& work) {
    int fds[2];
    if (::pipe(fds) != 0) return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        rusage before{}, after{};
        getrusage(RUSAGE_SELF, &before);
        const auto begin = std::chrono::steady_clock::now();
        ChildRun run;
        run.result = work();
        run.milliseconds =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
        getrusage(RUSAGE_SELF, &after);
        run.peakMiB = double(after.ru_maxrss - before.ru_maxrss) / 1024;
        const auto cpu = [](const rusage& usage) {
            return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                   (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
        };
        run.cpuMilliseconds = cpu(after) - cpu(before);
        const ssize_t wrote = ::write(fds[1], &run, sizeof run);
        ::_exit(wrote == sizeof run ? 0 : 1);
    }
    ::close(fds[1]);
    ChildRun run;
    const bool read = child > 0 && ::read(fds[0], &run, sizeof run) == sizeof run;
    ::close(fds[0]);
    int status = 0;
    if (child > 0) ::waitpid(child, &status, 0);
    return read && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? run : ChildRun{};
}

}  // namespace imagetest
