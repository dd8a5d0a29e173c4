// Rebuilding the two busiest cached lists from the store, headless with Pango text, in a 375 × 667
// window, offline (no request leaves):
// - the ask-expert question list (`EmergencyVC::startFRCDoreloadData`: the fetch, the reload and the
//   layout of the rows on screen) over 100, 1,000 and 10,000 stored questions;
// - the messages tab's chat list (`MessageVC::startFirstFRCDoReloadData`) over 100, 1,000 and
//   10,000 stored chat rows;
// - a question page whose top row holds a 5 MB question text, against the same page with ordinary
//   texts.
// Each list's reference is its own 100-row figure (a visible page should cost the same whatever the
// store holds); the ratios are printed after the table. The "after a save" variants rebuild right
// after a save changed the list's rows, so nothing known of the list before is used again.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/common/bench_ratios.h"
#include "messages/message_vc.h"
#include "messages/messages_scenes.h"
#include "platform/foundation/app_folders.h"
#include "platform/foundation/console.h"
#include "platform/foundation/run_loop.h"
#include "platform/net/reachability.h"
#include "platform/store/managed_object_context.h"
#include "platform/ui/application.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/storyboard.h"
#include "platform/ui/window.h"
#include "questions/emergency_vc.h"
#include "service/request_manager.h"
#include "service/shared_state_testing.h"
#include "service/store_entities.h"
#include "service/store_stack.h"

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

// A fresh app home and store, offline, with a 375 × 667 window; the screen under test goes in it.
struct StoreFixture {
    std::filesystem::path home =
        std::filesystem::temp_directory_path() / ("yzt-bench-lists-" + std::to_string(::getpid()));
    std::unique_ptr<StoreStack> stack;
    std::shared_ptr<ManagedObjectContext> context;
    std::shared_ptr<Window> window;

    StoreFixture() {
        std::filesystem::remove_all(home);
        AppFolders::setHome(home);
        RunLoop::main().adoptCurrentThread();
        setConsoleSink([](const std::string&) {});
        Reachability::shared().forceStatus(Reachability::Status::NotReachable);
        Screen::setSize({375, 667});
        stack = std::make_unique<StoreStack>();
        context = stack->managedObjectContext();
        RequestManager::setContextProvider([c = context] { return c; });
    }
    ~StoreFixture() {
        window.reset();
        Application::shared().reset();
        RunLoop::main().runUntilIdle();
        Storyboard::removeAll();
        resetServiceSharedStateForTesting();
        context.reset();
        stack.reset();
        Reachability::shared().forceStatus(Reachability::Status::Unknown);
        setConsoleSink(nullptr);
        AppFolders::resetHome();
        std::filesystem::remove_all(home);
    }
    void show(const std::shared_ptr<ViewControllerBase>& root) {
        window = View::create<Window>(Screen::bounds());
        window->setRootViewController(ViewControllerBase::create<NavigationController>(root));
        window->makeKeyAndVisible();
        window->layoutIfNeeded();
        RunLoop::main().runUntilIdle();
    }

    // Questions as the feed stores them: one in fifty pinned, the times spread over a year.
    void storeQuestions(int count, size_t longTextBytes = 0) {
        for (int i = 0; i < count; ++i) {
            auto row = context->insertNewObject<ListModel>(ListModel::kEntityName);
            row->setType1(std::string("text"));
            row->setQuestionID(std::to_string(10000 + i));
            row->setCropID(std::to_string(1 + i % 8));
            row->setName1("种植户" + std::to_string(i));
            row->setIcon1(std::string());
            row->setPersonID1(std::to_string(500 + i % 97));
            row->setIdentities1(std::to_string(i % 3));
            row->setIdentitiesName(std::string("农户"));
            row->setAdress1(std::string("山东 寿光"));
            row->setText1(kQuestion);
            row->setPhotoStr1(std::string());
            row->setTimeText1(timeText(i, 'T'));
            row->setContenKey1(std::string(i % 50 == 0 ? "1" : "0"));
            row->setReplayCount1(std::to_string(i % 9));
            row->setIsAnswer(std::string("0"));
            row->setIsConcemed(std::string("0"));
            row->setBestReplay1(std::string("0"));
            row->setAttribute1(std::string("0"));
        }
        if (longTextBytes > 0) {
            // The newest pinned question holds the long text: it is the list's first row.
            auto row = context->insertNewObject<ListModel>(ListModel::kEntityName);
            row->setType1(std::string("text"));
            row->setQuestionID("99999");
            row->setName1(std::string("种植户"));
            row->setIdentities1(std::string("0"));
            row->setAdress1(std::string("山东 寿光"));
            std::string text;
            text.reserve(longTextBytes + kQuestion.size());
            while (text.size() < longTextBytes) text += kQuestion;
            row->setText1(std::move(text));
            row->setTimeText1(std::string("2017-01-01T00:00:00"));
            row->setContenKey1(std::string("1"));
            row->setReplayCount1(std::string("0"));
            row->setIsConcemed(std::string("0"));
        }
        if (!context->save()) throw std::runtime_error("the questions could not be stored");
    }

    void storeChats(int count) {
        for (int i = 0; i < count; ++i) {
            auto row = context->insertNewObject<NoteMessageModel>(NoteMessageModel::kEntityName);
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
    registerMessagesScenes();
    RequestManager::shareWithMessagesManager()->setUid(std::string("5b1d0c77e2"));
    f.storeChats(static_cast<int>(state.range(0)));
    auto screen = ViewControllerBase::create<MessageVC>();
    f.show(screen);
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
    registerMessagesScenes();
    RequestManager::shareWithMessagesManager()->setUid(std::string("5b1d0c77e2"));
    f.storeChats(static_cast<int>(state.range(0)));
    auto screen = ViewControllerBase::create<MessageVC>();
    f.show(screen);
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

}  // namespace

int main(int argc, char** argv) {
    return benchratios::run(argc, argv,
                            {
                                {"BM_QuestionListRebuild/10000/iterations:40",
                                 "BM_QuestionListRebuild/100/iterations:40", "≤ 1.5 (and ≤ 4 ms)"},
                                {"BM_ChatListRebuild/10000/iterations:40",
                                 "BM_ChatListRebuild/100/iterations:40", "≤ 1.5 (and ≤ 4 ms)"},
                                {"BM_QuestionListRebuildAfterASave/10000/iterations:20",
                                 "BM_QuestionListRebuildAfterASave/100/iterations:20", "≤ 1.5 (and ≤ 4 ms)"},
                                {"BM_ChatListRebuildAfterASave/10000/iterations:20",
                                 "BM_ChatListRebuildAfterASave/100/iterations:20", "≤ 1.5 (and ≤ 4 ms)"},
                                {"BM_QuestionPageWithLongText/5/iterations:3",
                                 "BM_QuestionPageWithLongText/0/iterations:3", "5 MB page ≤ 50 ms"},
                            });
}
