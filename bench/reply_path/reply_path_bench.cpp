// A list page on its whole way, headless, against the sample server on loopback: the reply body over
// real HTTP, through RequestManager's reply handler (the parse, the old rows' delete, the new rows
// written to the store file) to the list rebuilt from the store and laid out on a 375 × 667 screen,
// as the screen does when its page has loaded. Pages:
// - the ask-expert feed's first page: 20 ordinary questions; the same with a 5 MB first question
//   (Chinese text with escaped line breaks); 2,000 questions;
// - the messages tab's notices: 20 notices; 2,000 notices.
// Beside each page, in the same run, its floor: the same body parsed by simdjson (the fastest JSON
// parser here, its parser kept warm) and written by raw SQLite, one row per entry with the entry's
// values bound as they lie in the parsed document, in one transaction, into a table like the store's
// (the entity's text columns and its fetch indexes) on a file with the store's journal settings
// (WAL, synchronous=NORMAL).
// Between rounds (not timed) both sides empty their table and checkpoint the log, so every round
// starts from the same file; a checkpoint inside a round is that side's own cost.
// The rounds' minor page faults are counted too: here a first touch of fresh memory costs more than
// copying it; and so is the most memory a round took above what the process held before it.
//
// A hostile feed page goes the same way alone: 30 MB of empty lists (`[[],[],…]`), the cheapest bytes
// to send for what they cost to read. The page is refused; the figures are what its refusal costs.
// A first page of 1 MB or 3 MB of empty objects goes the same way, with no floor, over the rows the
// ordinary first page stored: it holds more items than a reply may (kMaxJsonItems), so it is refused
// and those rows stay on the list. What the refusal costs is the point, against the ordinary page.
//
// A refusal goes the same way with its reason (`message`): a code request refused with a short
// reason, and with a reason of 30 MB, each said on a screen as a failed load says it (the toast and
// the word over the list with "点击重试"), laid out. The long reason must cost what the short one
// does on the screen; the whole way (the body over HTTP and its parse included) is beside it.
//
// A list page whose first row's name is 30 MB goes the same way (the questions and the notices), beside
// its twin with the same bytes in a member no screen shows, and a page's alert of 30 MB (the bridge's
// and the script's alert()) is shown beside a short one.

#include <benchmark/benchmark.h>
#include <simdjson.h>
#include <sqlite3.h>
#include <sys/resource.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/common/bench_ratios.h"
#include "bench/common/bench_screen.h"
#include "bench/common/reply_pages.h"
#include "common/failure_hint.h"
#include "common/jump_view_controller.h"
#include "common/web_view_container_vc.h"
#include "messages/message_vc.h"
#include "messages/messages_scenes.h"
#include "platform/foundation/json.h"
#include "platform/foundation/process_memory.h"
#include "platform/foundation/settings.h"
#include "platform/foundation/text.h"
#include "platform/net/http_client.h"
#include "platform/ui/alert_controller.h"
#include "platform/ui/progress_overlay.h"
#include "questions/emergency_vc.h"
#include "service/request_failure.h"
#include "service/service_reply.h"
#include "tools/sample-server/sample_server.h"

namespace {

using namespace platform;
using replypages::noticesPage;
using replypages::Page;
using replypages::questionPage;

long minorFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// The process's resident memory now and at its highest, in KiB.
long residentKiB(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0) return std::strtol(line.c_str() + std::strlen(field), nullptr, 10);
    return 0;
}
// Starts the highest resident memory over from the memory held now.
void resetPeakResident() {
    std::ofstream("/proc/self/clear_refs") << "5";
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

// One timed round of each side, apart so that an instruction count can take exactly them
// (valgrind --tool=callgrind --toggle-collect='*PageRound*').

// The feed's first page asked for and handled, then the tab's list rebuilt and laid out. False when
// the page did not load.
[[gnu::noinline]] bool questionPageRound(ReplyFixture& f, EmergencyVC& tab) {
    bool done = false, ok = false;
    f.manager->requestListWithPageIndex_WithCropID_URLBlockHanleMessages_BlockHandleIsSuccess(
        1, std::string(), nullptr, [&](bool success) {
            ok = success;
            done = true;
        });
    f.waitFor(done);
    tab.startFRCDoreloadData(true);
    tab.tableView()->layoutIfNeeded();
    benchmark::DoNotOptimize(tab.tableView()->visibleCells().size());
    return ok;
}

// The notices' first page asked for and handled, then their list rebuilt and laid out.
[[gnu::noinline]] bool noticesPageRound(ReplyFixture& f, MessageVC& screen) {
    bool done = false, ok = false;
    f.manager->requestNoteMessagePageIndex_WithLastMessageID_BlockHandleIsSuccess("1", "0",
                                                                                  [&](bool success) {
                                                                                      ok = success;
                                                                                      done = true;
                                                                                  });
    f.waitFor(done);
    screen.startSecondFRCDoreloadData(true);
    screen.secondTableView()->layoutIfNeeded();
    benchmark::DoNotOptimize(screen.secondTableView()->visibleCells().size());
    return ok;
}

// Rounds of `round` with `clear` run before each (not timed); a round that fails skips the benchmark
// with `failure`. Counted: the minor page faults of the
// rounds, and the most memory one of them took above what the process held before it.
template <class Clear, class Round>
void timeClearedRounds(benchmark::State& state, Clear clear, Round round, const char* failure) {
    long faults = 0, peakKiB = 0;
    bool ok = true;
    for (auto _ : state) {
        state.PauseTiming();
        clear();
        resetPeakResident();
        const long held = residentKiB("VmRSS:");
        const long before = minorFaults();
        state.ResumeTiming();
        ok &= round();
        state.PauseTiming();
        faults += minorFaults() - before;
        peakKiB = std::max(peakKiB, residentKiB("VmHWM:") - held);
        state.ResumeTiming();
    }
    if (!ok) state.SkipWithError(failure);
    state.counters["faults"] = static_cast<double>(faults) / static_cast<double>(state.iterations());
    state.counters["peak_mib"] = static_cast<double>(peakKiB) / 1024;
}

// Rounds of `round` with the table of `entity` emptied before each.
template <class Round>
void timeRounds(benchmark::State& state, ReplyFixture& f, const char* entity, Round round) {
    timeClearedRounds(
        state, [&] { f.clear(entity); }, round, "the page did not load");
}

void BM_QuestionPageToList(benchmark::State& state, Page page) {
    ReplyFixture f;
    f.server.setReply("/ashx/bbs_Card.ashx", "listios", questionPage(page));
    auto tab = ViewControllerBase::create<EmergencyVC>();
    f.show(tab, false);
    timeRounds(state, f, ListModel::kEntityName, [&] { return questionPageRound(f, *tab); });
    state.counters["rows"] = static_cast<double>(tab->tableView()->numberOfRowsInSection(0));
}

void BM_NoticesPageToList(benchmark::State& state, Page page) {
    ReplyFixture f;
    f.server.setReply("/ashx/sys/sys_message.ashx", "list", noticesPage(page));
    registerMessagesScenes();
    f.manager->setUid(std::string("5b1d0c77e2"));
    auto screen = ViewControllerBase::create<MessageVC>();
    f.show(screen);
    timeRounds(state, f, NotifyMessageModel::kEntityName, [&] { return noticesPageRound(f, *screen); });
    state.counters["rows"] = static_cast<double>(screen->secondTableView()->numberOfRowsInSection(0));
}

// The feed's first page answered with 30 MB of empty lists: the page must be refused (the operation
// says NO).
void BM_HostileQuestionPage(benchmark::State& state) {
    ReplyFixture f;
    constexpr size_t kHostileBytes = 30u << 20;
    std::string body = "[";
    body.reserve(kHostileBytes + 3);
    while (body.size() < kHostileBytes) body += "[],";
    body.back() = ']';
    f.server.setReply("/ashx/bbs_Card.ashx", "listios", body);
    auto tab = ViewControllerBase::create<EmergencyVC>();
    f.show(tab, false);
    timeClearedRounds(
        state, [&] { f.clear(ListModel::kEntityName); }, [&] { return !questionPageRound(f, *tab); },
        "the page was taken");
}
BENCHMARK(BM_HostileQuestionPage)->Unit(benchmark::kMillisecond)->Iterations(4);

// The feed's first page answered with `page`, past the items a reply may hold, after the ordinary
// first page was stored: the page must be refused (the operation says NO) and the list must keep the
// ordinary page's rows. A refusal writes nothing, so there is nothing to empty between rounds.
void BM_RefusedQuestionPage(benchmark::State& state, Page page) {
    ReplyFixture f;
    f.server.setReply("/ashx/bbs_Card.ashx", "listios", questionPage(Page::ordinary));
    auto tab = ViewControllerBase::create<EmergencyVC>();
    f.show(tab, false);
    const bool stored = questionPageRound(f, *tab);
    const auto rows = [&] { return tab->tableView()->numberOfRowsInSection(0); };
    const auto oldRows = rows();
    f.server.setReply("/ashx/bbs_Card.ashx", "listios", questionPage(page));
    timeClearedRounds(
        state, [] {},
        [&] { return stored && oldRows > 0 && !questionPageRound(f, *tab) && rows() == oldRows; },
        "the page was taken, or the old rows did not stay");
    state.counters["rows"] = static_cast<double>(rows());
}

// --- a refusal's reason ---

// The reason a refused code request carries: a short one; one as long as a screen shows (laid out in
// as many lines as a cut one); 30 MB of one character repeated (what a server can send as 58 kB
// gzipped).
enum class Reason { short_, shownLength, long30MB };

std::string refusalBody(Reason reason) {
    std::string text = "操作过于频繁，请稍后再试";
    if (reason != Reason::short_) {
        const size_t bytes = reason == Reason::long30MB ? 30u << 20 : kMaxShownReasonUnits * 3;
        text.clear();
        text.reserve(bytes);
        while (text.size() < bytes) text += "频";
    }
    return platform::writeJson(Json{{"code", "-1"}, {"message", text}}, false);
}

// Says `refused` on `host` as a failed load is, laid out; false when its reason was shown longer than
// a screen shows a reason.
bool refusalSaidCut(const std::shared_ptr<View>& host, const RequestFailure& refused) {
    showLoadFailure(host, host->bounds(), refused, [] {});
    host->layoutIfNeeded();
    const auto hint = failureHintIn(*host);
    return hint && platform::utf16Length(hint->text()) <= kMaxShownReasonUnits + 1;
}

// Takes the said refusal off `host` before the next round.
void clearSaidRefusal(const std::shared_ptr<View>& host) {
    hideFailureHint(*host);
    ProgressOverlay::hideAllFor(host, false);
    RunLoop::main().runUntilIdle();
}

// A code request refused with `reason`, then said on `host` as a failed load is, laid out. False when
// it was not refused, or its reason was shown longer than a screen shows a reason.
[[gnu::noinline]] bool refusalShownRound(ReplyFixture& f, const std::shared_ptr<View>& host) {
    bool done = false;
    std::optional<RequestFailure> refused;
    f.manager->requestWithTelCodeWithTel_type_BlockHandleIsSuccess(
        "13800138000", "1", [&](bool) { done = true; },
        [&](const RequestFailure& failure) {
            refused = failure;
            done = true;
        });
    f.waitFor(done);
    return refused && refused->isRefusal() && refusalSaidCut(host, *refused);
}

void BM_RefusalShown(benchmark::State& state, Reason reason) {
    ReplyFixture f;
    f.server.setReply("/api/pub/login.ashx", "getcode", refusalBody(reason));
    auto root = ViewControllerBase::create<ViewControllerBase>();
    f.show(root);
    const auto host = root->view();
    timeClearedRounds(
        state, [&] { clearSaidRefusal(host); }, [&] { return refusalShownRound(f, host); },
        "not refused, or the reason was shown whole");
}

// The same refusal from its parsed reply on: its reason read and said on the screen, laid out.
void BM_RefusalShownFromReply(benchmark::State& state, Reason reason) {
    ReplyFixture f;
    const ServiceReply reply(refusalBody(reason));
    auto root = ViewControllerBase::create<ViewControllerBase>();
    f.show(root);
    const auto host = root->view();
    timeClearedRounds(
        state, [&] { clearSaidRefusal(host); },
        [&] { return refusalSaidCut(host, RequestFailure::refusal(reply)); }, "the reason was shown whole");
}

BENCHMARK_CAPTURE(BM_RefusalShown, short, Reason::short_)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK_CAPTURE(BM_RefusalShown, reason30MB, Reason::long30MB)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(4);
BENCHMARK_CAPTURE(BM_RefusalShownFromReply, short, Reason::short_)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30);
BENCHMARK_CAPTURE(BM_RefusalShownFromReply, shownLength, Reason::shownLength)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30);
BENCHMARK_CAPTURE(BM_RefusalShownFromReply, reason30MB, Reason::long30MB)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30);

// --- a page's alert ---

// A web page on the share-page host asks for a native alert ("invokeNativeAlert") or calls its
// script's alert(), with a short text or one of 30 MB; the alert is shown and laid out. The message
// body is made before the rounds (the page's own work); the long text must cost what a short one does.
enum class PageAlert { bridgeShort, bridge30MB, scriptShort, script30MB };

std::string pageAlertText(PageAlert kind) {
    std::string text = "确认使用这个配方？";
    if (kind == PageAlert::bridge30MB || kind == PageAlert::script30MB) {
        text.reserve((30u << 20) + 64);
        while (text.size() < (30u << 20)) text += "多菌灵800倍液喷雾，";
    }
    return text;
}

// Shows the page's alert on `page` and lays it out; false when no alert showed the text's start.
[[gnu::noinline]] bool pageAlertRound(JumpViewController& page, PageAlert kind, const Json& body,
                                      const std::string& text, const std::string& address) {
    if (kind == PageAlert::bridgeShort || kind == PageAlert::bridge30MB)
        page.webView()->postScriptMessage("yzt", body, address);
    else
        page.webView()->runJavaScriptAlertPanel(text, [] {});
    RunLoop::main().runUntilIdle();
    auto alert = std::dynamic_pointer_cast<AlertController>(page.presentedViewController());
    if (!alert) return false;
    alert->view()->layoutIfNeeded();
    const std::string shown = alert->message().value_or(alert->title().value_or(""));
    return shown.rfind("确认使用这个配方？", 0) == 0 &&
           platform::utf16Length(shown) <= WebViewContainerVC::kMostShownPageTextUnits + 1;
}

void BM_PageAlertShown(benchmark::State& state, PageAlert kind) {
    ReplyFixture f;
    Settings::shared().set(Settings::kSharePageHost, f.server.baseUrl());
    JumpViewController::registerClass();
    auto page = ViewControllerBase::create<JumpViewController>();
    const std::string address = f.server.baseUrl() + "/v1/user.html";
    page->setHtmlAddress(address);
    f.show(page);
    const std::string text = pageAlertText(kind);
    const Json body{{"name", "invokeNativeAlert"}, {"callbackId", "a1"}, {"message", text}};
    timeClearedRounds(
        state,
        [&] {
            if (auto shown = page->presentedViewController()) shown->dismiss(false);
            RunLoop::main().runUntilIdle();
        },
        [&] { return pageAlertRound(*page, kind, body, text, address); }, "no alert showed the text's start");
}

BENCHMARK_CAPTURE(BM_PageAlertShown, bridgeShort, PageAlert::bridgeShort)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30);
BENCHMARK_CAPTURE(BM_PageAlertShown, bridge30MB, PageAlert::bridge30MB)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(8);
BENCHMARK_CAPTURE(BM_PageAlertShown, scriptShort, PageAlert::scriptShort)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30);
BENCHMARK_CAPTURE(BM_PageAlertShown, script30MB, PageAlert::script30MB)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(8);

// --- the floor ---

// A table like the entity's (a key, its text columns, its fetch indexes) in a file of its own with the
// store's journal settings; the log is checkpointed only between rounds.
struct RawTable {
    std::string path;
    sqlite3* db = nullptr;
    sqlite3_stmt* insert = nullptr;
    int columns;

    explicit RawTable(const EntityDescription& entity)
        : path((std::filesystem::temp_directory_path() /
                ("yzt-bench-reply-raw-" + std::to_string(::getpid()) + ".sqlite"))
                   .string()),
          columns(static_cast<int>(entity.attributes().size())) {
        std::filesystem::remove(path);
        sqlite3_open(path.c_str(), &db);
        sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA wal_autocheckpoint=0",
                     nullptr, nullptr, nullptr);
        std::string names, marks;
        for (int c = 0; c < columns; ++c) {
            names += (c ? ", c" : "c") + std::to_string(c) + " TEXT";
            marks += c ? ", ?" : "?";
        }
        sqlite3_exec(db, ("CREATE TABLE rows (id INTEGER PRIMARY KEY, " + names + ")").c_str(), nullptr,
                     nullptr, nullptr);
        int number = 0;
        for (const auto& index : entity.indexes()) {
            std::string sql = "CREATE INDEX i" + std::to_string(number++) + " ON rows (";
            for (size_t i = 0; i < index.size(); ++i)
                sql += (i ? ", c" : "c") + std::to_string(index[i].attribute) +
                       (index[i].ascending ? "" : " DESC");
            sqlite3_exec(db, (sql + ")").c_str(), nullptr, nullptr, nullptr);
        }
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
                    end =
                        std::to_chars(number, number + sizeof number, value.get_uint64().value_unsafe()).ptr;
                else if (value.is_double())
                    end =
                        std::to_chars(number, number + sizeof number, value.get_double().value_unsafe()).ptr;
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

// The body parsed and its entries written in one transaction. False when simdjson refused the body
// or found no list in it.
[[gnu::noinline]] bool floorPageRound(simdjson::dom::parser& parser, const simdjson::padded_string& body,
                                      RawTable& table) {
    simdjson::dom::element reply;
    simdjson::dom::array entries;
    if (parser.parse(body).get(reply) != simdjson::SUCCESS || reply["datas"].get_array().get(entries))
        return false;
    sqlite3_exec(table.db, "BEGIN", nullptr, nullptr, nullptr);
    for (simdjson::dom::element element : entries) {
        simdjson::dom::object entry;
        if (element.get(entry) != simdjson::SUCCESS) continue;
        bindEntry(table.insert, table.columns, entry);
        sqlite3_step(table.insert);
        sqlite3_reset(table.insert);
    }
    return sqlite3_exec(table.db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
}

void floorOf(benchmark::State& state, const std::string& body, const char* entity) {
    benchscreen::ScreenBench home("reply-floor");
    RawTable table(*home.context->managedObjectModel().entity(entity));
    const simdjson::padded_string padded(body);
    simdjson::dom::parser parser;
    timeClearedRounds(
        state, [&] { table.clear(); }, [&] { return floorPageRound(parser, padded, table); },
        "the floor could not read or write the page");
}

void BM_QuestionPageFloor(benchmark::State& state, Page page) {
    floorOf(state, questionPage(page), ListModel::kEntityName);
}
void BM_NoticesPageFloor(benchmark::State& state, Page page) {
    floorOf(state, noticesPage(page), NotifyMessageModel::kEntityName);
}

#define REPLY_PAIR(kind, page, rounds)                     \
    BENCHMARK_CAPTURE(BM_##kind##ToList, page, Page::page) \
        ->Unit(benchmark::kMillisecond)                    \
        ->Iterations(rounds);                              \
    BENCHMARK_CAPTURE(BM_##kind##Floor, page, Page::page)->Unit(benchmark::kMillisecond)->Iterations(rounds)

REPLY_PAIR(QuestionPage, ordinary, 30);
REPLY_PAIR(QuestionPage, hugeQuestion, 8);
REPLY_PAIR(QuestionPage, manyRows, 8);
REPLY_PAIR(NoticesPage, ordinary, 30);
REPLY_PAIR(NoticesPage, manyRows, 8);
REPLY_PAIR(QuestionPage, longName30MB, 4);
REPLY_PAIR(QuestionPage, unshown30MB, 4);
REPLY_PAIR(NoticesPage, longName30MB, 4);
REPLY_PAIR(NoticesPage, unshown30MB, 4);
BENCHMARK_CAPTURE(BM_RefusedQuestionPage, emptyObjects1MB, Page::emptyObjects1MB)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_RefusedQuestionPage, emptyObjects3MB, Page::emptyObjects3MB)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

}  // namespace

int main(int argc, char** argv) {
    // The process as the runner, which hosts the app, sets it up.
    platform::keepFreedMemoryForReuse();
    auto pair = [](const std::string& kind, const std::string& page, int rounds, const char* goal) {
        const std::string suffix = "/" + page + "/iterations:" + std::to_string(rounds);
        return benchratios::Pair("BM_" + kind + "ToList" + suffix, "BM_" + kind + "Floor" + suffix, goal);
    };
    return benchratios::run(
        argc, argv,
        {pair("QuestionPage", "ordinary", 30, "(none: a page of 20)"),
         pair("QuestionPage", "hugeQuestion", 8, "≤ 3"), pair("QuestionPage", "manyRows", 8, "≤ 3"),
         pair("NoticesPage", "ordinary", 30, "(none: a page of 20)"),
         pair("NoticesPage", "manyRows", 8, "≤ 3"),
         pair("QuestionPage", "hugeQuestion", 8, "(fresh pages touched)").onCounter("faults"),
         pair("QuestionPage", "manyRows", 8, "(fresh pages touched)").onCounter("faults"),
         benchratios::Pair("BM_RefusedQuestionPage/emptyObjects1MB/iterations:3",
                           "BM_QuestionPageToList/ordinary/iterations:30", "(a refused page)"),
         benchratios::Pair("BM_RefusedQuestionPage/emptyObjects3MB/iterations:2",
                           "BM_QuestionPageToList/ordinary/iterations:30", "(a refused page)"),
         benchratios::Pair("BM_RefusedQuestionPage/emptyObjects1MB/iterations:3",
                           "BM_QuestionPageToList/ordinary/iterations:30", "(a refused page)")
             .asFigure()
             .onCounter("peak_mib"),
         benchratios::Pair("BM_RefusedQuestionPage/emptyObjects3MB/iterations:2",
                           "BM_QuestionPageToList/ordinary/iterations:30", "(a refused page)")
             .asFigure()
             .onCounter("peak_mib"),
         // A refusal's 30 MB reason said on a screen costs what a short one does; the whole way is
         // the body's own cost on top (its transfer and its parse).
         benchratios::Pair("BM_RefusalShownFromReply/reason30MB/iterations:30",
                           "BM_RefusalShownFromReply/shownLength/iterations:30", "≤ 1.5"),
         benchratios::Pair("BM_RefusalShownFromReply/reason30MB/iterations:30",
                           "BM_RefusalShownFromReply/short/iterations:30", "(more lines laid out)"),
         benchratios::Pair("BM_RefusalShown/reason30MB/iterations:4", "BM_RefusalShown/short/iterations:30",
                           "(the body's transfer and parse)"),
         // A list page whose first name is 30 MB costs what the same bytes in a member no screen
         // shows do (the body's transfer, parse and store); beside the ordinary page, what those are.
         benchratios::Pair("BM_QuestionPageToList/longName30MB/iterations:4",
                           "BM_QuestionPageToList/unshown30MB/iterations:4", "≤ 1.5"),
         benchratios::Pair("BM_NoticesPageToList/longName30MB/iterations:4",
                           "BM_NoticesPageToList/unshown30MB/iterations:4", "≤ 1.5"),
         benchratios::Pair("BM_QuestionPageToList/longName30MB/iterations:4",
                           "BM_QuestionPageToList/ordinary/iterations:30",
                           "(the body's transfer, parse and store)"),
         // A page's alert of 30 MB shown costs what a short one does.
         benchratios::Pair("BM_PageAlertShown/bridge30MB/iterations:8",
                           "BM_PageAlertShown/bridgeShort/iterations:30", "≤ 3"),
         benchratios::Pair("BM_PageAlertShown/script30MB/iterations:8",
                           "BM_PageAlertShown/scriptShort/iterations:30", "≤ 3"),
         // What refusing 30 MB of empty lists costs, against what the page of 2,000 questions costs.
         benchratios::Pair("BM_HostileQuestionPage/iterations:4",
                           "BM_QuestionPageToList/manyRows/iterations:8", "≤ 1"),
         benchratios::Pair("BM_HostileQuestionPage/iterations:4",
                           "BM_QuestionPageToList/manyRows/iterations:8", "≤ 40")
             .asFigure()
             .onCounter("peak_mib")});
}
