#pragma once
// What the screen benchmarks share: a fresh app home and store, offline (no request leaves), a
// 375 × 667 screen and a window the screen under test goes in; and question rows as the feed stores
// them.

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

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
#include "service/request_manager.h"
#include "service/shared_state_testing.h"
#include "service/store_entities.h"
#include "service/store_stack.h"

namespace benchscreen {

// Everything is set up on construction and put back on destruction; show() puts a screen on.
struct ScreenBench {
    std::filesystem::path home;
    std::unique_ptr<StoreStack> stack;
    std::shared_ptr<platform::ManagedObjectContext> context;
    std::shared_ptr<platform::Window> window;

    // `name` tells the home folders of the programs apart ("yzt-bench-NAME-PID").
    explicit ScreenBench(const std::string& name)
        : home(std::filesystem::temp_directory_path() /
               ("yzt-bench-" + name + "-" + std::to_string(::getpid()))) {
        using namespace platform;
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
    ~ScreenBench() {
        using namespace platform;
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
    ScreenBench(const ScreenBench&) = delete;
    ScreenBench& operator=(const ScreenBench&) = delete;

    // A window of the screen's size with `root` in a navigation controller, laid out; then, with
    // `runQueuedWork`, what showing it queued runs.
    void show(const std::shared_ptr<platform::ViewControllerBase>& root, bool runQueuedWork = true) {
        using namespace platform;
        window = View::create<Window>(Screen::bounds());
        window->setRootViewController(ViewControllerBase::create<NavigationController>(root));
        window->makeKeyAndVisible();
        window->layoutIfNeeded();
        if (runQueuedWork) RunLoop::main().runUntilIdle();
    }
};

// The fields of a question row; a field left out stays unset in the store. The type is always
// "text".
struct QuestionFields {
    std::optional<std::string> questionID{}, cropID{}, name{}, icon{}, personID{}, identities{},
        identitiesName{}, address{}, text{}, photoStr{}, timeText{}, pinned{}, replyCount{}, isAnswer{},
        isConcerned{}, bestReply{}, attribute{};
};

// Inserts a question row (not saved).
inline std::shared_ptr<ListModel> insertQuestion(platform::ManagedObjectContext& context,
                                                 QuestionFields fields) {
    auto row = context.insertNewObject<ListModel>();
    row->setType1(std::string("text"));
    auto set = [&](void (ListModel::*setter)(platform::RowValues::Value), std::optional<std::string>& v) {
        if (v) (row.get()->*setter)(*v);
    };
    set(&ListModel::setQuestionID, fields.questionID);
    set(&ListModel::setCropID, fields.cropID);
    set(&ListModel::setName1, fields.name);
    set(&ListModel::setIcon1, fields.icon);
    set(&ListModel::setPersonID1, fields.personID);
    set(&ListModel::setIdentities1, fields.identities);
    set(&ListModel::setIdentitiesName, fields.identitiesName);
    set(&ListModel::setAdress1, fields.address);
    set(&ListModel::setText1, fields.text);
    set(&ListModel::setPhotoStr1, fields.photoStr);
    set(&ListModel::setTimeText1, fields.timeText);
    set(&ListModel::setContenKey1, fields.pinned);
    set(&ListModel::setReplayCount1, fields.replyCount);
    set(&ListModel::setIsAnswer, fields.isAnswer);
    set(&ListModel::setIsConcemed, fields.isConcerned);
    set(&ListModel::setBestReplay1, fields.bestReply);
    set(&ListModel::setAttribute1, fields.attribute);
    return row;
}

}  // namespace benchscreen
