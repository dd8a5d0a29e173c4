#include "tools/sample-server/testing/sample_server_test.h"

#include <fstream>

#include "platform/foundation/app_folders.h"
#include "platform/foundation/settings.h"
#include "platform/foundation/testing/settle_loop.h"
#include "platform/net/http_client.h"

namespace testsupport {

void SampleServerTest::SetUp() {
    LoopTest::SetUp();
    platform::AppFolders::setHome(home());
    dataFolder_ = temp_ / "data";
    std::filesystem::create_directories(dataFolder_);

    sampleserver::ServerOptions options;
    options.dataFolder = dataFolder_;
    // Connections stay open for the next request, as a real server keeps them: the client's requests
    // meet reused connections as they do on a phone (stopping the server ends the idle ones at once).
    options.keepAlive = true;
    server_ = std::make_unique<sampleserver::SampleServer>(options);
    ASSERT_TRUE(server_->start()) << "the sample server could not listen on 127.0.0.1";

    auto& settings = platform::Settings::shared();
    settings.set(platform::Settings::kApiBaseAddress, baseUrl());
    settings.set(platform::Settings::kStaticResourceAddress, baseUrl() + "/static/");
    settings.set(platform::Settings::kSharePageHost, baseUrl());
    settings.set(platform::Settings::kReachabilityHost, "127.0.0.1:" + std::to_string(server_->port()));
    // The UI test driver settles after every action until the replies on their way are in.
    platform::testing::setRepliesAnsweredCheck([this] { return repliesAnswered(); });
    platform::testing::setRepliesOutReport([this] { return requestsOut(); });
}

void SampleServerTest::TearDown() {
    platform::testing::setRepliesAnsweredCheck({});
    platform::testing::setRepliesOutReport({});
    if (server_) server_->stop();
    // Requests of this test end here (the server is gone, so they fail at once): their completions
    // must run before the loop is reset, or a later test of the same process would see them in flight.
    runUntil(allRequestsAnswered);
    LoopTest::TearDown();
    platform::Settings::shared().clearOverrides();
    platform::AppFolders::resetHome();
}

bool SampleServerTest::allRequestsAnswered() {
    return platform::HttpClient::shared().inFlightCount() == 0;
}

bool SampleServerTest::repliesAnswered() const {
    // A cancelled request is left out of the server's count once its connection is closed.
    const auto& client = platform::HttpClient::shared();
    return client.closingCount() == 0 && client.inFlightCount() <= static_cast<long>(server_->waitingCount());
}

void SampleServerTest::settle() {
    const auto settled = platform::testing::settleLoop(
        {}, [this] { return repliesAnswered(); }, 30);
    EXPECT_TRUE(settled) << "the app was not done: " << settled.busy;
}

std::string SampleServerTest::requestsOut() const {
    const auto& client = platform::HttpClient::shared();
    const long count = client.inFlightCount();
    return std::to_string(count) + " out, " + std::to_string(server_->waitingCount()) + " of them held" +
           platform::testing::namedRequests(client.inFlightRequests(platform::testing::kNamedRequests),
                                            count);
}

size_t SampleServerTest::holdFromHere() {
    settle();
    server_->holdReplies(true);
    return server_->heldCount();
}

std::string SampleServerTest::url(const std::string& path) const {
    if (path.empty() || path.front() != '/') return baseUrl() + "/" + path;
    return baseUrl() + path;
}

void SampleServerTest::writeDataFile(const std::string& relativePath, const std::string& contents) const {
    std::filesystem::path file = dataFolder_ / relativePath;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out << contents;
}

void SampleServerTest::useBundledData() {
    server_->setDataFolder(bundledDataFolder());
}

std::filesystem::path SampleServerTest::bundledDataFolder() {
    return platform::AppFolders::resources() / "sample-api";
}

}  // namespace testsupport
