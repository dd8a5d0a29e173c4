// The slot of a hook the layers above install (InstalledHook), and the store context provider that
// the shared RequestManager reads through one.

#include "service/installed_hook.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "service/request_manager.h"
#include "service/store_stack.h"
#include "tests/service/service_fixture.h"

namespace {

using Opener = std::function<void(const std::string&)>;

// Calls the installed opener, if any, the way the service layer does.
void openThrough(const InstalledHook<Opener>& hook, const std::string& url) {
    if (auto open = hook.get()) open(url);
}

TEST(InstalledHookTest, OnlyTheHookInstalledLastIsCalledAndNoneAfterAReset) {
    std::vector<std::string> calls;
    auto recorder = [&calls](const std::string& name) {
        return Opener([&calls, name](const std::string& url) { calls.push_back(name + " " + url); });
    };
    const struct {
        const char* step;
        std::function<void(InstalledHook<Opener>&)> change;
        std::vector<std::string> expected;
    } steps[] = {
        {"nothing installed", [](InstalledHook<Opener>&) {}, {}},
        {"installed", [&](InstalledHook<Opener>& h) { h.install(recorder("a")); }, {"a x"}},
        {"replaced", [&](InstalledHook<Opener>& h) { h.install(recorder("b")); }, {"b x"}},
        {"reset", [](InstalledHook<Opener>& h) { h.reset(); }, {}},
        {"installed again", [&](InstalledHook<Opener>& h) { h.install(recorder("c")); }, {"c x"}},
        {"an empty one installed", [](InstalledHook<Opener>& h) { h.install(nullptr); }, {}},
    };
    InstalledHook<Opener> hook;
    for (const auto& s : steps) {
        calls.clear();
        s.change(hook);
        openThrough(hook, "x");
        EXPECT_EQ(calls, s.expected) << s.step;
    }
}

TEST(InstalledHookTest, AReplacedSinkIsReleasedAndAReaderKeepsItsCopy) {
    InstalledHook<std::shared_ptr<int>> hook;
    EXPECT_FALSE(hook.get());
    auto first = std::make_shared<int>(1);
    hook.install(first);
    auto held = hook.get();
    EXPECT_EQ(held, first);
    hook.reset();
    EXPECT_FALSE(hook.get());
    // The slot let go of it; the reader that took it before the reset still has it.
    EXPECT_EQ(first.use_count(), 2);
    EXPECT_EQ(*held, 1);
}

TEST(InstalledHookTest, AHookRunsAndIsReleasedOutsideTheSlotsLock) {
    // A hook whose release reads the slot, and one that replaces itself when it runs: either would
    // block for ever if the slot's lock were held around it.
    InstalledHook<Opener> hook;
    std::vector<std::string> calls;
    auto readsOnRelease = std::shared_ptr<int>(new int(0), [&hook, &calls](int* p) {
        calls.push_back(hook.get() ? "first released, a hook installed" : "first released, none installed");
        delete p;
    });
    hook.install([readsOnRelease](const std::string&) {});
    readsOnRelease.reset();
    // The slot held the only copy of the first hook: replacing it releases it.
    hook.install([&hook, &calls](const std::string& url) {
        calls.push_back("second " + url);
        hook.install([&calls](const std::string& next) { calls.push_back("third " + next); });
    });
    openThrough(hook, "1");
    openThrough(hook, "2");
    EXPECT_EQ(calls, (std::vector<std::string>{"first released, a hook installed", "second 1", "third 2"}));
}

TEST(InstalledHookTest, ThreadsInstallAndReadWithoutTearingTheHook) {
    InstalledHook<std::shared_ptr<std::string>> hook;
    std::atomic<bool> stop{false};
    std::atomic<long> badReads{0};
    std::thread reader([&] {
        while (!stop) {
            auto seen = hook.get();
            if (seen && *seen != "sink a" && *seen != "sink b") ++badReads;
        }
    });
    for (int i = 0; i < 20000; ++i) {
        hook.install(std::make_shared<std::string>(i % 2 ? "sink a" : "sink b"));
        if (i % 7 == 0) hook.reset();
    }
    stop = true;
    reader.join();
    EXPECT_EQ(badReads, 0);
}

using ContextProviderTest = ServiceTest;

TEST_F(ContextProviderTest, TheSharedManagerTakesTheContextOfTheProviderInstalledWhenItIsMade) {
    StoreStack stack;
    auto context = stack.managedObjectContext();
    ASSERT_TRUE(context);
    const struct {
        const char* step;
        std::function<RequestManager::Context()> provider;
        RequestManager::Context expected;
    } steps[] = {
        {"no provider", nullptr, nullptr},
        {"a provider", [context] { return context; }, context},
        {"the provider removed", nullptr, nullptr},
    };
    for (const auto& s : steps) {
        RequestManager::setContextProvider(s.provider);
        RequestManager::resetSharedForTesting();
        EXPECT_EQ(RequestManager::shareWithMessagesManager()->context(), s.expected) << s.step;
    }
    // A provider installed after the shared instance was made does not change it.
    auto made = RequestManager::shareWithMessagesManager();
    RequestManager::setContextProvider([context] { return context; });
    EXPECT_EQ(RequestManager::shareWithMessagesManager(), made);
    EXPECT_FALSE(made->context());
}

}  // namespace
