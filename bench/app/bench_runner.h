#pragma once
// The runner on its embedded sample server, in the bench's process, with a home of its own and what
// it prints going nowhere: the benches measure commands, not a growing transcript.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <streambuf>
#include <string>

#include "tools/yzt/runner.h"

namespace benchrunner {

class Discard : public std::streambuf {
  protected:
    int overflow(int c) override { return c; }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

struct BenchRunner {
    // A fresh home under the temporary folder named `name` and this process, the first commands run.
    BenchRunner(const std::string& name, std::initializer_list<const char*> firstCommands) : out(&discard) {
        home = std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(home);
        ::setenv("YZT_HOME", home.c_str(), 1);
        ::unsetenv("YZT_API_BASE");
        yzt::RunnerOptions options;
        options.outDir = home / "out";
        runner = std::make_unique<yzt::Runner>(options, out);
        started = runner->start();
        for (const char* command : firstCommands) execute(command);
    }
    void execute(const char* command) { runner->execute(command, ++line); }

    Discard discard;
    std::ostream out;
    std::filesystem::path home;
    std::unique_ptr<yzt::Runner> runner;
    bool started = false;
    int line = 0;
};

}  // namespace benchrunner
