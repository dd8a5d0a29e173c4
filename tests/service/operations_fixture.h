#pragma once
// Fixture of the operation tests: the sample server on loopback, a fresh app home with the real
// store file Documents/YunZhiTang.sqlite, and the shared RequestManager on that store's context.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/user_defaults.h"
#include "platform/net/http_client.h"
#include "platform/store/managed_object_context.h"
#include "service/request_manager.h"
#include "service/store_entities.h"
#include "service/store_stack.h"
#include "service/user.h"
#include "tests/service/service_fixture.h"

// Records what a completion block receives.
struct FlagCalls {
    std::vector<bool> flags;
    RequestManager::BlockHandleIsSuccess block() {
        return [this](bool flag) { flags.push_back(flag); };
    }
    bool called() const { return !flags.empty(); }
};

class OperationsTest : public ServiceTest {
  protected:
    void SetUp() override {
        ServiceTest::SetUp();
        stack_ = std::make_unique<StoreStack>();
        context_ = stack_->managedObjectContext();
        ASSERT_TRUE(context_) << "the store could not be opened";
        RequestManager::setContextProvider([context = context_] { return context; });
        manager_ = RequestManager::shareWithMessagesManager();
    }
    void TearDown() override {
        manager_.reset();
        context_.reset();
        stack_.reset();
        ServiceTest::TearDown();
    }

    RequestManager& manager() { return *manager_; }
    platform::ManagedObjectContext& context() { return *context_; }

    void signIn(const std::string& key = "key-7") { manager_->setUid(key); }

    // Runs the loop until `done` holds (bounded in real time).
    void waitUntil(const std::function<bool()>& done) { ASSERT_TRUE(runUntil(done)) << "timed out"; }
    void waitForCall(const FlagCalls& calls) {
        waitUntil([&] { return calls.called(); });
    }

    // Lets every reply to the requests sent so far reach the main loop: waits until the server has
    // seen `requests` requests, then until a later request has come back through the same client
    // (a static file, which held replies do not hold).
    void settle(size_t requests) {
        ASSERT_TRUE(server().waitForRequests(requests));
        bool back = false;
        platform::HttpClient::shared().get(
            url("/static/settle.png"), {}, [&](const platform::HttpResponse&) { back = true; },
            [&](const platform::Error&) { back = true; });
        waitUntil([&] { return back; });
        loop().runUntilIdle();
    }

    // Rows as the store file holds them, read through a context of its own.
    template <class T>
    std::vector<std::shared_ptr<T>> storedRows(platform::FetchRequest request) {
        StoreStack fresh;
        auto context = fresh.managedObjectContext();
        if (!context) return {};
        auto rows = context->executeFetchRequest(request);
        if (!rows) return {};
        keepAlive_.push_back(context);
        return platform::objectsAs<T>(*rows);
    }
    template <class T>
    std::vector<std::shared_ptr<T>> storedRows(const char* entity, platform::Predicate predicate = {},
                                               const char* sortKey = nullptr) {
        platform::FetchRequest request(entity);
        request.predicate = std::move(predicate);
        if (sortKey) request.sortDescriptors = {{sortKey, true}};
        return storedRows<T>(request);
    }

    // A saved row of the shared context.
    template <class T>
    std::shared_ptr<T> insertRow(const std::vector<std::pair<std::string, std::string>>& values) {
        auto row = context_->insertNewObject<T>(T::kEntityName);
        for (const auto& [key, value] : values) row->setValue_forKey(value, key);
        EXPECT_TRUE(context_->save());
        return row;
    }

    std::unique_ptr<StoreStack> stack_;
    std::shared_ptr<platform::ManagedObjectContext> context_;
    std::shared_ptr<RequestManager> manager_;
    std::vector<std::shared_ptr<platform::ManagedObjectContext>> keepAlive_;
};
