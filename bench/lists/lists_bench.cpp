// Rebuilding the two busiest cached lists from the store, headless with Pango text, in a 375 × 667
// window, offline (no request leaves):
// - the ask-expert question list (`EmergencyVC::startFRCDoreloadData`: the fetch, the reload and the
//   layout of the rows on screen) over 100, 1,000 and 10,000 stored questions;
// - the messages tab's chat list (`MessageVC::startFirstFRCDoReloadData`) over 100, 1,000 and
//   10,000 stored chat rows;
// - a question page whose top row holds a 5 MB question text, against the same page with ordinary
//   texts;
// - the question tab opened with a 5 MB question among ordinary ones, and one screen's scroll step
//   that brings a 5 MB question row in, each against the same with ordinary questions only;
// - a notices page (the messages tab's notes list) whose newest notice holds a 5 MB answer text,
//   against the same page with ordinary answers.
// Each list's reference is its own 100-row figure (a visible page should cost the same whatever the
// store holds); the ratios are printed after the table. The "after a save" variants rebuild right
// after a save changed the list's rows, so nothing known of the list before is used again.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "bench/common/bench_ratios.h"
#include "bench/common/bench_screen.h"
#include "messages/message_vc.h"
#include "messages/messages_scenes.h"
#include "questions/emergency_vc.h"

namespace {

using namespace platform;

const std::string kQuestion =
    "大棚黄瓜叶片正面出现黄色多角形病斑，背面有灰黑色霉层，连着阴天扩散很快，这是霜霉病吗？";

std::string timeText(int i, char separator) {
    char text[32];
    std::snprintf(text, sizeof text, "2016-%02d-%02d%c%02d:%02d:%02d", 1 + i % 12, 1 + (i / 12) % 28,
                  separator, (i / 336) % 24, (i * 7) % 60, (i * 13) % 60);
    return text;
}

// The shared bench screen, with questions and chats to store.
struct StoreFixture : benchscreen::ScreenBench {
    StoreFixture() : ScreenBench("lists") {}

    // Questions as the feed stores them: one in fifty pinned, the times spread over a year.
    void storeQuestions(int count, size_t longTextBytes = 0) {
        for (int i = 0; i < count; ++i)
            benchscreen::insertQuestion(*context, {.questionID = std::to_string(10000 + i),
                                                   .cropID = std::to_string(1 + i % 8),
                                                   .name = "种植户" + std::to_string(i),
                                                   .icon = std::string(),
                                                   .personID = std::to_string(500 + i % 97),
                                                   .identities = std::to_string(i % 3),
                                                   .identitiesName = "农户",
                                                   .address = "山东 寿光",
                                                   .text = kQuestion,
                                                   .photoStr = std::string(),
                                                   .timeText = timeText(i, 'T'),
                                                   .pinned = i % 50 == 0 ? "1" : "0",
                                                   .replyCount = std::to_string(i % 9),
                                                   .isAnswer = "0",
                                                   .isConcerned = "0",
                                                   .bestReply = "0",
                                                   .attribute = "0"});
        if (longTextBytes > 0) {
            // The newest pinned question holds the long text: it is the list's first row.
            std::string text;
            text.reserve(longTextBytes + kQuestion.size());
            while (text.size() < longTextBytes) text += kQuestion;
            benchscreen::insertQuestion(*context, {.questionID = "99999",
                                                   .name = "种植户",
                                                   .identities = "0",
                                                   .address = "山东 寿光",
                                                   .text = std::move(text),
                                                   .timeText = "2017-01-01T00:00:00",
                                                   .pinned = "1",
                                                   .replyCount = "0",
                                                   .isConcerned = "0"});
        }
        if (!context->save()) throw std::runtime_error("the questions could not be stored");
    }

    // Notices of answers, the newest one's answer `longAnswerBytes` long (ordinary when 0).
    void storeNotices(int count, size_t longAnswerBytes) {
        for (int i = 0; i < count; ++i) {
            auto row = context->insertNewObject<NotifyMessageModel>();
            row->setMessageType(std::string("note"));
            row->setOtherKey1(std::to_string(80000 + i));
            row->setName("专家" + std::to_string(i));
            row->setHeadImage(std::string());
            row->setMessage(std::string("回答了我的提问"));
            row->setOtherKey3(std::to_string(i % 3));
            row->setTime(timeText(i, ' '));
            row->setText(kQuestion);
            row->setImage(std::string());
            std::string answer = "叶片背面有霉层就是霜霉病，先摘除病叶，再喷烯酰吗啉，隔七天一次。";
            if (i == count - 1 && longAnswerBytes > 0) {
                // The newest notice: the list's first row.
                row->setTime(std::string("2017-01-01 00:00:00"));
                answer.reserve(longAnswerBytes + kQuestion.size());
                while (answer.size() < longAnswerBytes) answer += kQuestion;
            }
            row->setReplyText(std::move(answer));
        }
        if (!context->save()) throw std::runtime_error("the notices could not be stored");
    }

    void storeChats(int count) {
        for (int i = 0; i < count; ++i) {
            auto row = context->insertNewObject<NoteMessageModel>();
            row->setMessageType(std::string("chat"));
            row->setOtherKey1(std::to_string(70000 + i));
            row->setPersonID(std::to_string(300 + i));
            row->setName("用户" + std::to_string(300 + i));
            row->setHeadImage(std::string());
            row->setOtherKey3(std::to_string(i % 3));
            row->setMessageTime(timeText(i, ' '));
            row->setMessage(std::string("您好，请问黄瓜霜霉病用什么药效果好？"));
            row->setUnReadMessages(std::to_string(i % 4));
        }
        if (!context->save()) throw std::runtime_error("the chats could not be stored");
    }
};

// The messages tab of a signed-in user, on screen after `store` filled the store.
template <class Store>
std::shared_ptr<MessageVC> showMessagesTab(StoreFixture& f, Store store) {
    registerMessagesScenes();
    RequestManager::shareWithMessagesManager()->setUid(std::string("5b1d0c77e2"));
    store();
    auto screen = ViewControllerBase::create<MessageVC>();
    f.show(screen);
    return screen;
}

void BM_QuestionListRebuild(benchmark::State& state) {
    StoreFixture f;
    f.storeQuestions(static_cast<int>(state.range(0)));
    auto tab = ViewControllerBase::create<EmergencyVC>();
    f.show(tab);
    for (auto _ : state) {
        tab->startFRCDoreloadData(true);
        tab->tableView()->layoutIfNeeded();
        benchmark::DoNotOptimize(tab->tableView()->visibleCells().size());
    }
    state.counters["rows"] = static_cast<double>(tab->tableView()->numberOfRowsInSection(0));
    state.counters["cells"] = static_cast<double>(tab->tableView()->visibleCells().size());
}
BENCHMARK(BM_QuestionListRebuild)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(40);

void BM_ChatListRebuild(benchmark::State& state) {
    StoreFixture f;
    auto screen = showMessagesTab(f, [&] { f.storeChats(static_cast<int>(state.range(0))); });
    auto table = screen->firstTableView();
    for (auto _ : state) {
        screen->startFirstFRCDoReloadData(true);
        table->layoutIfNeeded();
        benchmark::DoNotOptimize(table->visibleCells().size());
    }
    state.counters["rows"] = static_cast<double>(table->numberOfRowsInSection(0));
    state.counters["cells"] = static_cast<double>(table->visibleCells().size());
}
BENCHMARK(BM_ChatListRebuild)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(40);

// The same rebuilds right after a save changed one stored row of the list (as after a page load):
// nothing the store knew of the list before the save is used again.
void BM_QuestionListRebuildAfterASave(benchmark::State& state) {
    StoreFixture f;
    f.storeQuestions(static_cast<int>(state.range(0)));
    auto tab = ViewControllerBase::create<EmergencyVC>();
    f.show(tab);
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto row = std::dynamic_pointer_cast<ListModel>(
            tab->tableView()->numberOfRowsInSection(0) > 0
                ? f.context->executeFetchRequest(FetchRequest("ListModel"))->front()
                : nullptr);
        if (row) row->setReplayCount1(std::to_string(++round));
        if (!f.context->save()) state.SkipWithError("save failed");
        state.ResumeTiming();
        tab->startFRCDoreloadData(true);
        tab->tableView()->layoutIfNeeded();
        benchmark::DoNotOptimize(tab->tableView()->visibleCells().size());
    }
}
BENCHMARK(BM_QuestionListRebuildAfterASave)
    ->Arg(100)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

void BM_ChatListRebuildAfterASave(benchmark::State& state) {
    StoreFixture f;
    auto screen = showMessagesTab(f, [&] { f.storeChats(static_cast<int>(state.range(0))); });
    auto table = screen->firstTableView();
    FetchRequest first("NoteMessageModel");
    first.fetchLimit = 1;
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto rows = f.context->executeFetchRequest(first);
        if (rows && !rows->empty())
            (*rows)[0]->setValue_forKey(std::to_string(++round % 5), "unReadMessages");
        if (!f.context->save()) state.SkipWithError("save failed");
        state.ResumeTiming();
        screen->startFirstFRCDoReloadData(true);
        table->layoutIfNeeded();
        benchmark::DoNotOptimize(table->visibleCells().size());
    }
}
BENCHMARK(BM_ChatListRebuildAfterASave)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(20);

// The whole cycle a list goes through when one of its rows changes (a reply count a page load
// brings, say): the change of the list's first row, its save, the rebuild and the layout, all timed.
void BM_QuestionListChangeSaveRebuild(benchmark::State& state) {
    StoreFixture f;
    f.storeQuestions(static_cast<int>(state.range(0)));
    auto tab = ViewControllerBase::create<EmergencyVC>();
    f.show(tab);
    int round = 0;
    for (auto _ : state) {
        const auto& controller = tab->fetchedResultsController();
        if (auto row = std::dynamic_pointer_cast<ListModel>(
                controller ? controller->objectAtIndexPath(IndexPath(0, 0)) : nullptr))
            row->setReplayCount1(std::to_string(++round));
        if (!f.context->save()) state.SkipWithError("save failed");
        tab->startFRCDoreloadData(true);
        tab->tableView()->layoutIfNeeded();
        benchmark::DoNotOptimize(tab->tableView()->visibleCells().size());
    }
    state.counters["rows"] = static_cast<double>(tab->tableView()->numberOfRowsInSection(0));
}
BENCHMARK(BM_QuestionListChangeSaveRebuild)
    ->Arg(100)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

void BM_ChatListChangeSaveRebuild(benchmark::State& state) {
    StoreFixture f;
    auto screen = showMessagesTab(f, [&] { f.storeChats(static_cast<int>(state.range(0))); });
    auto table = screen->firstTableView();
    int round = 0;
    for (auto _ : state) {
        auto controller = screen->fetchedResultsControllerAt(0);
        if (auto row = controller ? controller->objectAtIndexPath(IndexPath(0, 0)) : nullptr)
            row->setValue_forKey(std::to_string(++round % 5), "unReadMessages");
        if (!f.context->save()) state.SkipWithError("save failed");
        screen->startFirstFRCDoReloadData(true);
        table->layoutIfNeeded();
        benchmark::DoNotOptimize(table->visibleCells().size());
    }
    state.counters["rows"] = static_cast<double>(table->numberOfRowsInSection(0));
}
BENCHMARK(BM_ChatListChangeSaveRebuild)->Arg(100)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(20);

// 20 questions on the page; with an argument, the first one's text has that many megabytes.
void BM_QuestionPageWithLongText(benchmark::State& state) {
    StoreFixture f;
    f.storeQuestions(19, static_cast<size_t>(state.range(0)) * 1024 * 1024);
    auto tab = ViewControllerBase::create<EmergencyVC>();
    f.show(tab);
    for (auto _ : state) {
        tab->startFRCDoreloadData(true);
        tab->tableView()->layoutIfNeeded();
        benchmark::DoNotOptimize(tab->tableView()->visibleCells().size());
    }
    state.counters["cells"] = static_cast<double>(tab->tableView()->visibleCells().size());
}
BENCHMARK(BM_QuestionPageWithLongText)->Arg(0)->Arg(5)->Unit(benchmark::kMillisecond)->Iterations(3);

// --- A huge question among ordinary ones ---
// The question tab opened (made, shown, its first screen laid out, the rows read from the file)
// with a 5 MB question as its first row, against the same tab of ordinary questions; and one
// screen's scroll that brings a 5 MB row in (its cell is filled and laid out), against the same
// scroll over ordinary rows.

// A pair compared on CPU time: the rounds' set-up waits (the store file, the run loop) blur real time.
benchratios::Pair onCpu(const char* project, const char* reference, const char* goal) {
    return benchratios::Pair(project, reference, goal).onCpuTime();
}

// Opens the tab afresh each round: the last round's tab is gone, so its rows are read again.
void BM_QuestionTabOpenWithHugeText(benchmark::State& state) {
    StoreFixture f;
    f.storeQuestions(19, static_cast<size_t>(state.range(0)) * 1024 * 1024);
    std::shared_ptr<EmergencyVC> tab;
    for (auto _ : state) {
        state.PauseTiming();
        tab.reset();
        f.window.reset();
        RunLoop::main().runUntilIdle();
        state.ResumeTiming();
        tab = ViewControllerBase::create<EmergencyVC>();
        f.show(tab);
        benchmark::DoNotOptimize(tab->tableView()->visibleCells().size());
    }
    state.counters["cells"] = static_cast<double>(tab->tableView()->visibleCells().size());
}
BENCHMARK(BM_QuestionTabOpenWithHugeText)->Arg(0)->Arg(5)->Unit(benchmark::kMillisecond)->Iterations(10);

// 40 questions, newest first; with an argument, the 21st one's text has that many KiB (2: more than
// the row's lines show, so it ends in "…"; 5120: 5 MB). Each round scrolls one screen down so that
// the 21st row comes into the middle of the screen (timed), and back (not timed): every cell of the
// step is filled again.
void BM_QuestionScrollStepOverHugeText(benchmark::State& state) {
    StoreFixture f;
    constexpr int kRows = 40, kHugeRow = 20;
    const size_t hugeBytes = static_cast<size_t>(state.range(0)) * 1024;
    for (int i = 0; i < kRows; ++i) {
        std::string text = kQuestion;
        if (i == kHugeRow && hugeBytes > 0) {
            text.reserve(hugeBytes + kQuestion.size());
            while (text.size() < hugeBytes) text += kQuestion;
        }
        char time[32];
        std::snprintf(time, sizeof time, "2016-06-01T%02d:%02d:00", 23 - i / 60, 59 - i % 60);
        benchscreen::insertQuestion(*f.context, {.questionID = std::to_string(20000 + i),
                                                 .cropID = "1",
                                                 .name = "种植户" + std::to_string(i),
                                                 .icon = std::string(),
                                                 .personID = std::to_string(600 + i),
                                                 .identities = "0",
                                                 .identitiesName = "农户",
                                                 .address = "山东 寿光",
                                                 .text = std::move(text),
                                                 .photoStr = std::string(),
                                                 .timeText = time,
                                                 .pinned = "0",
                                                 .replyCount = "3",
                                                 .isAnswer = "0",
                                                 .isConcerned = "0",
                                                 .bestReply = "0",
                                                 .attribute = "0"});
    }
    if (!f.context->save()) throw std::runtime_error("the questions could not be stored");
    auto tab = ViewControllerBase::create<EmergencyVC>();
    f.show(tab);
    auto table = tab->tableView();
    // Every row measured once, so the offsets below stay put.
    const double screen = table->bounds().height();
    for (double y = 0; y < table->contentSize().height; y += screen) {
        table->setContentOffset({0, y});
        table->layoutIfNeeded();
    }
    const double to = table->rectForRowAtIndexPath(IndexPath(0, kHugeRow)).minY() - screen / 2;
    const double from = to - screen;
    bool shown = false;
    for (auto _ : state) {
        state.PauseTiming();
        table->setContentOffset({0, from});
        table->layoutIfNeeded();
        state.ResumeTiming();
        table->setContentOffset({0, to});
        table->layoutIfNeeded();
        for (const auto& path : table->indexPathsForVisibleRows()) shown |= path.row == kHugeRow;
    }
    if (!shown) state.SkipWithError("the step did not show the row");
    state.counters["cells"] = static_cast<double>(table->visibleCells().size());
}
BENCHMARK(BM_QuestionScrollStepOverHugeText)
    ->Arg(0)
    ->Arg(2)
    ->Arg(5120)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(50);

// A notices page of 20 rows; with an argument, the newest notice's answer has that many megabytes.
void BM_NoticesPageWithLongAnswer(benchmark::State& state) {
    StoreFixture f;
    auto screen =
        showMessagesTab(f, [&] { f.storeNotices(20, static_cast<size_t>(state.range(0)) * 1024 * 1024); });
    auto table = screen->secondTableView();
    for (auto _ : state) {
        screen->startSecondFRCDoreloadData(true);
        table->layoutIfNeeded();
        benchmark::DoNotOptimize(table->visibleCells().size());
    }
    state.counters["rows"] = static_cast<double>(table->numberOfRowsInSection(0));
    state.counters["cells"] = static_cast<double>(table->visibleCells().size());
}
BENCHMARK(BM_NoticesPageWithLongAnswer)->Arg(0)->Arg(5)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    return benchratios::run(
        argc, argv,
        {
            {"BM_QuestionListRebuild/10000/iterations:40", "BM_QuestionListRebuild/100/iterations:40",
             "≤ 1.5 (and ≤ 4 ms)"},
            {"BM_ChatListRebuild/10000/iterations:40", "BM_ChatListRebuild/100/iterations:40",
             "≤ 1.5 (and ≤ 4 ms)"},
            {"BM_QuestionListRebuildAfterASave/10000/iterations:20",
             "BM_QuestionListRebuildAfterASave/100/iterations:20", "≤ 1.5 (and ≤ 4 ms)"},
            {"BM_ChatListRebuildAfterASave/10000/iterations:20",
             "BM_ChatListRebuildAfterASave/100/iterations:20", "≤ 1.5 (and ≤ 4 ms)"},
            {"BM_QuestionListChangeSaveRebuild/100000/iterations:20",
             "BM_QuestionListChangeSaveRebuild/100/iterations:20", "≤ 1.5 (and 100,000 rows ≤ 4 ms)"},
            {"BM_ChatListChangeSaveRebuild/100000/iterations:20",
             "BM_ChatListChangeSaveRebuild/100/iterations:20", "≤ 1.5 (and 100,000 rows ≤ 4 ms)"},
            {"BM_QuestionPageWithLongText/5/iterations:3", "BM_QuestionPageWithLongText/0/iterations:3",
             "5 MB page ≤ 50 ms"},
            {"BM_NoticesPageWithLongAnswer/5/iterations:3", "BM_NoticesPageWithLongAnswer/0/iterations:3",
             "5 MB page ≤ 50 ms"},
            // A huge question, on CPU time.
            onCpu("BM_QuestionTabOpenWithHugeText/5/iterations:10",
                  "BM_QuestionTabOpenWithHugeText/0/iterations:10", "≤ 100 ms"),
            onCpu("BM_QuestionScrollStepOverHugeText/5120/iterations:50",
                  "BM_QuestionScrollStepOverHugeText/0/iterations:50", "≤ 16 ms and ≈ 1"),
            onCpu("BM_QuestionScrollStepOverHugeText/5120/iterations:50",
                  "BM_QuestionScrollStepOverHugeText/2/iterations:50",
                  "≈ 1 (a row that just fills its lines)"),
        });
}
