// yzt [--script FILE] [--out DIR] [--data DIR] [--settle-limit SECONDS]
// Starts the app headless and drives it from commands, one per line, read from FILE or else from
// standard input. Screenshots go to DIR (default "out"); --data names another sample API data folder;
// --settle-limit how long one command may wait for its replies with no progress before it fails
// (default 10).
// Exits with 1 when a command (or an expectation) failed.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>

#include "platform/foundation/process_memory.h"
#include "platform/ui/text/text_measurer.h"
#include "tools/yzt/runner.h"
#include "tools/yzt/store_holder.h"

namespace {

// With YZT_PEAK_MEMORY_FILE set, writes the most resident memory this process had (VmHWM, in kB) to
// that file at its end, for the launch benchmark. The kernel's figure for a child (ru_maxrss) is no
// use there: a child spawned from a large parent starts out counted at the parent's size.
void reportPeakMemory() {
    const char* file = std::getenv("YZT_PEAK_MEMORY_FILE");
    if (!file || !*file) return;
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) std::ofstream(file) << line.substr(6) << "\n";
}

int usage() {
    std::fprintf(stderr, "usage: yzt [--script FILE] [--out DIR] [--data DIR] [--settle-limit SECONDS]\n");
    return 2;
}

int run(int argc, char** argv) {
    // The runner started again as a second process that holds the app's store (hold-store).
    if (argc >= 2 && std::string_view(argv[1]) == "--hold-store")
        return yzt::StoreHolder::holdMain(argc - 2, argv + 2);
    yzt::RunnerOptions options;
    std::string script;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (i + 1 >= argc) return usage();
        const std::string value = argv[++i];
        if (arg == "--script")
            script = value;
        else if (arg == "--out")
            options.outDir = value;
        else if (arg == "--data")
            options.dataFolder = value;
        else if (arg == "--settle-limit") {
            char* end = nullptr;
            const double seconds = std::strtod(value.c_str(), &end);
            if (end == value.c_str() || *end || !(seconds > 0) ||
                seconds > yzt::Runner::kLongestSettleLimitSeconds)
                return usage();
            options.settleLimitSeconds = seconds;
        } else
            return usage();
    }

    std::string commands;  // the script file's
    if (!script.empty()) {
        options.scriptFolder = std::filesystem::path(script).parent_path();
        if (options.scriptFolder.empty()) options.scriptFolder = ".";
        std::ifstream file(script, std::ios::binary);
        if (!file) {
            std::fprintf(stderr, "yzt: cannot read the script %s\n", script.c_str());
            return 2;
        }
        commands.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    // A script that launches the app has the text engine's fonts loaded on a worker from here on,
    // while the sample server and the app start; one that never launches it does not wait for them
    // at its exit. Commands from standard input start the warm-up at the launch.
    if (yzt::Runner::scriptLaunchesApp(commands)) platform::TextMeasurer::warmUpInBackground();
    std::istringstream fileCommands(commands);
    std::istream& in = script.empty() ? std::cin : fileCommands;

    yzt::Runner runner(options, std::cout);
    if (!runner.start()) return 1;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number)
        if (!runner.execute(line, number)) break;
    if (runner.failures() > 0) {
        std::fprintf(stderr, "yzt: %d command(s) failed\n", runner.failures());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    platform::keepFreedMemoryForReuse();
    const int status = run(argc, argv);
    reportPeakMemory();
    return status;
}
