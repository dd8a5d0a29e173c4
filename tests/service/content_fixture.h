#pragma once
// Fixture of the article, circle, query and message tests: the sample server on loopback, a fresh
// app home whose real store file Documents/YunZhiTang.sqlite backs the shared RequestManager, and
// helpers to record what the completion blocks receive and to read back what the file holds.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/json.h"
#include "platform/store/managed_object_context.h"
#include "service/request_manager.h"
#include "service/store_entities.h"
#include "service/store_stack.h"
#include "tests/service/store_backed_fixture.h"

// What the blocks of one call received, in the order they ran.
struct BlockLog {
    std::vector<std::string> calls;  // "flag:1", "flag:0", "payload", "payload:none", "error", failed()'s
    std::vector<bool> flags;
    std::vector<std::optional<platform::Json>> payloads;
    std::vector<platform::Error> errors;
    std::vector<RequestFailure> failures;

    RequestManager::BlockHandleIsSuccess flag() {
        return [this](bool f) {
            flags.push_back(f);
            calls.push_back(f ? "flag:1" : "flag:0");
        };
    }
    RequestManager::BlockHandleDic payload() {
        return [this](const std::optional<platform::Json>& p) {
            payloads.push_back(p);
            calls.push_back(p ? "payload" : "payload:none");
        };
    }
    RequestManager::BlockHandleWithfailure failure() {
        return [this](const platform::Error& e) {
            errors.push_back(e);
            calls.push_back("error");
        };
    }
    // "refused:<reason>" or "no reply".
    BlockHandleFailure failed() {
        return [this](const RequestFailure& f) {
            failures.push_back(f);
            calls.push_back(f.isRefusal() ? "refused:" + f.message : "no reply");
        };
    }
    bool any() const { return !calls.empty(); }
};

class ContentTest : public StoreBackedTest {
  protected:
    using SampleServerTest::settle;
    using StoreBackedTest::storedRows;

    void waitFor(const BlockLog& log, size_t calls = 1) {
        waitUntil([&] { return log.calls.size() >= calls; });
    }
    // Waits until the server has seen `count` requests, then until every request sent has been
    // answered and handled (see settleRequests()).
    void settle(size_t count) {
        ASSERT_TRUE(server().waitForRequests(count));
        settleRequests();
    }

    template <class T>
    std::vector<std::shared_ptr<T>> storedRows(platform::Predicate predicate = {},
                                               std::vector<platform::SortDescriptor> order = {}) {
        platform::FetchRequest request(T::kEntityName);
        request.predicate = std::move(predicate);
        request.sortDescriptors = std::move(order);
        return storedRows<T>(request);
    }

    std::string staticAddress() const { return baseUrl() + "/static/"; }
};
