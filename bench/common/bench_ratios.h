#pragma once
// A benchmark program's main that also compares figures of one run: after the usual table it prints,
// for each pair asked for, the project's time over the reference's (or their difference), so a
// program reports both and their relation at once (or, for an absolute goal, the figure with its
// reference beside it). With repetitions, the medians are compared.
// Real times by default; CPU times where a shared machine's waiting would blur the comparison.
//
//   int main(int argc, char** argv) {
//       return benchratios::run(argc, argv, {{"BM_List/10000", "BM_List/100", "≤ 1.5"}});
//   }

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace benchratios {

struct Pair {
    Pair(std::string project, std::string reference, std::string goal)
        : project(std::move(project)), reference(std::move(reference)), goal(std::move(goal)) {}
    // project − reference instead of project ÷ reference
    Pair& asDifference() {
        difference = true;
        return *this;
    }
    // the difference shared out over `count` of what the project does more (five screenshots, say)
    Pair& asDifferenceEach(int count) {
        difference = true;
        shares = count;
        return *this;
    }
    // the project's own figure against the goal (an absolute bound), the reference's printed beside it
    Pair& asFigure() {
        figure = true;
        return *this;
    }
    // CPU times (less disturbed on a shared machine) instead of real times
    Pair& onCpuTime() {
        cpu = true;
        return *this;
    }
    // a counter of both instead of their times (in its own unit: milliseconds unless its name says)
    Pair& onCounter(std::string name) {
        counter = std::move(name);
        return *this;
    }

    std::string project;    // benchmark name as printed (arguments included)
    std::string reference;  // the figure it is measured against
    std::string goal;       // printed beside the figure, e.g. "≤ 1.2"
    bool difference = false;
    int shares = 1;
    bool figure = false;
    bool cpu = false;
    std::string counter;
};

class CollectingReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type == Run::RT_Aggregate && !median) continue;
            // benchmark_name() carries the aggregate suffix ("_median"); the plain name is wanted.
            std::string name = run.run_name.str();
            const double unit = unitMilliseconds(run.time_unit);
            if (median || !medians_.count(name)) {
                (median ? medians_ : times_)[name] = {run.GetAdjustedRealTime() * unit,
                                                      run.GetAdjustedCPUTime() * unit};
                for (const auto& [counter, value] : run.counters)
                    counters_[name + "|" + counter] = value.value;
            }
        }
    }

    // A counter of a benchmark (its median's when repeated); negative when there is none.
    double counter(const std::string& name, const std::string& counter) const {
        auto it = counters_.find(name + "|" + counter);
        return it == counters_.end() ? -1 : it->second;
    }

    // Milliseconds (real or CPU) of a benchmark, its median when it was repeated; negative when it
    // did not run.
    double milliseconds(const std::string& name, bool cpu = false) const {
        auto pick = [cpu](const std::pair<double, double>& t) { return cpu ? t.second : t.first; };
        if (auto it = medians_.find(name); it != medians_.end()) return pick(it->second);
        if (auto it = times_.find(name); it != times_.end()) return pick(it->second);
        return -1;
    }

  private:
    static double unitMilliseconds(benchmark::TimeUnit unit) {
        switch (unit) {
            case benchmark::kNanosecond:
                return 1e-6;
            case benchmark::kMicrosecond:
                return 1e-3;
            case benchmark::kMillisecond:
                return 1;
            case benchmark::kSecond:
                return 1e3;
        }
        return 1;
    }
    std::map<std::string, std::pair<double, double>> times_, medians_;  // real, CPU
    std::map<std::string, double> counters_;
};

// With `interleave`, repetitions of the benchmarks run in random order (as
// --benchmark_enable_random_interleaving=true), so a busy spell of the machine falls on both sides
// of a pair alike; the command line may still say otherwise.
inline int run(int argc, char** argv, const std::vector<Pair>& pairs, bool interleave = false) {
    std::vector<char*> args(argv, argv + argc);
    static char interleaving[] = "--benchmark_enable_random_interleaving=true";
    if (interleave && argc > 0) args.insert(args.begin() + 1, interleaving);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
    CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    bool header = false;
    for (const Pair& p : pairs) {
        const double a = p.counter.empty() ? reporter.milliseconds(p.project, p.cpu)
                                           : reporter.counter(p.project, p.counter);
        const double b = p.counter.empty() ? reporter.milliseconds(p.reference, p.cpu)
                                           : reporter.counter(p.reference, p.counter);
        const std::string what = !p.counter.empty() ? " (" + p.counter + ")" : p.cpu ? " (CPU)" : "";
        if (a < 0 || b < 0 || (!p.difference && b == 0)) continue;
        if (!header) {
            std::printf("\nproject against reference (same run)\n");
            header = true;
        }
        if (p.figure)
            std::printf("  %s = %.2f%s (reference %s = %.2f)   goal %s\n", p.project.c_str(), a,
                        p.counter.empty() ? " ms" : (" " + p.counter).c_str(), p.reference.c_str(), b,
                        p.goal.c_str());
        else if (p.difference && p.shares > 1)
            std::printf("  (%s − %s) ÷ %d = %.2f ms%s   goal %s\n", p.project.c_str(), p.reference.c_str(),
                        p.shares, (a - b) / p.shares, what.c_str(), p.goal.c_str());
        else if (p.difference)
            std::printf("  %s − %s = %.2f ms%s   goal %s\n", p.project.c_str(), p.reference.c_str(), a - b,
                        what.c_str(), p.goal.c_str());
        else
            std::printf("  %s ÷ %s = %.2f%s   goal %s\n", p.project.c_str(), p.reference.c_str(), a / b,
                        what.c_str(), p.goal.c_str());
    }
    return 0;
}

}  // namespace benchratios
