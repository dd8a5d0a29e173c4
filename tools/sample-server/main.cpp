// sample-server --port N --data DIR [--host ADDRESS]
// Serves the API's handlers from a data folder until interrupted.

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>

#include "tools/sample-server/sample_server.h"

namespace {

// Set by the signal handler and polled by main; this is a type that a handler may portably write.
volatile std::sig_atomic_t stopRequested = 0;

// Only sets the flag, because stopping the server locks a mutex and joins threads, which a signal
// handler must not do.
void onSignal(int) {
    stopRequested = 1;
}

int usage() {
    std::fprintf(stderr, "usage: sample-server --port N --data DIR [--host ADDRESS]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    sampleserver::ServerOptions options;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        // Every option takes a value, so an option standing last is refused before argv is read
        // past its end.
        if (i + 1 >= argc) return usage();
        std::string value = argv[++i];
        if (arg == "--port") {
            char* end = nullptr;
            long port = std::strtol(value.c_str(), &end, 10);
            // Trailing text is refused: "80x" leaves end at the 'x'. Port 0 passes and lets the
            // system pick a free port.
            if (*end != '\0' || port < 0 || port > 65535) return usage();
            options.port = static_cast<int>(port);
        } else if (arg == "--data") {
            options.dataFolder = value;
        } else if (arg == "--host") {
            options.host = value;
        } else {
            return usage();
        }
    }
    if (options.dataFolder.empty()) return usage();
    if (!std::filesystem::is_directory(options.dataFolder)) {
        std::fprintf(stderr, "sample-server: no data folder at %s\n", options.dataFolder.string().c_str());
        return 1;
    }

    sampleserver::SampleServer server(options);
    if (!server.start()) {
        std::fprintf(stderr, "sample-server: cannot listen on %s:%d\n", options.host.c_str(), options.port);
        return 1;
    }
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    // baseUrl() has the port actually bound, which differs from the option when that was 0.
    std::printf("sample-server: serving %s on %s\n", options.dataFolder.string().c_str(),
                server.baseUrl().c_str());
    // Into a pipe, stdout is usually buffered in full, and a reader would not see the line while
    // the server runs.
    std::fflush(stdout);
    while (!stopRequested) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    server.stop();
    return 0;
}
