// A list page on its whole way, headless, against the sample server on loopback: the reply body over
// real HTTP, through RequestManager's reply handler (the parse, the old rows' delete, the new rows
// written to the store file) to the list rebuilt from the store and laid out on a 375 × 667 screen,
// as the screen does when its page has loaded. Pages:
// - the ask-expert feed's first page: 20 ordinary questions; the same with a 5 MB first question
//   (Chinese text with escaped line breaks); 2,000 questions;
// - the messages tab's notices: 20 notices; 2,000 notices.
// Beside each page, in the same run, its floor: the same body parsed by simdjson (the fastest JSON
// parser here, its parser kept warm) and written by raw SQLite, one row per entry with the entry's
// values bound as they lie in the parsed document, into a table of the entity's column count, in one
// transaction on a file with the store's journal settings (WAL, synchronous=NORMAL).
// Between rounds (not timed) both sides empty their table and checkpoint the log, so every round
// starts from the same file; a checkpoint inside a round is that side's own cost.
// The rounds' minor page faults are counted too: here a first touch of fresh memory costs more than
// copying it.

#include <benchmark/benchmark.h>
#include <simdjson.h>
#include <sqlite3.h>
#include <sys/resource.h>

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench/common/bench_ratios.h"
#include "bench/common/bench_screen.h"
#include "messages/message_vc.h"
#include "messages/messages_scenes.h"
#include "platform/foundation/json.h"
#include "platform/foundation/settings.h"
#include "platform/net/http_client.h"
#include "questions/emergency_vc.h"
#include "tools/sample-server/sample_server.h"

namespace {

using namespace platform;

enum class Page { ordinary, hugeQuestion, manyRows };

constexpr int kPageRows = 20;
constexpr int kManyRows = 2000;
constexpr size_t kHugeBytes = 5u << 20;

std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The bundled sample page's entries repeated to `rows` entries, each with its own id (and, for the
// notices, its own time, so that the list keeps an order).
Json repeatedEntries(const std::string& sampleFile, int rows, bool notices) {
    auto sample = parseJson(readFile(AppFolders::resources() / "sample-api" / sampleFile));
    const Json& datas = (*sample)["datas"];
    Json entries = Json::array();
    for (int i = 0; static_cast<int>(entries.size()) < rows; ++i) {
        Json entry = datas[static_cast<size_t>(i) % datas.size()];
        if (!entry.is_object() || !entry.contains("ID") || entry["ID"] == 0) continue;
        entry["ID"] = 50000 + static_cast<int>(entries.size());
        if (notices) {
            char time[32];
            const int n = static_cast<int>(entries.size());
            std::snprintf(time, sizeof time, "2016-%02d-%02dT%02d:%02d:00", 1 + n / 2000 % 12, 1 + n / 60 % 28,
                          n / 60 % 24, n % 60);
            entry["ReceiveDate"] = time;
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::string hugeQuestionText() {
    std::string text;
    const std::string part = "大棚黄瓜叶片正面出现黄色多角形病斑，背面有灰黑色霉层，\n连着阴天扩散很快。";
    text.reserve(kHugeBytes + part.size());
    while (text.size() < kHugeBytes) text += part;
    return text;
}

std::string questionPage(Page page) {
    Json entries = repeatedEntries("ashx/bbs_Card.ashx/listios.json",
                                   page == Page::manyRows ? kManyRows : kPageRows, false);
    if (page == Page::hugeQuestion) entries[0]["contents"] = hugeQuestionText();
    return writeJson(Json{{"code", "200"}, {"datas", std::move(entries)}, {"message", ""}}, false);
}

std::string noticesPage(Page page) {
    Json entries = repeatedEntries("ashx/sys/sys_message.ashx/list.json",
                                   page == Page::manyRows ? kManyRows : kPageRows, true);
    return writeJson(Json{{"code", 200}, {"datas", std::move(entries)}, {"message", ""}}, false);
}

long minorFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// Empties the log into the file through a connection of its own (waiting for any other checkpoint).
void checkpointFile(const std::string& path) {
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 10000);
        sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
    }
    sqlite3_close(db);
}

// The sample server on loopback answering the page, with the shared bench screen (a fresh app home
// and store file).
struct ReplyFixture : benchscreen::ScreenBench {
    sampleserver::SampleServer server{[] {
        sampleserver::ServerOptions options;
        options.keepAliveSeconds = 5;
        return options;
    }()};
    std::shared_ptr<RequestManager> manager;

    ReplyFixture() : ScreenBench("reply-path") {
        if (!server.start()) throw std::runtime_error("the sample server could not listen on 127.0.0.1");
        Settings::shared().set(Settings::kApiBaseAddress, server.baseUrl());
        // Pictures of the rows are asked of a port nobody listens on: they fail at once.
        Settings::shared().set(Settings::kStaticResourceAddress, "http://127.0.0.1:9/static/");
        manager = RequestManager::shareWithMessagesManager();
    }
    ~ReplyFixture() {
        settle();
        server.stop();
        Settings::shared().clearOverrides();
    }
    std::string storeFile() const { return (AppFolders::documents() / "YunZhiTang.sqlite").string(); }

    // Every request answered and every handler run.
    void settle() {
        auto& loop = RunLoop::main();
        do {
            loop.runUntil([] { return HttpClient::shared().inFlightCount() == 0; }, 30);
            loop.runUntilIdle();
        } while (HttpClient::shared().inFlightCount() != 0);
    }
    // Deletes every row of `entity`, then checkpoints the log.
    void clear(const char* entity) {
        if (auto rows = context->executeFetchRequest(FetchRequest(entity)))
            for (const auto& row : *rows) context->deleteObject(row);
        if (!context->save()) throw std::runtime_error("the rows could not be deleted");
        settle();
        checkpointFile(storeFile());
    }
    // Runs the loop until `done` says the operation's block ran.
    void waitFor(const bool& done) {
        if (!RunLoop::main().runUntil([&] { return done; }, 60)) throw std::runtime_error("no reply came");
    }
};

void BM_QuestionPageToList(benchmark::State& state, Page page) {
    ReplyFixture f;
    f.server.setReply("/ashx/bbs_Card.ashx", "listios", questionPage(page));
    auto tab = ViewControllerBase::create<EmergencyVC>();
    f.show(tab, false);
    long faults = 0;
    bool ok = true;
    for (auto _ : state) {
        state.PauseTiming();
        f.clear(ListModel::kEntityName);
        const long before = minorFaults();
        state.ResumeTiming();
        bool done = false;
        f.manager->requestListWithPageIndex_WithCropID_URLBlockHanleMessages_BlockHandleIsSuccess(
            1, std::string(), nullptr, [&](bool success) {
                ok &= success;
                done = true;
            });
        f.waitFor(done);
        tab->startFRCDoreloadData(true);
        tab->tableView()->layoutIfNeeded();
        benchmark::DoNotOptimize(tab->tableView()->visibleCells().size());
        state.PauseTiming();
        faults += minorFaults() - before;
        state.ResumeTiming();
    }
    if (!ok) state.SkipWithError("the page did not load");
    state.counters["rows"] = static_cast<double>(tab->tableView()->numberOfRowsInSection(0));
    state.counters["faults"] = static_cast<double>(faults) / static_cast<double>(state.iterations());
}

void BM_NoticesPageToList(benchmark::State& state, Page page) {
    ReplyFixture f;
    f.server.setReply("/ashx/sys/sys_message.ashx", "list", noticesPage(page));
    registerMessagesScenes();
    f.manager->setUid(std::string("5b1d0c77e2"));
    auto screen = ViewControllerBase::create<MessageVC>();
    f.show(screen);
    auto table = screen->secondTableView();
    long faults = 0;
    bool ok = true;
    for (auto _ : state) {
        state.PauseTiming();
        f.clear(NotifyMessageModel::kEntityName);
        const long before = minorFaults();
        state.ResumeTiming();
        bool done = false;
        f.manager->requestNoteMessagePageIndex_WithLastMessageID_BlockHandleIsSuccess("1", "0", [&](bool success) {
            ok &= success;
            done = true;
        });
        f.waitFor(done);
        screen->startSecondFRCDoreloadData(true);
        table->layoutIfNeeded();
        benchmark::DoNotOptimize(table->visibleCells().size());
        state.PauseTiming();
        faults += minorFaults() - before;
        state.ResumeTiming();
    }
    if (!ok) state.SkipWithError("the page did not load");
    state.counters["rows"] = static_cast<double>(table->numberOfRowsInSection(0));
    state.counters["faults"] = static_cast<double>(faults) / static_cast<double>(state.iterations());
}

// --- the floor ---

// A table of `columns` text columns in a file of its own with the store's journal settings; the log
// is checkpointed only between rounds.
struct RawTable {
    std::string path;
    sqlite3* db = nullptr;
    sqlite3_stmt* insert = nullptr;
    int columns;

    explicit RawTable(int columns)
        : path((std::filesystem::temp_directory_path() / ("yzt-bench-reply-raw-" + std::to_string(::getpid()) +
                                                          ".sqlite"))
                   .string()),
          columns(columns) {
        std::filesystem::remove(path);
        sqlite3_open(path.c_str(), &db);
        sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA wal_autocheckpoint=0",
                     nullptr, nullptr, nullptr);
        std::string names, marks;
        for (int c = 0; c < columns; ++c) {
            names += (c ? ", c" : "c") + std::to_string(c) + " TEXT";
            marks += c ? ", ?" : "?";
        }
        sqlite3_exec(db, ("CREATE TABLE rows (id INTEGER PRIMARY KEY, " + names + ")").c_str(), nullptr, nullptr,
                     nullptr);
        std::string insertSql = "INSERT INTO rows VALUES (NULL, " + marks + ")";
        sqlite3_prepare_v2(db, insertSql.c_str(), -1, &insert, nullptr);
    }
    ~RawTable() {
        sqlite3_finalize(insert);
        sqlite3_close(db);
        for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path + suffix);
    }
    void clear() {
        sqlite3_exec(db, "DELETE FROM rows", nullptr, nullptr, nullptr);
        sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
    }
};

// Binds the scalar values of an entry (and of the objects inside it, one level down) to the row's
// columns in document order; strings where they lie in the parsed document, numbers as decimal text.
void bindEntry(sqlite3_stmt* insert, int columns, simdjson::dom::object entry) {
    int column = 0;
    auto bind = [&](simdjson::dom::element value) {
        if (column >= columns) return;
        char number[32];
        switch (value.type()) {
            case simdjson::dom::element_type::STRING: {
                std::string_view text = value.get_string().value_unsafe();
                sqlite3_bind_text64(insert, ++column, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
                break;
            }
            case simdjson::dom::element_type::INT64:
            case simdjson::dom::element_type::UINT64:
            case simdjson::dom::element_type::DOUBLE:
            case simdjson::dom::element_type::BOOL: {
                const char* end = number;
                if (value.is_int64())
                    end = std::to_chars(number, number + sizeof number, value.get_int64().value_unsafe()).ptr;
                else if (value.is_uint64())
                    end = std::to_chars(number, number + sizeof number, value.get_uint64().value_unsafe()).ptr;
                else if (value.is_double())
                    end = std::to_chars(number, number + sizeof number, value.get_double().value_unsafe()).ptr;
                else {
                    number[0] = value.get_bool().value_unsafe() ? '1' : '0';
                    end = number + 1;
                }
                sqlite3_bind_text(insert, ++column, number, static_cast<int>(end - number), SQLITE_TRANSIENT);
                break;
            }
            default:
                break;
        }
    };
    for (auto field : entry) {
        simdjson::dom::object inner;
        if (field.value.get(inner) == simdjson::SUCCESS) {
            for (auto innerField : inner) bind(innerField.value);
        } else {
            bind(field.value);
        }
    }
    for (int c = column; c < columns; ++c) sqlite3_bind_null(insert, c + 1);
}

void floorOf(benchmark::State& state, const std::string& body, const char* entity) {
    benchscreen::ScreenBench home("reply-floor");
    const auto attributes = home.context->managedObjectModel().entity(entity)->attributes().size();
    RawTable table(static_cast<int>(attributes));
    const simdjson::padded_string padded(body);
    simdjson::dom::parser parser;
    long faults = 0;
    for (auto _ : state) {
        state.PauseTiming();
        table.clear();
        const long before = minorFaults();
        state.ResumeTiming();
        simdjson::dom::element reply;
        if (parser.parse(padded).get(reply)) {
            state.SkipWithError("simdjson refused the body");
            break;
        }
        sqlite3_exec(table.db, "BEGIN", nullptr, nullptr, nullptr);
        simdjson::dom::array entries;
        if (reply["datas"].get_array().get(entries)) {
            state.SkipWithError("the body holds no list");
            break;
        }
        for (simdjson::dom::element element : entries) {
            simdjson::dom::object entry;
            if (element.get(entry) != simdjson::SUCCESS) continue;
            bindEntry(table.insert, table.columns, entry);
            sqlite3_step(table.insert);
            sqlite3_reset(table.insert);
        }
        sqlite3_exec(table.db, "COMMIT", nullptr, nullptr, nullptr);
        state.PauseTiming();
        faults += minorFaults() - before;
        state.ResumeTiming();
    }
    state.counters["faults"] = static_cast<double>(faults) / static_cast<double>(state.iterations());
}

void BM_QuestionPageFloor(benchmark::State& state, Page page) {
    floorOf(state, questionPage(page), ListModel::kEntityName);
}
void BM_NoticesPageFloor(benchmark::State& state, Page page) {
    floorOf(state, noticesPage(page), NotifyMessageModel::kEntityName);
}

#define REPLY_PAIR(kind, page, rounds)                                                                     \
    BENCHMARK_CAPTURE(BM_##kind##ToList, page, Page::page)->Unit(benchmark::kMillisecond)->Iterations(rounds); \
    BENCHMARK_CAPTURE(BM_##kind##Floor, page, Page::page)->Unit(benchmark::kMillisecond)->Iterations(rounds)

REPLY_PAIR(QuestionPage, ordinary, 30);
REPLY_PAIR(QuestionPage, hugeQuestion, 8);
REPLY_PAIR(QuestionPage, manyRows, 8);
REPLY_PAIR(NoticesPage, ordinary, 30);
REPLY_PAIR(NoticesPage, manyRows, 8);

}  // namespace

int main(int argc, char** argv) {
    auto pair = [](const std::string& kind, const std::string& page, int rounds, const char* goal) {
        const std::string suffix = "/" + page + "/iterations:" + std::to_string(rounds);
        return benchratios::Pair("BM_" + kind + "ToList" + suffix, "BM_" + kind + "Floor" + suffix, goal);
    };
    return benchratios::run(argc, argv,
                            {pair("QuestionPage", "ordinary", 30, "(none: a page of 20)"),
                             pair("QuestionPage", "hugeQuestion", 8, "≤ 3"),
                             pair("QuestionPage", "manyRows", 8, "≤ 3"),
                             pair("NoticesPage", "ordinary", 30, "(none: a page of 20)"),
                             pair("NoticesPage", "manyRows", 8, "≤ 3"),
                             pair("QuestionPage", "hugeQuestion", 8, "(fresh pages touched)").onCounter("faults"),
                             pair("QuestionPage", "manyRows", 8, "(fresh pages touched)").onCounter("faults")});
}
