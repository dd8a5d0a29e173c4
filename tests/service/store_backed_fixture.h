#pragma once
// Base of the operation tests: the sample server on loopback, a fresh app home whose real store file
// Documents/YunZhiTang.sqlite backs the shared RequestManager, and helpers to read back what the file
// holds and to put rows into it.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/store/managed_object_context.h"
#include "service/request_manager.h"
#include "service/store_entities.h"
#include "service/store_stack.h"
#include "tests/service/service_fixture.h"

class StoreBackedTest : public ServiceTest {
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
        keepAlive_.clear();
        context_.reset();
        stack_.reset();
        ServiceTest::TearDown();
    }

    RequestManager& manager() { return *manager_; }
    platform::ManagedObjectContext& context() { return *context_; }
    void signIn(const std::string& key = "key-7") { manager_->setUid(key); }
    // A sign-in kept as a launch reads it back (login key and account id saved); nullopt: signed out.
    void keepSignIn(const std::optional<std::string>& key, const std::optional<std::string>& account) {
        manager_->setUid(key);
        manager_->setUID(account);
        manager_->saveUid();
    }

    // Runs the loop until `done` holds (bounded in real time).
    void waitUntil(const std::function<bool()>& done) { ASSERT_TRUE(runUntil(done)) << "timed out"; }

    // Rows as the store file holds them, read through a context of its own.
    template <class T>
    std::vector<std::shared_ptr<T>> storedRows(const platform::FetchRequest& request) {
        StoreStack fresh;
        auto context = fresh.managedObjectContext();
        if (!context) return {};
        auto rows = context->executeFetchRequest(request);
        keepAlive_.push_back(context);
        return rows ? platform::objectsAs<T>(*rows) : std::vector<std::shared_ptr<T>>{};
    }

    // A saved row of the shared context with the given values.
    template <class T>
    std::shared_ptr<T> insertRow(const std::vector<std::pair<std::string, std::string>>& values) {
        auto row = context_->insertNewObject<T>();
        for (const auto& [key, value] : values) row->setValue_forKey(value, key);
        EXPECT_TRUE(context_->save());
        return row;
    }

    std::unique_ptr<StoreStack> stack_;
    std::shared_ptr<platform::ManagedObjectContext> context_;
    std::shared_ptr<RequestManager> manager_;
    std::vector<std::shared_ptr<platform::ManagedObjectContext>> keepAlive_;
};
