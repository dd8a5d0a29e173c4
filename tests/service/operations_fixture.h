#pragma once
// Fixture of the operation tests: the sample server on loopback, a fresh app home with the real
// store file Documents/YunZhiTang.sqlite, and the shared RequestManager on that store's context.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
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
    using SampleServerTest::settle;
    using StoreBackedTest::storedRows;

    void waitForCall(const FlagCalls& calls) {
        waitUntil([&] { return calls.called(); });
    }

    // Lets every reply to the requests sent so far reach the main loop: waits until the server has
    // seen `requests` requests, then until every request sent has been answered and handled.
    void settle(size_t requests) {
        ASSERT_TRUE(server().waitForRequests(requests));
        settleRequests();
    }

    // With replies held: releases the held uploads of the pictures named `fileNames` (the file part's
    // name, "test0.png", …) one at a time in that order, each once the reply before it has been
    // handled, so the app sees its replies in exactly this order. A reply has been handled when the
    // client has one request fewer in flight, or when its handler's next request has come in (and is
    // held in turn).
    void releaseUploadsInOrder(const std::vector<std::string>& fileNames) {
        ASSERT_TRUE(server().waitForHeld(fileNames.size()));
        auto& http = platform::HttpClient::shared();
        for (const std::string& name : fileNames) {
            std::optional<size_t> held;
            for (const auto& request : server().requests())
                for (const auto& part : request.files)
                    if (part.fileName == name && request.heldIndex) held = request.heldIndex;
            ASSERT_TRUE(held) << "no held upload of " << name;
            const long inFlight = http.inFlightCount();
            const size_t heldBefore = server().heldCount();
            server().release(*held);
            waitUntil([&] { return http.inFlightCount() < inFlight || server().heldCount() > heldBefore; });
            loop().runUntilIdle();
        }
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
