/*
 * Runs a small HTTP server on one background thread that handles one connection at a time, from
 * accept to close. Both directions of body traffic ask take() how many bytes may move next, push
 * exactly that many through the socket, and report them with count(). The test's thread and the
 * server's thread meet in the state under mutex_, with changed_ announcing grants, progress and
 * shutdown. Socket waits last at most 50 ms, so that the loops come back to check stopping_ and
 * the destructor can join the thread.
 */
#include "tests/net/throttled_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>

namespace testsupport {
namespace {

// The throttle's step in rate mode: bytes move in 50 ms slices.
constexpr auto kSlice = std::chrono::milliseconds(50);
// The server's own receive buffer: small, so that an upload moves at the server's pace.
constexpr int kReceiveBuffer = 4096;

// An error or hang-up on the socket also makes poll() return above zero, so true means that the
// next call will not just wait, not that it will succeed. A timeout gives false, and the callers
// loop.
bool waitReady(int fd, short events) {
    pollfd p{fd, events, 0};
    return ::poll(&p, 1, 50) > 0;
}

}  // namespace

ThrottledServer::ThrottledServer(size_t bytesPerSecond) : rate_(bytesPerSecond) {
    // The buffer sizes are set before listen() because accepted connections inherit them from the
    // listener. Large buffers would let the kernel swallow many bytes that take() never let
    // through.
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int one = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    ::setsockopt(listener_, SOL_SOCKET, SO_RCVBUF, &kReceiveBuffer, sizeof kReceiveBuffer);
    ::setsockopt(listener_, SOL_SOCKET, SO_SNDBUF, &kReceiveBuffer, sizeof kReceiveBuffer);
    // The port stays 0, so the system picks a free one at bind(), and getsockname() reads back
    // which it was.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    ::listen(listener_, 8);
    // Started last, since the thread uses the listener as soon as it runs.
    thread_ = std::thread([this] { serve(); });
}

ThrottledServer::~ThrottledServer() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    // The thread must be gone before the listener closes, or it could poll a descriptor number
    // that is already closed or reused.
    thread_.join();
    ::close(listener_);
}

std::string ThrottledServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

// handle() copies the body when it starts a GET's reply, so a change made later shows only in the
// next reply.
void ThrottledServer::setReplyBody(std::string body) {
    std::lock_guard lock(mutex_);
    body_ = std::move(body);
}

void ThrottledServer::setHeadThrottled(bool on) {
    std::lock_guard lock(mutex_);
    headThrottled_ = on;
}

void ThrottledServer::grant(size_t bytes) {
    {
        std::lock_guard lock(mutex_);
        allowance_ += bytes;
    }
    changed_.notify_all();
}

size_t ThrottledServer::moved() const {
    std::lock_guard lock(mutex_);
    return moved_;
}

// Returns whether the count was reached. Grants signal changed_ too, and the predicate sorts out
// those wake-ups.
bool ThrottledServer::waitForMoved(size_t bytes, double seconds) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return moved_ >= bytes; });
}

size_t ThrottledServer::largestSocketBuffer() {
    // 4 MiB is the floor, kept when neither file can be read or both name smaller limits.
    size_t largest = 4u << 20;
    if (std::ifstream in("/proc/sys/net/ipv4/tcp_wmem"); in) {
        size_t low = 0, standard = 0, high = 0;
        // tcp_wmem holds three numbers, the minimum, default and maximum, and only the last
        // matters here.
        if (in >> low >> standard >> high) largest = std::max(largest, high);
    }
    if (std::ifstream in("/proc/sys/net/core/wmem_max"); in) {
        size_t high = 0;
        if (in >> high) largest = std::max(largest, high);
    }
    return largest;
}

size_t ThrottledServer::take(size_t wanted) {
    std::unique_lock lock(mutex_);
    // The sleep runs unlocked so that other threads can still reach the state. At 100000 bytes per
    // second a slice is 100000 * 50 / 1000 = 5000 bytes; at 10 the division gives 0, which is
    // raised to 1 so that the transfer still advances.
    if (rate_ > 0) {
        // A slice's worth each slice of real time: the link's pace.
        lock.unlock();
        std::this_thread::sleep_for(kSlice);
        lock.lock();
        if (stopping_) return 0;
        return std::min(wanted, std::max<size_t>(1, rate_ * kSlice.count() / 1000));
    }
    // The wait gives up after one slice, so 0 can also mean that nothing has been granted yet.
    // Callers therefore check for stopping before they ask again.
    changed_.wait_for(lock, kSlice, [&] { return allowance_ > 0 || stopping_; });
    if (stopping_) return 0;
    const size_t taken = std::min(wanted, allowance_);
    allowance_ -= taken;
    return taken;
}

void ThrottledServer::count(size_t bytes) {
    {
        std::lock_guard lock(mutex_);
        moved_ += bytes;
    }
    changed_.notify_all();
}

void ThrottledServer::serve() {
    while (true) {
        {
            std::lock_guard lock(mutex_);
            if (stopping_) return;
        }
        if (!waitReady(listener_, POLLIN)) continue;
        const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        handle(fd);
        ::close(fd);
    }
}

void ThrottledServer::handle(int fd) {
    auto stopping = [&] {
        std::lock_guard lock(mutex_);
        return stopping_;
    };
    // The request's head, read at once.
    std::string head;
    // The buffer is larger than the head needs because the upload loop and the final drain use it
    // too.
    char buffer[16384];
    while (head.find("\r\n\r\n") == std::string::npos) {
        if (stopping()) return;
        if (!waitReady(fd, POLLIN)) continue;
        // One byte at a time, so that reading stops right after the blank line and no body byte is
        // taken outside the throttle and the count.
        const ssize_t got = ::recv(fd, buffer, 1, 0);
        if (got <= 0) return;
        head.append(buffer, static_cast<size_t>(got));
    }
    // Without the header the length stays 0 and the upload loop is skipped.
    size_t length = 0;
    for (const char* name : {"Content-Length:", "content-length:"})
        if (size_t at = head.find(name); at != std::string::npos)
            length = std::strtoull(head.c_str() + at + std::string(name).size(), nullptr, 10);
    // An upload's body, at the link's pace.
    for (size_t left = length; left > 0;) {
        const size_t allowed = take(std::min(left, sizeof buffer));
        if (allowed == 0) {
            if (stopping()) return;
            continue;
        }
        // What take() handed out is already off the allowance, so this loop moves all of it,
        // however the socket splits it, before asking for more.
        for (size_t part = allowed; part > 0;) {
            if (stopping()) return;
            if (!waitReady(fd, POLLIN)) continue;
            const ssize_t got = ::recv(fd, buffer, part, 0);
            if (got <= 0) return;
            part -= static_cast<size_t>(got);
            left -= static_cast<size_t>(got);
            count(static_cast<size_t>(got));
        }
    }
    std::string body;
    bool headThrottled = false;
    if (head.starts_with("POST")) {
        body = R"({"code":200,"datas":"/upload/slow.png"})";
    } else {
        std::lock_guard lock(mutex_);
        body = body_;
        headThrottled = headThrottled_;
    }
    // The length is taken before the head may be put in front of the body, so it covers the body
    // alone.
    const std::string replyHead = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                                  std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n";
    if (headThrottled)
        body.insert(0, replyHead);
    else if (::send(fd, replyHead.data(), replyHead.size(), MSG_NOSIGNAL) < 0)
        return;
    if (head.starts_with("POST")) {
        ::send(fd, body.data(), body.size(), MSG_NOSIGNAL);
        return;
    }
    // A GET's body, at the link's pace.
    for (size_t sent = 0; sent < body.size();) {
        const size_t allowed = take(body.size() - sent);
        if (allowed == 0) {
            if (stopping()) return;
            continue;
        }
        for (size_t part = allowed; part > 0;) {
            if (stopping()) return;
            if (!waitReady(fd, POLLOUT)) continue;
            // POLLOUT promises some room, not room for the whole part. MSG_DONTWAIT sends what
            // fits instead of blocking where stopping would go unseen, and MSG_NOSIGNAL turns a
            // closed peer into an error rather than a SIGPIPE.
            const ssize_t put = ::send(fd, body.data() + sent, part, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (put < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) continue;
            if (put <= 0) return;
            part -= static_cast<size_t>(put);
            sent += static_cast<size_t>(put);
            // Counted once the kernel has accepted the bytes, which may be before the peer reads
            // them.
            count(static_cast<size_t>(put));
        }
    }
    // The peer reads to the end before the connection goes.
    ::shutdown(fd, SHUT_WR);
    // Ends when the peer closes, stays silent for 50 ms, or the server stops. Whatever still
    // arrives is thrown away.
    while (!stopping() && waitReady(fd, POLLIN) && ::recv(fd, buffer, sizeof buffer, 0) > 0) {
    }
}

}  // namespace testsupport
