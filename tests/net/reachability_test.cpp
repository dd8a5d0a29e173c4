// Reachability: probes of loopback hosts, the change notification, forcing and monitoring.

#include "platform/net/reachability.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <string>
#include <vector>

#include "platform/foundation/notification_center.h"
#include "platform/foundation/settings.h"
#include "tools/sample-server/testing/sample_server_test.h"

namespace {

using platform::Reachability;
using Status = platform::Reachability::Status;

// A loopback socket bound to a free port; listening or not.
class LoopbackSocket {
  public:
    explicit LoopbackSocket(bool listening, int backlog = 0) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        if (listening) ::listen(fd_, backlog);
    }
    ~LoopbackSocket() {
        for (int fd : clients_) ::close(fd);
        ::close(fd_);
    }
    int port() const { return port_; }
    // Fills the accept queue of a listener that never accepts, so that further SYNs go unanswered.
    void fillBacklog() {
        for (int i = 0; i < 3; ++i) {
            int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            address.sin_port = htons(port_);
            ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
            clients_.push_back(fd);
        }
    }

  private:
    int fd_ = -1;
    int port_ = 0;
    std::vector<int> clients_;
};

class ReachabilityTest : public testsupport::SampleServerTest {
  protected:
    void SetUp() override {
        SampleServerTest::SetUp();
        reachability().clearForcedStatus();
        reachability().stopMonitoring();
        // A known starting state, so that each test sees its own changes only.
        platform::Settings::shared().set(platform::Settings::kReachabilityHost, "");
        reachability().probe();
        loop().runUntilIdle();
        token_ = platform::NotificationCenter::defaultCenter().addObserver(
            platform::kNetworkReachabilityChangedNotification, [this](const platform::Notification& n) {
                posted_.push_back(n.text(platform::kReachabilityStatusKey));
            });
    }
    void TearDown() override {
        reachability().stopMonitoring();
        reachability().clearForcedStatus();
        token_.reset();
        SampleServerTest::TearDown();
    }
    Reachability& reachability() { return Reachability::shared(); }
    void useHost(const std::string& host) {
        platform::Settings::shared().set(platform::Settings::kReachabilityHost, host);
    }

    std::vector<std::string> posted_;
    platform::ObserverToken token_;
};

// A host the system has a route to is reachable however slowly it answers: one that answers, one that
// refuses, and one whose connect has not been answered after seconds (a slow link) alike. A setting
// that names no usable host is not.
TEST_F(ReachabilityTest, ProbesTellRoutedHostsFromInvalidOnesWhateverTheirSpeed) {
    LoopbackSocket closed(false);
    LoopbackSocket silent(true);
    silent.fillBacklog();

    struct Case {
        std::string host;
        Status expected;
    };
    const Case cases[] = {
        {"127.0.0.1:" + std::to_string(server().port()), Status::Reachable},
        {baseUrl() + "/ashx/", Status::Reachable},
        {"127.0.0.1:" + std::to_string(closed.port()), Status::Reachable},  // refused: the host answered
        {"127.0.0.1:" + std::to_string(silent.port()), Status::Reachable},  // no answer yet: a slow link
        {"", Status::NotReachable},
        {"127.0.0.1:99999", Status::NotReachable},
    };
    // Each probe runs on a thread of its own; the test waits for its answer, which waits for nothing
    // the host does (the silent host would keep a connect for minutes).
    for (const auto& c : cases) {
        auto answer = std::async(std::launch::async, [&] { return reachability().probeHost(c.host); });
        ASSERT_EQ(answer.wait_for(std::chrono::seconds(30)), std::future_status::ready) << c.host;
        EXPECT_EQ(answer.get(), c.expected) << c.host;
    }
}

TEST_F(ReachabilityTest, ProbeRecordsStateAndPostsOnlyOnChange) {
    EXPECT_EQ(reachability().status(), Status::NotReachable);
    useHost("127.0.0.1:" + std::to_string(server().port()));
    EXPECT_EQ(reachability().probe(), Status::Reachable);
    EXPECT_EQ(reachability().probe(), Status::Reachable);
    EXPECT_TRUE(posted_.empty()) << "posted before the main loop ran";
    loop().runUntilIdle();
    EXPECT_EQ(posted_, std::vector<std::string>{"reachable"});
    EXPECT_TRUE(reachability().isReachable());

    useHost("");
    EXPECT_EQ(reachability().probe(), Status::NotReachable);
    loop().runUntilIdle();
    EXPECT_EQ(posted_, (std::vector<std::string>{"reachable", "notReachable"}));
    EXPECT_FALSE(reachability().isReachable());
}

TEST_F(ReachabilityTest, ForcedStateWinsUntilCleared) {
    useHost("127.0.0.1:" + std::to_string(server().port()));
    reachability().forceStatus(Status::NotReachable);  // same as the starting state: nothing to post
    EXPECT_EQ(reachability().probe(), Status::NotReachable);
    EXPECT_EQ(server().requestCount(), 0u);
    loop().runUntilIdle();
    EXPECT_TRUE(posted_.empty());

    reachability().forceStatus(Status::Reachable);
    loop().runUntilIdle();
    EXPECT_EQ(posted_, std::vector<std::string>{"reachable"});
    useHost("");
    EXPECT_EQ(reachability().probe(), Status::Reachable);

    reachability().clearForcedStatus();
    loop().runUntilIdle();
    EXPECT_EQ(posted_, (std::vector<std::string>{"reachable", "notReachable"}));
    EXPECT_EQ(reachability().status(), Status::NotReachable);
}

TEST_F(ReachabilityTest, MonitorProbesAtStartAndOnEachInterval) {
    useHost("127.0.0.1:" + std::to_string(server().port()));
    reachability().startMonitoring(30);
    EXPECT_TRUE(reachability().isMonitoring());
    ASSERT_TRUE(runUntil([&] { return posted_.size() == 1; }));
    EXPECT_EQ(posted_[0], "reachable");

    useHost("");
    advance(29);
    settle();
    EXPECT_EQ(posted_.size(), 1u) << "probed before the interval passed";
    advance(1);
    ASSERT_TRUE(runUntil([&] { return posted_.size() == 2; }));
    EXPECT_EQ(posted_[1], "notReachable");

    reachability().stopMonitoring();
    useHost("127.0.0.1:" + std::to_string(server().port()));
    advance(60);
    settle();
    EXPECT_EQ(posted_.size(), 2u) << "probed after monitoring stopped";
}

}  // namespace
