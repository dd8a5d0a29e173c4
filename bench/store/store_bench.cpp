// The store under a list-sized load: 1,000 rows of 20 text attributes written in one save, and the
// same rows fetched in the order of a list screen (two text sort keys).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/store/managed_object_context.h"
#include "platform/store/store_error.h"

namespace {

constexpr int kRows = 1000;
constexpr int kAttributes = 20;

std::shared_ptr<platform::ManagedObjectModel> benchModel() {
    std::vector<std::string> attributes{"contenKey1", "timeText1"};
    for (int i = 2; i < kAttributes; ++i) attributes.push_back("field" + std::to_string(i));
    auto model = std::make_shared<platform::ManagedObjectModel>("Bench");
    model->addEntity("ListModel", attributes);
    return model;
}

class BenchDir {
  public:
    BenchDir()
        : path_(std::filesystem::temp_directory_path() / ("yzt-bench-store-" + std::to_string(getpid()))) {
        std::filesystem::create_directories(path_);
    }
    ~BenchDir() { std::filesystem::remove_all(path_); }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

  private:
    std::filesystem::path path_;
};

// A row as the question list stores it: a pin mark, a server time and Chinese text fields.
void fillRow(platform::ManagedObject& row, std::mt19937& random) {
    const auto& attributes = row.entity().attributes();
    row.setValueAt(0, random() % 5 == 0 ? "1" : "0");
    char time[32];
    auto pick = [&](unsigned n) { return static_cast<unsigned>(random() % n); };
    snprintf(time, sizeof time, "2016-%02u-%02uT%02u:%02u:%02u", 1 + pick(12), 1 + pick(28), pick(24),
             pick(60), pick(60));
    row.setValueAt(1, std::string(time));
    for (size_t i = 2; i < attributes.size(); ++i)
        row.setValueAt(i, "小麦霜霉病防治 " + attributes[i] + " " + std::to_string(random()));
}

std::shared_ptr<platform::ManagedObjectContext> openContext(const std::string& path) {
    platform::Error error;
    auto context = platform::ManagedObjectContext::openSQLiteStore(benchModel(), path, &error);
    if (!context) throw std::runtime_error(error.userInfo[platform::kUnderlyingErrorKey]);
    return context;
}

void BM_InsertRowsInOneSave(benchmark::State& state) {
    BenchDir dir;
    std::mt19937 random(1);
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto context = openContext(dir.file("insert" + std::to_string(round++) + ".sqlite"));
        state.ResumeTiming();
        for (int i = 0; i < kRows; ++i) fillRow(*context->insertNewObject("ListModel"), random);
        if (!context->save()) state.SkipWithError("save failed");
        state.PauseTiming();
        context.reset();  // closing folds the log into the file: not part of the save
        state.ResumeTiming();
    }
    state.counters["rows_per_second"] =
        benchmark::Counter(double(state.iterations()) * kRows, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_InsertRowsInOneSave)->Unit(benchmark::kMillisecond);

void BM_FetchSortedByTwoKeys(benchmark::State& state) {
    BenchDir dir;
    const auto path = dir.file("fetch.sqlite");
    {
        std::mt19937 random(2);
        auto context = openContext(path);
        for (int i = 0; i < kRows; ++i) fillRow(*context->insertNewObject("ListModel"), random);
        if (!context->save()) state.SkipWithError("save failed");
    }
    auto context = openContext(path);
    platform::FetchRequest request("ListModel");
    request.sortDescriptors = {{"contenKey1", false}, {"timeText1", false}};
    for (auto _ : state) {
        // Nobody holds the rows between fetches, so each fetch reads and builds every object.
        auto rows = context->executeFetchRequest(request);
        if (!rows || rows->size() != size_t(kRows)) state.SkipWithError("fetch failed");
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows_per_second"] =
        benchmark::Counter(double(state.iterations()) * kRows, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FetchSortedByTwoKeys)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
