// The ask-expert tab's costs, headless, with Pango text:
// - a 20-question feed page from its reply bytes to stored rows (the service layer writes each row)
//   and the tab's rebuilt, reloaded and laid-out list, against a raw SQLite insert of the same rows
//   (24 text columns) in one transaction on a file with the same journal settings;
// - filling and laying out one 375 × 667 screen of question cells with real Chinese text;
// - filling an answer cell with an answer of 90,000 characters and 30,000 keyword hits (its markup:
//   every hit underlined and tappable), against the same answer without keywords (goal: ≤ 100 ms),
//   and then measuring it at the screen's width (Pango lays the whole answer out).
// The page is the bundled sample page (resources/sample-api) repeated to 20 questions with their own ids.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <tuple>

#include "bench/common/bench_ratios.h"
#include "bench/common/bench_screen.h"
#include "platform/foundation/app_folders.h"
#include "platform/foundation/json.h"
#include "questions/answer_cells.h"
#include "questions/emergency_vc.h"
#include "questions/markup_label.h"
#include "questions/vk_problem_answer_cell.h"
#include "service/answer_model.h"

namespace {

using namespace platform;

constexpr int kPageSize = 20;

std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The reply bytes of a 20-question page: the sample questions repeated with new ids.
std::string feedPageBytes() {
    auto sample = parseJson(readFile(AppFolders::resources() / "sample-api/ashx/bbs_Card.ashx/listios.json"));
    Json questions = Json::array();
    const Json& datas = (*sample)["datas"];
    for (int i = 0; questions.size() < kPageSize; ++i) {
        Json q = datas[static_cast<size_t>(i) % datas.size()];
        if (!q.contains("ID") || q["ID"] == 0) continue;
        q["ID"] = 5000 + i;
        questions.push_back(q);
    }
    return writeJson(Json{{"code", "200"}, {"datas", questions}, {"message", ""}});
}

// The tab on screen over a fresh store file, offline (no request leaves).
struct TabFixture : benchscreen::ScreenBench {
    std::shared_ptr<EmergencyVC> tab;

    TabFixture() : ScreenBench("questions") {
        tab = ViewControllerBase::create<EmergencyVC>();
        // Laid out without running the loop: nothing that showing the tab queued runs before the rounds.
        show(tab, false);
    }
    void clearQuestions() {
        const auto rows = context->executeFetchRequest(FetchRequest("ListModel"));
        if (rows)
            for (const auto& row : *rows) context->deleteObject(row);
        // A clear that fails leaves more than one page of rows behind: the "rows" counter shows it.
        std::ignore = context->save();
    }
};

void BM_FeedPageToStoredRowsAndList(benchmark::State& state) {
    TabFixture f;
    const std::string bytes = feedPageBytes();
    auto manager = RequestManager::shareWithMessagesManager();
    for (auto _ : state) {
        state.PauseTiming();
        f.clearQuestions();
        state.ResumeTiming();
        auto reply = parseJson(bytes);
        manager->insertQuestionModelWithArr((*reply)["datas"]);
        f.tab->startFRCDoreloadData(true);
        f.tab->tableView()->layoutIfNeeded();
        benchmark::DoNotOptimize(f.tab->tableView()->visibleCells().size());
    }
    state.counters["rows"] = static_cast<double>(f.tab->tableView()->numberOfRowsInSection(0));
}

void BM_RawSQLiteInsertOfTheSameRows(benchmark::State& state) {
    const auto file = std::filesystem::temp_directory_path() / "yzt-bench-questions-raw.sqlite";
    std::filesystem::remove(file);
    sqlite3* db = nullptr;
    sqlite3_open(file.string().c_str(), &db);
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr, nullptr);
    std::string columns, marks;
    for (int c = 0; c < 24; ++c) {
        columns += (c ? ", c" : "c") + std::to_string(c);
        marks += c ? ", ?" : "?";
    }
    sqlite3_exec(db, ("CREATE TABLE rows (" + columns + ")").c_str(), nullptr, nullptr, nullptr);
    const std::string bytes = feedPageBytes();
    for (auto _ : state) {
        state.PauseTiming();
        sqlite3_exec(db, "DELETE FROM rows", nullptr, nullptr, nullptr);
        state.ResumeTiming();
        auto reply = parseJson(bytes);
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db, ("INSERT INTO rows VALUES (" + marks + ")").c_str(), -1, &insert, nullptr);
        for (const Json& q : (*reply)["datas"]) {
            const std::string text = q.value("contents", "");
            const std::string id = std::to_string(q.value("ID", 0));
            for (int c = 0; c < 24; ++c)
                sqlite3_bind_text(insert, c + 1, (c == 0 ? id : text).c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    sqlite3_close(db);
    std::filesystem::remove(file);
}

void BM_OneScreenOfQuestionCells(benchmark::State& state) {
    TabFixture f;
    auto reply = parseJson(feedPageBytes());
    RequestManager::shareWithMessagesManager()->insertQuestionModelWithArr((*reply)["datas"]);
    f.tab->startFRCDoreloadData(true);
    auto table = f.tab->tableView();
    // Rows from the first one down, past the crop strip, so the screen is full of question cells.
    table->layoutIfNeeded();
    if (table->numberOfRowsInSection(0) > 0)
        table->scrollToRowAtIndexPath(IndexPath(0, 0), TableViewScrollPosition::Top, false);
    for (auto _ : state) {
        table->reloadData();
        table->layoutIfNeeded();
        benchmark::DoNotOptimize(table->visibleCells().size());
    }
    state.counters["cells"] = static_cast<double>(table->visibleCells().size());
}

BENCHMARK(BM_FeedPageToStoredRowsAndList)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_RawSQLiteInsertOfTheSameRows)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_OneScreenOfQuestionCells)->Unit(benchmark::kMillisecond)->Iterations(50);

// An answer of 90,000 characters: 30,000 times a keyword and a mark, with the keywords listed (1) or
// none (0).
std::shared_ptr<AnswerModel> answerWithHits(bool keywords) {
    std::string text;
    for (int i = 0; i < 30000; ++i) text += i % 2 ? "霜霉，" : "叶背。";
    Json element = {{"ID", 5400},
                    {"contents", text},
                    {"CreateTime", "2016-05-12T09:20:55"},
                    {"ToUserID", "0"},
                    {"keyword", Json::array()},
                    {"user", {{"ID", 20001}, {"NickName", "张卫东"}, {"identities", "2"}}}};
    if (keywords)
        element["keyword"] = Json::array({Json{{"keyword", "霜霉"}, {"keyvalue", "305"}, {"type", "zbbh"}},
                                          Json{{"keyword", "叶背"}, {"keyvalue", "88"}, {"type", "wt"}}});
    return AnswerModel::answerFromReply(element);
}

// Fills an answer cell with the huge answer (its keywords marked when the argument is 1) each round,
// and hands `result` the filled cell.
template <class Result>
void fillAnswerCellOf30000Hits(benchmark::State& state, Result result) {
    benchscreen::ScreenBench f("answers");
    registerAnswerCellNibs();
    auto answer = answerWithHits(state.range(0) != 0);
    auto cell = VKProblemAnswerCell::create();
    for (auto _ : state) {
        cell->setCellInfoWithAnsWerModel(answer);
        benchmark::DoNotOptimize(result(*cell));  // a reference where the cell gives one: nothing copied
    }
}

void BM_FillAnswerCellOf30000Hits(benchmark::State& state) {
    fillAnswerCellOf30000Hits(
        state, [](VKProblemAnswerCell& cell) -> decltype(auto) { return cell.text()->attributedText(); });
}
BENCHMARK(BM_FillAnswerCellOf30000Hits)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_FillAndMeasureAnswerCellOf30000Hits(benchmark::State& state) {
    fillAnswerCellOf30000Hits(state, [](VKProblemAnswerCell& cell) { return cell.fittingSize(375).height; });
}
BENCHMARK(BM_FillAndMeasureAnswerCellOf30000Hits)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
    return benchratios::run(
        argc, argv,
        {benchratios::Pair("BM_FillAnswerCellOf30000Hits/1/iterations:20",
                           "BM_FillAnswerCellOf30000Hits/0/iterations:20", "≤ 100 ms")
             .asFigure(),
         benchratios::Pair("BM_FillAndMeasureAnswerCellOf30000Hits/1/iterations:10",
                           "BM_FillAndMeasureAnswerCellOf30000Hits/0/iterations:10", "(the layout's share)")
             .asFigure()});
}
