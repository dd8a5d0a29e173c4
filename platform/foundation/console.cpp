/*
 * Sends each diagnostic line to one process-wide sink, or to stderr when the sink is empty, with a
 * mutex guarding the sink.
 */
#include "platform/foundation/console.h"

#include <cstdio>
#include <mutex>

namespace platform {

namespace {

std::mutex& consoleMutex() {
    static std::mutex m;
    return m;
}

ConsoleSink& currentSink() {
    static ConsoleSink sink;
    return sink;
}

}  // namespace

void consoleLog(const std::string& line) {
    // The sink is copied under the lock and called after its release, so it may itself call
    // consoleLog or setConsoleSink without deadlocking.
    ConsoleSink sink;
    {
        std::lock_guard<std::mutex> lock(consoleMutex());
        sink = currentSink();
    }
    if (sink) {
        sink(line);
        return;
    }
    std::fprintf(stderr, "%s\n", line.c_str());
}

ConsoleSink setConsoleSink(ConsoleSink sink) {
    std::lock_guard<std::mutex> lock(consoleMutex());
    ConsoleSink previous = std::move(currentSink());
    currentSink() = std::move(sink);
    return previous;
}

}  // namespace platform
