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
#include "tests/service/store_backed_fixture.h"

// Records what a completion block receives.
struct FlagCalls {
    std::vector<bool> flags;
    RequestManager::BlockHandleIsSuccess block() {
        return [this](bool flag) { flags.push_back(flag); };
    }
    bool called() const { return !flags.empty(); }
};

class OperationsTest : public StoreBackedTest {
  protected:
    using StoreBackedTest::storedRows;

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

    template <class T>
    std::vector<std::shared_ptr<T>> storedRows(const char* entity, platform::Predicate predicate = {},
                                               const char* sortKey = nullptr) {
        platform::FetchRequest request(entity);
        request.predicate = std::move(predicate);
        if (sortKey) request.sortDescriptors = {{sortKey, true}};
        return storedRows<T>(request);
    }
};
