#pragma once
// A slow link on loopback: an HTTP server that moves the bytes of a body (a GET's reply, a POST's
// upload) only as fast as it is let. Either at a rate in real time (a mobile link of so many kB/s) or
// only as the test grants bytes, so that a test decides when each byte moves and its manual clock
// when time passes. One request per connection; a POST is answered with a short JSON reply once its
// whole body is in.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>

namespace testsupport {

class ThrottledServer {
  public:
    // bytesPerSecond 0: bytes move only as grant() lets them.
    explicit ThrottledServer(size_t bytesPerSecond = 0);
    ~ThrottledServer();
    ThrottledServer(const ThrottledServer&) = delete;
    ThrottledServer& operator=(const ThrottledServer&) = delete;

    // "http://127.0.0.1:PORT" followed by `path`.
    std::string url(const std::string& path) const;
    // The body every GET gets.
    void setReplyBody(std::string body);
    // When on, a GET's reply head (status line and headers) moves at the link's pace too, as the
    // first bytes of what grant() lets move, and counts in moved().
    void setHeadThrottled(bool on);
    // Lets `bytes` more body bytes move (granting mode).
    void grant(size_t bytes);
    // Body bytes sent (GET) or read (POST) so far, over all requests.
    size_t moved() const;
    // Waits (real time, at most `seconds`) until moved() reaches `bytes`.
    bool waitForMoved(size_t bytes, double seconds = 30);
    // How many bytes of their send buffers the system may give a connection at most: a body step
    // larger than this cannot sit whole in the peer's buffers.
    static size_t largestSocketBuffer();

  private:
    void serve();
    void handle(int fd);
    // Takes up to `wanted` bytes of the allowance, waiting for some (0 when stopping).
    size_t take(size_t wanted);
    void count(size_t bytes);

    size_t rate_;
    int listener_ = -1;
    int port_ = 0;
    std::string body_;
    bool headThrottled_ = false;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    size_t allowance_ = 0;
    size_t moved_ = 0;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace testsupport
