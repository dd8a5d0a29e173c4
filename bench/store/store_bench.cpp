// The store under a list-sized load: 1,000 rows of 20 text attributes written in one save, and the
// same rows fetched in the order of a list screen (two text sort keys). The warm-heap pair compares
// the store's save with raw SQLite on the same rows, as the app saves: one store kept open, so the
// heap and the prepared statements are warm; the raw side prepares one insert and binds the same
// texts in one transaction, on a file with the store's journal settings; both on tmpfs (the CPU's
// work alone) and in the temp folder.

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench/common/bench_ratios.h"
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

// Where the files go: the temp folder, or with `memory` a tmpfs (/dev/shm) where writing costs
// little, so the comparison shows CPU work alone (the temp folder when there is no /dev/shm).
std::filesystem::path benchRoot(bool memory) {
    std::error_code error;
    if (memory && std::filesystem::is_directory("/dev/shm", error)) return "/dev/shm";
    return std::filesystem::temp_directory_path();
}

class BenchDir {
  public:
    explicit BenchDir(bool memory = false)
        : path_(benchRoot(memory) / ("yzt-bench-store-" + std::to_string(getpid()))) {
        std::filesystem::create_directories(path_);
    }
    ~BenchDir() { std::filesystem::remove_all(path_); }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

  private:
    std::filesystem::path path_;
};

// The values of a row as the question list stores it, in attribute order: a pin mark, a server time
// and Chinese text fields. Every draw is sequenced (the time's fields seconds first), so a seed
// always gives the same rows.
std::vector<std::string> rowValues(std::mt19937& random) {
    std::vector<std::string> values;
    values.reserve(kAttributes);
    values.push_back(random() % 5 == 0 ? "1" : "0");
    auto pick = [&](unsigned n) { return static_cast<unsigned>(random() % n); };
    const unsigned second = pick(60), minute = pick(60), hour = pick(24), day = 1 + pick(28),
                   month = 1 + pick(12);
    char time[32];
    snprintf(time, sizeof time, "2016-%02u-%02uT%02u:%02u:%02u", month, day, hour, minute, second);
    values.emplace_back(time);
    for (int c = 2; c < kAttributes; ++c)
        values.push_back("小麦霜霉病防治 field" + std::to_string(c) + " " + std::to_string(random()));
    return values;
}

void fillRow(platform::ManagedObject& row, std::mt19937& random) {
    const auto values = rowValues(random);
    for (size_t c = 0; c < values.size(); ++c) row.setValueAt(c, values[c]);
}

std::shared_ptr<platform::ManagedObjectContext> openContext(const std::string& path) {
    auto context = platform::ManagedObjectContext::openSQLiteStore(benchModel(), path);
    if (!context) throw std::runtime_error(context.error().userInfo.at(platform::kUnderlyingErrorKey));
    return *std::move(context);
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

// Folds the write-ahead log into the file and empties it, through a connection of its own, so each
// round of a warm-heap pair writes its rows from the same start whatever the rounds before wrote
// (else one side pays the log's checkpoints more often than the other).
void emptyLog(const std::string& path) {
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) == SQLITE_OK)
        sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// The texts of kRows rows, made once: both sides of the warm-heap pair write the same values.
std::vector<std::vector<std::string>> rowTexts() {
    std::mt19937 random(3);
    std::vector<std::vector<std::string>> rows;
    rows.reserve(kRows);
    for (int r = 0; r < kRows; ++r) rows.push_back(rowValues(random));
    return rows;
}

// Argument 1: on tmpfs; 0: in the temp folder (on disk where it is not a tmpfs).
void BM_SaveRowsWarmHeap(benchmark::State& state) {
    BenchDir dir(state.range(0) == 1);
    const auto texts = rowTexts();
    const auto path = dir.file("warm.sqlite");
    auto context = openContext(path);
    platform::FetchRequest all("ListModel");
    for (auto _ : state) {
        for (const auto& values : texts) {
            auto row = context->insertNewObject("ListModel");
            for (size_t c = 0; c < values.size(); ++c) row->setValueAt(c, values[c]);
        }
        if (!context->save()) state.SkipWithError("save failed");
        state.PauseTiming();
        // Back to an empty table with nothing held, as before the first round.
        if (auto rows = context->executeFetchRequest(all))
            for (const auto& row : *rows) context->deleteObject(row);
        if (!context->save()) state.SkipWithError("delete failed");
        emptyLog(path);
        state.ResumeTiming();
    }
    state.counters["rows_per_second"] =
        benchmark::Counter(double(state.iterations()) * kRows, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SaveRowsWarmHeap)
    ->ArgName("tmpfs")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.2)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);

void BM_RawSQLiteInsertWarmHeap(benchmark::State& state) {
    BenchDir dir(state.range(0) == 1);
    const auto texts = rowTexts();
    sqlite3* db = nullptr;
    sqlite3_open(dir.file("raw.sqlite").c_str(), &db);
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr, nullptr);
    std::string columns = "Z_PK INTEGER PRIMARY KEY", names, marks;
    for (int c = 0; c < kAttributes; ++c) {
        columns += ", c" + std::to_string(c) + " TEXT";
        names += (c ? ", c" : "c") + std::to_string(c);
        marks += c ? ", ?" : "?";
    }
    sqlite3_exec(db, ("CREATE TABLE rows (" + columns + ")").c_str(), nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, ("INSERT INTO rows (" + names + ") VALUES (" + marks + ")").c_str(), -1, &insert,
                       nullptr);
    for (auto _ : state) {
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        for (const auto& values : texts) {
            for (size_t c = 0; c < values.size(); ++c)
                sqlite3_bind_text(insert, int(c) + 1, values[c].data(), int(values[c].size()), SQLITE_STATIC);
            if (sqlite3_step(insert) != SQLITE_DONE) state.SkipWithError("insert failed");
            sqlite3_reset(insert);
        }
        if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
            state.SkipWithError("commit failed");
        state.PauseTiming();
        sqlite3_exec(db, "DELETE FROM rows", nullptr, nullptr, nullptr);
        emptyLog(dir.file("raw.sqlite"));
        state.ResumeTiming();
    }
    sqlite3_finalize(insert);
    sqlite3_close(db);
    state.counters["rows_per_second"] =
        benchmark::Counter(double(state.iterations()) * kRows, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RawSQLiteInsertWarmHeap)
    ->ArgName("tmpfs")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.2)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    std::vector<benchratios::Pair> pairs;
    for (const char* where : {"tmpfs:1", "tmpfs:0"}) {
        const std::string store = std::string("BM_SaveRowsWarmHeap/") + where + "/min_time:0.200/repeats:15";
        const std::string raw =
            std::string("BM_RawSQLiteInsertWarmHeap/") + where + "/min_time:0.200/repeats:15";
        pairs.push_back(benchratios::Pair(store, raw, "≤ 1.2").onCpuTime());
        pairs.push_back(benchratios::Pair(store, raw, "≤ 1.2"));
    }
    return benchratios::run(argc, argv, pairs, true);
}
