#pragma once
// GoogleTest fixture: a sample server in-process on an ephemeral port of 127.0.0.1, a fresh temp
// app home, and the settings' API base, static-resource address, share-page host and reachability
// host pointing at the server. Replies come from the route table (server().setReply) or from
// files written under dataFolder() (an empty folder per test; useBundledData() switches to the
// app's bundled resources/sample-api/).

#include <filesystem>
#include <memory>
#include <string>

#include "tests/support/loop_fixture.h"
#include "tests/support/temp_dir.h"
#include "tools/sample-server/sample_server.h"

namespace testsupport {

class SampleServerTest : public LoopTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Whether every request the app started has had its answer handled (a held reply has not).
    static bool allRequestsAnswered();
    // Whether the only requests still out are those the server holds on purpose: what a test waits
    // for before it looks (installed for the UI driver's settling, platform::testing::
    // repliesAnsweredCheck).
    bool repliesAnswered() const;
    // The requests still out and how many of them the server holds, named (for a settling's message).
    std::string requestsOut() const;
    // Runs the main loop until the app is done for now (platform::testing::settleLoop): posted work
    // run, the global queue idle, and every reply on its way come in and handled, except those the
    // server holds on purpose. What a test does before it holds replies after the code under test
    // has started requests, before it counts requests, and before it checks that nothing happened.
    // Fails the test, saying what kept the app busy, when it is not done within a generous real-time
    // bound.
    void settle();
    // Turns holding on for what follows once what came before is done (settle()), so that no reply
    // of an earlier step is held; returns the number the first request held from here gets.
    size_t holdFromHere();

    sampleserver::SampleServer& server() { return *server_; }
    // "http://127.0.0.1:PORT", the API base address without a final "/".
    std::string baseUrl() const { return server_->baseUrl(); }
    // The base joined with a path ("ashx/x.ashx" or "/ashx/x.ashx") by exactly one "/".
    std::string url(const std::string& path) const;

    const std::filesystem::path& dataFolder() const { return dataFolder_; }
    // Writes a reply file under dataFolder() (relative path such as "ashx/x.ashx/list.json").
    void writeDataFile(const std::string& relativePath, const std::string& contents) const;
    void useBundledData();
    static std::filesystem::path bundledDataFolder();

    std::filesystem::path home() const { return temp_ / "home"; }

  private:
    TempDir temp_;
    std::filesystem::path dataFolder_;
    std::unique_ptr<sampleserver::SampleServer> server_;
};

}  // namespace testsupport
