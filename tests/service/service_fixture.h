#pragma once
// Fixture of the service tests: the sample server on loopback, a fresh app home, and every shared
// object of the service layer made afresh for each test.

#include "tools/sample-server/testing/sample_server_test.h"

class ServiceTest : public testsupport::SampleServerTest {
  protected:
    void SetUp() override;
    void TearDown() override;
    // Drops every shared instance, so the next use reads the user defaults of the current home.
    static void resetSharedObjects();
    // Runs the loop until every request sent through the shared HTTP client has been answered (or
    // has failed) and its handler has run, and what those handlers queued (on the main loop or the
    // global queue) has run too, follow-up requests included: settle() with no reply held. Waits for
    // that event, not for another request to come back.
    void settleRequests();
};
