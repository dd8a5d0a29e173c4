#include "platform/net/http_client.h"

#include <curl/curl.h>
#include <linux/tcp.h>
#include <netinet/in.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <utility>

#include "platform/foundation/console.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/json.h"
#include "platform/foundation/process_memory.h"
#include "platform/foundation/progress.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/settings.h"

namespace platform {
namespace {

constexpr double kDefaultTimeoutSeconds = 60;
constexpr size_t kMaxIdleHandles = 16;
// The most a connection's send buffer holds. The system would otherwise grow it to megabytes (on
// loopback, or on a link with a large window), take a whole picture into it at once, and curl would
// report nothing sent while the link drains it, so that an upload that keeps moving at 20 kB/s would
// look stalled for over a minute and time out. Kept this small, curl's sent count follows what the
// link takes, to within the few seconds the buffer lasts on the slowest link; it still lets an
// upload go at about 400 kB/s over a 300 ms round trip.
constexpr int kSendBufferBytes = 128 * 1024;

// Diagnostic lines go to stderr only when YZT_HTTP_LOG is set, and carry the redacted URL only.
void logLine(const std::string& method, const std::string& url, const std::string& outcome) {
    static const bool enabled = std::getenv("YZT_HTTP_LOG") != nullptr;
    if (!enabled) return;
    consoleLog("http: " + method + " " + url::redactForLog(url) + " -> " + outcome);
}

std::string lowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::string trim(std::string_view text) {
    size_t begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string_view::npos) return {};
    size_t end = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(begin, end - begin + 1));
}

// Loopback never goes through a proxy, whatever the environment names.
std::string noProxyList() {
    std::string list = "localhost,127.0.0.1,::1";
    for (const char* name : {"no_proxy", "NO_PROXY"}) {
        if (const char* value = std::getenv(name); value && *value) {
            list += ',';
            list += value;
            break;
        }
    }
    return list;
}

const char* methodName(int kind) {
    return kind == 0 ? "GET" : "POST";
}

std::string lowerHost(std::string_view address) {
    auto hostPort = url::parseHostPort(address);
    return hostPort ? lowerCase(hostPort->host) : std::string();
}

// The failure of a request that cannot reach its server, as curl reports one. `neverSent` when not a
// byte of it went out (offline, a host outside the settings); a redirect refused went out first.
Error unreachableError(bool neverSent) {
    Error error(kHttpErrorDomain, -1, curl_easy_strerror(CURLE_COULDNT_CONNECT));
    error.userInfo["NSLocalizedDescriptionKey"] = error.description;
    if (neverSent) error.userInfo[kRequestNeverSentKey] = "1";
    return error;
}

// curl's failures that come before the request is sent: no server heard it.
bool failsBeforeSending(CURLcode result) {
    return result == CURLE_COULDNT_RESOLVE_HOST || result == CURLE_COULDNT_RESOLVE_PROXY ||
           result == CURLE_COULDNT_CONNECT || result == CURLE_UNSUPPORTED_PROTOCOL ||
           result == CURLE_URL_MALFORMAT;
}

bool isRedirect(long status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

}  // namespace

// One request from start to its delivery on the main thread.
// Every progress report curl made, of any transfer: HttpClient::progressLooks.
std::atomic<uint64_t> progressReportsSeen{0};

struct Transfer {
    enum Kind { Get = 0, Form = 1, Multipart = 2 };

    Kind kind = Get;
    // An act: sent once, on a connection opened for it (HttpClient's header). Every POST, and a GET
    // that acts; a redirect followed keeps it.
    bool sendsOnce = false;
    std::string url;
    // "METHOD address" as started (redirects do not change it); read on any thread.
    std::string described;
    std::string body;  // form body
    Parameters fields;
    std::vector<FilePart> files;
    double timeoutSeconds = 0;
    // The main loop's timer that ends the request at its timeout; 0 once it fired or was cancelled.
    uint64_t timeoutTimer = 0;
    // The main loop's elapsed time (RunLoop::uptime) when the request started or a byte last went out
    // or came in: the timeout counts from here. Written on the I/O thread.
    std::atomic<double> lastMovedAt{0};
    // I/O thread: the bytes sent and received so far, as curl's progress reports them.
    curl_off_t movedSoFar = 0;
    // I/O thread: the bytes its connection had taken in when last looked at (bytesReceivedOn).
    uint64_t connectionBytesIn = 0;
    // I/O thread: the connection curl last named for it (CURL_SOCKET_BAD: none yet).
    curl_socket_t socket = CURL_SOCKET_BAD;
    size_t maxBodyBytes = HttpClient::kDefaultMaxReplyBytes;
    int redirects = 0;
    // The server it goes to ("scheme://host:port", letter case folded) and the most connections open
    // to it at once, as the settings said when the request started.
    std::string origin;
    size_t connectionsPerOrigin = Settings::kDefaultMaxConnectionsPerHost;
    // Until the request has a connection of its own it waits in its server's line, and its timeout
    // does not run: it counts from when the request starts moving.
    std::atomic<bool> waitingForConnection{true};
    // I/O thread: whether it holds one of its server's connections.
    bool holdsConnection = false;

    // Filled on the I/O thread while the transfer runs.
    CURL* easy = nullptr;
    curl_mime* mime = nullptr;
    curl_slist* headerList = nullptr;
    HttpResponse response;
    // Held while the I/O thread grows or clears the body, so that bodySoFar() may read it.
    mutable std::mutex bodyMutex;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    // Handlers are taken out exactly once: by delivery or by cancel().
    std::mutex mutex;
    HttpSuccess ok;
    HttpFailure fail;
    HttpProgress progress;
    bool cancelled = false;
    // Lets a progress report posted to the main loop find the transfer, if it is still there.
    std::weak_ptr<Transfer> self;

    std::atomic<bool> cancelRequested{false};

    // I/O thread: bytes moved, so the timeout counts from now. Noted before the bytes are kept, so that
    // whoever sees them (bodySoFar, progress) sees the time noted too.
    void moved() { lastMovedAt = RunLoop::main().uptime(); }

    // I/O thread: curl's progress, called each time curl has worked on the transfer (and now and then
    // besides). curl counts the body's bytes and those sent; the bytes of the reply's head, which curl
    // keeps to itself until a header line is whole, are counted by the connection itself.
    static int onProgress(void* self, curl_off_t, curl_off_t received, curl_off_t, curl_off_t sent) {
        auto* transfer = static_cast<Transfer*>(self);
        progressReportsSeen.fetch_add(1, std::memory_order_relaxed);
        const uint64_t connectionIn = bytesReceivedOn(transfer->socket);
        if (received + sent > transfer->movedSoFar || connectionIn != transfer->connectionBytesIn) {
            transfer->movedSoFar = std::max(transfer->movedSoFar, received + sent);
            transfer->connectionBytesIn = connectionIn;
            transfer->moved();
        }
        return 0;
    }

    // The bytes the system has taken in on a connection since it opened (0 for none). Every byte
    // counts, whatever curl makes of it.
    static uint64_t bytesReceivedOn(curl_socket_t socket) {
        if (socket == CURL_SOCKET_BAD) return 0;
        tcp_info info{};
        socklen_t size = sizeof info;
        if (::getsockopt(socket, IPPROTO_TCP, TCP_INFO, &info, &size) != 0 ||
            size < offsetof(tcp_info, tcpi_bytes_received) + sizeof info.tcpi_bytes_received)
            return 0;
        return info.tcpi_bytes_received;
    }

    static size_t onBody(char* data, size_t size, size_t count, void* self) {
        auto* transfer = static_cast<Transfer*>(self);
        // A body past the cap stops the transfer: curl then reports a write error.
        if (size * count > transfer->maxBodyBytes - transfer->response.body.size()) return 0;
        transfer->moved();
        {
            std::lock_guard lock(transfer->bodyMutex);
            std::string& body = transfer->response.body;
            // The announced length is taken at once, with room for a JSON reader to read ahead: the
            // body is neither copied as it grows nor copied again to be read.
            if (body.empty())
                if (const int64_t announced = transfer->announcedLength(); announced > 0) {
                    body.reserve(std::min(static_cast<size_t>(announced), transfer->maxBodyBytes) +
                                 kJsonReadAhead);
                    // Huge pages only as the bytes come: the length is the server's word.
                    preferHugePages(body.data(), body.capacity());
                }
            body.append(data, size * count);
        }
        countProgress();
        transfer->reportProgress();
        return size * count;
    }

    // The body length the server announced; -1 when it announced none, or sent the body compressed.
    int64_t announcedLength() const {
        auto length = response.headers.find("content-length");
        if (length == response.headers.end() || response.headers.count("content-encoding")) return -1;
        char* end = nullptr;
        const long long announced = std::strtoll(length->second.c_str(), &end, 10);
        return end && *end == 0 && announced >= 0 ? announced : -1;
    }

    // I/O thread: posts the bytes received so far to the progress handler of a successful reply.
    void reportProgress() {
        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        if (status < 200 || status > 299) return;
        {
            std::lock_guard lock(mutex);
            if (cancelled || !progress) return;
        }
        const int64_t expected = announcedLength();
        const auto received = static_cast<int64_t>(response.body.size());
        dispatchMain([weak = self, received, expected] {
            auto transfer = weak.lock();
            if (!transfer) return;
            HttpProgress handler;
            {
                std::lock_guard lock(transfer->mutex);
                if (transfer->cancelled) return;
                handler = transfer->progress;
            }
            if (handler) handler(received, expected);
        });
    }

    // I/O thread: each new connection gets the small send buffer (kSendBufferBytes).
    static int onSocket(void*, curl_socket_t socket, curlsocktype purpose) {
        if (purpose == CURLSOCKTYPE_IPCXN)
            ::setsockopt(socket, SOL_SOCKET, SO_SNDBUF, &kSendBufferBytes, sizeof kSendBufferBytes);
        return CURL_SOCKOPT_OK;
    }

    static size_t onHeader(char* data, size_t size, size_t count, void* self) {
        auto* transfer = static_cast<Transfer*>(self);
        transfer->moved();
        std::string_view line(data, size * count);
        // A new status line (after a redirect or an interim 100) starts a fresh header set.
        if (line.starts_with("HTTP/")) {
            transfer->response.headers.clear();
        } else if (size_t colon = line.find(':'); colon != std::string_view::npos) {
            std::string name = lowerCase(std::string(line.substr(0, colon)));
            std::string value = trim(line.substr(colon + 1));
            auto& slot = transfer->response.headers[name];
            slot = slot.empty() ? value : slot + ", " + value;
        }
        return size * count;
    }
};

class HttpClient::Impl {
    // A server's connections in use and the requests waiting for one.
    struct Line {
        size_t open = 0;
        std::deque<std::shared_ptr<Transfer>> waiting;
    };

  public:
    Impl() {
        // The main loop must outlive this object: replies are posted to it until the I/O thread ends.
        RunLoop::main();
        curl_global_init(CURL_GLOBAL_DEFAULT);
        multi_ = curl_multi_init();
        // The I/O thread waits on the sockets curl names and on a wake-up of its own, and hands curl
        // only the sockets that moved and the timers that are due: a transfer that waits (a held
        // reply) costs nothing while others come and go.
        epoll_ = epoll_create1(EPOLL_CLOEXEC);
        wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        epoll_event wake{};
        wake.events = EPOLLIN;
        wake.data.fd = wakeFd_;
        epoll_ctl(epoll_, EPOLL_CTL_ADD, wakeFd_, &wake);
        curl_multi_setopt(multi_, CURLMOPT_SOCKETFUNCTION, &Impl::onCurlSocket);
        curl_multi_setopt(multi_, CURLMOPT_SOCKETDATA, this);
        curl_multi_setopt(multi_, CURLMOPT_TIMERFUNCTION, &Impl::onCurlTimer);
        curl_multi_setopt(multi_, CURLMOPT_TIMERDATA, this);
        noProxy_ = noProxyList();
        io_ = std::thread([this] { run(); });
    }

    ~Impl() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake();
        io_.join();
        for (auto& [easy, transfer] : active_) {
            curl_multi_remove_handle(multi_, easy);
            release(*transfer);
            curl_easy_cleanup(easy);
        }
        for (CURL* easy : idle_) curl_easy_cleanup(easy);
        curl_multi_cleanup(multi_);
        ::close(wakeFd_);
        ::close(epoll_);
    }

    void submit(std::shared_ptr<Transfer> transfer) {
        {
            std::lock_guard lock(mutex_);
            incoming_.push_back(std::move(transfer));
        }
        wake();
    }

    void requestCancel(const std::shared_ptr<Transfer>& transfer) {
        transfer->cancelRequested = true;
        {
            std::lock_guard lock(mutex_);
            cancels_.push_back(transfer);
            ++closing;
        }
        wake();
    }

    std::atomic<double> timeoutSeconds{kDefaultTimeoutSeconds};
    std::atomic<size_t> maxReplyBytes{HttpClient::kDefaultMaxReplyBytes};
    std::atomic<bool> offline{false};
    std::atomic<long> inFlight{0};
    // Cancelled transfers the I/O thread has not stopped (and closed the connection of) yet.
    std::atomic<long> closing{0};
    // Requests in their server's line, waiting for a connection.
    std::atomic<long> waiting{0};

    // Every transfer started, for cancelAll(); ended ones drop out as it walks them, and whenever
    // the list has doubled since it was last swept, so that starting a request costs the same however
    // many others are out.
    void track(const std::shared_ptr<Transfer>& transfer) {
        std::lock_guard lock(mutex_);
        if (live_.size() >= 2 * liveAfterSweep_) {
            std::erase_if(live_, [](const std::weak_ptr<Transfer>& t) { return t.expired(); });
            liveAfterSweep_ = std::max<size_t>(live_.size(), 16);
        }
        live_.push_back(transfer);
    }

    std::vector<std::string> inFlightRequests(size_t most) {
        std::vector<std::string> out;
        std::lock_guard lock(mutex_);
        for (const auto& weak : live_)
            if (out.size() == most) {
                break;
            } else if (auto transfer = weak.lock()) {
                std::lock_guard transferLock(transfer->mutex);
                if (!transfer->cancelled) out.push_back(transfer->described);
            }
        return out;
    }

    void cancelAll() {
        std::vector<std::weak_ptr<Transfer>> live;
        {
            std::lock_guard lock(mutex_);
            live.swap(live_);
        }
        for (const auto& weak : live)
            if (auto transfer = weak.lock()) cancel(transfer);
    }

    // A transfer's cancel: its handlers never run, and the I/O thread stops it.
    void cancel(const std::shared_ptr<Transfer>& transfer) {
        HttpSuccess ok;
        HttpFailure fail;
        if (!takeHandlers(*transfer, &ok, &fail)) return;
        requestCancel(transfer);
        // The handlers (and what they captured) are released here, on the caller's thread.
    }

    void setRefusalObserver(RefusalObserver observer) {
        std::lock_guard lock(observerMutex_);
        observer_ = std::move(observer);
    }

    // Tells the observer on the main thread, where the runner prints.
    void reportRefusal(const std::string& method, const std::string& address, const std::string& reason) {
        RefusalObserver observer;
        {
            std::lock_guard lock(observerMutex_);
            observer = observer_;
        }
        if (observer)
            dispatchMain([observer, method, address, reason] { observer(method, address, reason); });
    }

    // A request that never goes out: it fails on the main loop, later, like one that found no server.
    void refuse(std::shared_ptr<Transfer> transfer, const std::string& reason) {
        reportRefusal(methodName(transfer->kind), transfer->url, reason);
        deliverFailure(std::move(transfer), unreachableError(/*neverSent=*/true));
    }

    // Takes the handlers out of a transfer exactly once (delivery or cancel); false when gone already.
    bool takeHandlers(Transfer& transfer, HttpSuccess* ok, HttpFailure* fail) {
        uint64_t timer = 0;
        {
            std::lock_guard lock(transfer.mutex);
            if (transfer.cancelled) return false;
            transfer.cancelled = true;
            if (ok) *ok = std::move(transfer.ok);
            if (fail) *fail = std::move(transfer.fail);
            transfer.ok = nullptr;
            transfer.fail = nullptr;
            transfer.progress = nullptr;
            timer = std::exchange(transfer.timeoutTimer, 0);
            --inFlight;
        }
        countProgress();
        if (timer) RunLoop::main().cancel(timer);
        return true;
    }

    // The request's timeout: it fails once timeoutSeconds have passed with nothing moving (the
    // phone's own rule for a request), counted on the main loop's elapsed time, not in real time: a
    // reply a test or a script holds while its clock stands still is still awaited when it is let go,
    // and the app on the system clock gives up after the same seconds as ever. The timer is set for
    // the time the request would fail if nothing moved since it was set; when it fires it looks at
    // when bytes last moved and, if they did since, is set again from there. The I/O thread stops the
    // transfer.
    void startTimeout(const std::shared_ptr<Transfer>& transfer) {
        transfer->lastMovedAt = RunLoop::main().uptime();
        armTimeout(transfer, transfer->lastMovedAt + transfer->timeoutSeconds);
    }

    void armTimeout(const std::shared_ptr<Transfer>& transfer, double due) {
        std::weak_ptr<Transfer> weak = transfer;
        const uint64_t timer = RunLoop::main().scheduleAt(due, [this, weak] { timeoutDue(weak); });
        std::lock_guard lock(transfer->mutex);
        if (transfer->cancelled) {
            RunLoop::main().cancel(timer);
            return;
        }
        transfer->timeoutTimer = timer;
    }

    void timeoutDue(const std::weak_ptr<Transfer>& weak) {
        auto timedOut = weak.lock();
        if (!timedOut) return;
        {
            std::lock_guard lock(timedOut->mutex);
            timedOut->timeoutTimer = 0;
        }
        if (timedOut->waitingForConnection)
            return armTimeout(timedOut, RunLoop::main().uptime() + timedOut->timeoutSeconds);
        const double due = timedOut->lastMovedAt + timedOut->timeoutSeconds;
        if (RunLoop::main().uptime() < due) return armTimeout(timedOut, due);
        HttpFailure fail;
        if (!takeHandlers(*timedOut, nullptr, &fail)) return;
        requestCancel(timedOut);
        Error error(kHttpErrorDomain, -1, curl_easy_strerror(CURLE_OPERATION_TIMEDOUT));
        error.userInfo["NSLocalizedDescriptionKey"] = error.description;
        logLine(methodName(timedOut->kind), timedOut->url, error.description);
        if (fail) fail(error);
    }

    // A transfer ended as failed by its owner: stopped on the I/O thread, its failure delivered as a
    // transfer's own (unless it ends otherwise first).
    void stop(const std::shared_ptr<Transfer>& transfer, Error error) {
        {
            std::lock_guard lock(transfer->mutex);
            if (transfer->cancelled) return;
        }
        error.userInfo["NSLocalizedDescriptionKey"] = error.description;
        requestCancel(transfer);
        deliverFailure(transfer, std::move(error));
    }

    void deliverFailure(std::shared_ptr<Transfer> transfer, Error error) {
        dispatchMain([this, transfer, error = std::move(error)] {
            HttpFailure fail;
            if (!takeHandlers(*transfer, nullptr, &fail)) return;
            if (fail) fail(error);
        });
    }

  private:
    void run() {
        while (true) {
            std::deque<std::shared_ptr<Transfer>> incoming, cancels;
            {
                std::lock_guard lock(mutex_);
                if (stopping_) return;
                incoming.swap(incoming_);
                cancels.swap(cancels_);
            }
            for (auto& transfer : incoming)
                if (!transfer->cancelRequested) admit(transfer);
            for (auto& transfer : cancels) {
                stop(*transfer);
                --closing;
                countProgress();
            }

            if (curlDue_ && std::chrono::steady_clock::now() >= *curlDue_) {
                curlDue_.reset();
                act(CURL_SOCKET_TIMEOUT, 0);
            }
            epoll_event events[kEventsAtOnce];
            const int count = epoll_wait(epoll_, events, kEventsAtOnce, waitMilliseconds());
            for (int i = 0; i < count; ++i) {
                const int fd = events[i].data.fd;
                if (fd == wakeFd_) {
                    uint64_t wakes = 0;
                    [[maybe_unused]] const ssize_t taken = ::read(wakeFd_, &wakes, sizeof wakes);
                    continue;
                }
                const uint32_t e = events[i].events;
                act(fd, ((e & EPOLLIN) ? CURL_CSELECT_IN : 0) | ((e & EPOLLOUT) ? CURL_CSELECT_OUT : 0) |
                            ((e & (EPOLLERR | EPOLLHUP)) ? CURL_CSELECT_ERR : 0));
            }
        }
    }

    // I/O thread: curl acts on one socket that moved (or on its due timers), then the transfers that
    // ended are finished.
    void act(curl_socket_t socket, int what) {
        int running = 0;
        curl_multi_socket_action(multi_, socket, what, &running);
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(multi_, &queued)) {
            if (message->msg == CURLMSG_DONE) finish(message->easy_handle, message->data.result);
        }
    }

    // How long the I/O thread may sleep: until curl's timer, at most a second.
    int waitMilliseconds() const {
        if (!curlDue_) return kLongestSleepMs;
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(*curlDue_ - std::chrono::steady_clock::now());
        return static_cast<int>(std::clamp<int64_t>(left.count(), 0, kLongestSleepMs));
    }

    void wake() {
        const uint64_t one = 1;
        if (::write(wakeFd_, &one, sizeof one) < 0) return;  // full: a wake-up is pending anyway
    }

    // curl says which of a socket's events it waits for (or that it is done with the socket).
    static int onCurlSocket(CURL* easy, curl_socket_t socket, int what, void* self, void*) {
        auto* impl = static_cast<Impl*>(self);
        if (what == CURL_POLL_REMOVE) {
            epoll_ctl(impl->epoll_, EPOLL_CTL_DEL, socket, nullptr);
            return 0;
        }
        // The transfer's connection, whose bytes taken in count as its moving (Transfer::onProgress).
        Transfer* transfer = nullptr;
        if (curl_easy_getinfo(easy, CURLINFO_PRIVATE, &transfer) == CURLE_OK && transfer)
            transfer->socket = socket;
        epoll_event wanted{};
        wanted.events = ((what & CURL_POLL_IN) ? EPOLLIN : 0u) | ((what & CURL_POLL_OUT) ? EPOLLOUT : 0u);
        wanted.data.fd = socket;
        if (epoll_ctl(impl->epoll_, EPOLL_CTL_MOD, socket, &wanted) != 0 && errno == ENOENT)
            epoll_ctl(impl->epoll_, EPOLL_CTL_ADD, socket, &wanted);
        return 0;
    }

    // curl's one timer: due in `milliseconds` (0: at once), or none (-1).
    static int onCurlTimer(CURLM*, long milliseconds, void* self) {
        auto* impl = static_cast<Impl*>(self);
        if (milliseconds < 0)
            impl->curlDue_.reset();
        else
            impl->curlDue_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        return 0;
    }

    CURL* takeEasy() {
        if (idle_.empty()) return curl_easy_init();
        CURL* easy = idle_.back();
        idle_.pop_back();
        curl_easy_reset(easy);
        return easy;
    }

    void putBackEasy(CURL* easy) {
        if (idle_.size() < kMaxIdleHandles)
            idle_.push_back(easy);
        else
            curl_easy_cleanup(easy);
    }

    void start(const std::shared_ptr<Transfer>& transfer) {
        Transfer& t = *transfer;
        CURL* easy = takeEasy();
        t.easy = easy;
        t.movedSoFar = 0;
        t.connectionBytesIn = 0;
        t.socket = CURL_SOCKET_BAD;
        curl_easy_setopt(easy, CURLOPT_URL, t.url.c_str());
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        // Redirects are followed by finish(), which checks where they lead.
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_NOPROXY, noProxy_.c_str());
        // No timeout in real time: startTimeout() runs it on the main loop's elapsed time. Progress
        // tells it when bytes move.
        curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &Transfer::onProgress);
        curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &t);
        curl_easy_setopt(easy, CURLOPT_SOCKOPTFUNCTION, &Transfer::onSocket);
        curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
        curl_easy_setopt(easy, CURLOPT_USERAGENT, "yzt/1.0");
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t.errorBuffer);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::onBody);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &t);
        curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Transfer::onHeader);
        curl_easy_setopt(easy, CURLOPT_HEADERDATA, &t);
        curl_easy_setopt(easy, CURLOPT_PRIVATE, &t);
        // libcurl sends a request again by itself only when the connection it went on was reused and
        // died before any of the reply came (or, over HTTP/2, when the server refused the stream
        // unread). An act never takes a reused connection, so its one copy is the only one; a
        // connection that dies under it fails it as went out without an answer.
        if (t.sendsOnce) curl_easy_setopt(easy, CURLOPT_FRESH_CONNECT, 1L);
        // A large body goes at once instead of waiting for "100 Continue".
        t.headerList = curl_slist_append(t.headerList, "Expect:");
        t.headerList = curl_slist_append(t.headerList, "Accept: */*");
        switch (t.kind) {
            case Transfer::Get:
                curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
                break;
            case Transfer::Form:
                t.headerList = curl_slist_append(
                    t.headerList, "Content-Type: application/x-www-form-urlencoded; charset=utf-8");
                curl_easy_setopt(easy, CURLOPT_POST, 1L);
                curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.body.size()));
                curl_easy_setopt(easy, CURLOPT_POSTFIELDS, t.body.data());
                break;
            case Transfer::Multipart:
                t.mime = curl_mime_init(easy);
                for (const auto& [name, value] : t.fields) {
                    curl_mimepart* part = curl_mime_addpart(t.mime);
                    curl_mime_name(part, name.c_str());
                    curl_mime_data(part, value.data(), value.size());
                }
                for (const auto& file : t.files) {
                    curl_mimepart* part = curl_mime_addpart(t.mime);
                    curl_mime_name(part, file.fieldName.c_str());
                    curl_mime_filename(part, file.fileName.c_str());
                    if (!file.contentType.empty()) curl_mime_type(part, file.contentType.c_str());
                    curl_mime_data(part, file.bytes.data(), file.bytes.size());
                }
                curl_easy_setopt(easy, CURLOPT_MIMEPOST, t.mime);
                // curl copied the bytes; the request's own copies are not needed any more.
                t.fields.clear();
                t.files.clear();
                break;
        }
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, t.headerList);
        active_.emplace(easy, transfer);
        curl_multi_add_handle(multi_, easy);
    }

    // Frees what curl held for a transfer; the easy handle itself is the caller's to keep or free.
    void release(Transfer& t) {
        if (t.mime) curl_mime_free(t.mime);
        if (t.headerList) curl_slist_free_all(t.headerList);
        t.mime = nullptr;
        t.headerList = nullptr;
        t.easy = nullptr;
    }

    void stop(Transfer& t) {
        if (!t.easy) return leaveLine(t);
        auto it = active_.find(t.easy);
        if (it == active_.end()) return;
        auto keep = it->second;
        CURL* easy = t.easy;
        curl_multi_remove_handle(multi_, easy);
        active_.erase(it);
        release(t);
        putBackEasy(easy);
        freeConnection(t);
    }

    // I/O thread. Each server gets at most its number of connections at once; a request beyond waits
    // in its server's line, in the order requests were made, until one of them is free.
    void admit(const std::shared_ptr<Transfer>& transfer) {
        Line& line = lines_[transfer->origin];
        if (line.waiting.empty() && line.open < transfer->connectionsPerOrigin) return begin(line, transfer);
        line.waiting.push_back(transfer);
        ++waiting;
    }

    void begin(Line& line, const std::shared_ptr<Transfer>& transfer) {
        ++line.open;
        transfer->holdsConnection = true;
        // The timeout counts from here, not from when the request was made.
        transfer->moved();
        transfer->waitingForConnection = false;
        start(transfer);
    }

    // A request that ended (answered, failed, stopped) gives its connection to the next in line.
    void freeConnection(Transfer& t) {
        if (!t.holdsConnection) return;
        t.holdsConnection = false;
        auto it = lines_.find(t.origin);
        if (it == lines_.end()) return;
        Line& line = it->second;
        --line.open;
        while (!line.waiting.empty() && line.open < line.waiting.front()->connectionsPerOrigin) {
            std::shared_ptr<Transfer> next = std::move(line.waiting.front());
            line.waiting.pop_front();
            --waiting;
            if (!next->cancelRequested) begin(line, next);
        }
        if (line.open == 0 && line.waiting.empty()) lines_.erase(it);
    }

    // A request stopped while it waited for a connection leaves its line.
    void leaveLine(Transfer& t) {
        if (!t.waitingForConnection) return;
        auto it = lines_.find(t.origin);
        if (it == lines_.end()) return;
        waiting -= static_cast<long>(std::erase_if(
            it->second.waiting, [&](const std::shared_ptr<Transfer>& w) { return w.get() == &t; }));
        if (it->second.open == 0 && it->second.waiting.empty()) lines_.erase(it);
    }

    void finish(CURL* easy, CURLcode result) {
        auto it = active_.find(easy);
        if (it == active_.end()) return;
        std::shared_ptr<Transfer> transfer = it->second;
        active_.erase(it);
        curl_multi_remove_handle(multi_, easy);
        end(transfer, easy, result);
        // A redirect followed goes on over the same server's connection it held.
        if (!transfer->easy) freeConnection(*transfer);
    }

    void end(std::shared_ptr<Transfer> transfer, CURL* easy, CURLcode result) {
        // Everything the transfer needs from the handle is read before the handle goes back: the pool
        // frees a handle it has no room for, and a handle kept is reset when it is next taken.
        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        transfer->response.status = status;
        std::optional<std::string> location;
        if (result == CURLE_OK && isRedirect(status)) {
            char* redirect = nullptr;
            curl_easy_getinfo(easy, CURLINFO_REDIRECT_URL, &redirect);
            if (redirect) location = redirect;
        }
        release(*transfer);
        putBackEasy(easy);
        easy = nullptr;

        const char* method = methodName(transfer->kind);
        if (location && follow(transfer, status, *location)) return;
        if (result != CURLE_OK) {
            Error error(kHttpErrorDomain, -1, curl_easy_strerror(result));
            error.userInfo["NSLocalizedDescriptionKey"] = error.description;
            if (transfer->redirects == 0 && failsBeforeSending(result))
                error.userInfo[kRequestNeverSentKey] = "1";
            logLine(method, transfer->url, error.description);
            deliverFailure(std::move(transfer), std::move(error));
        } else if (status < 200 || status > 299) {
            Error error(kHttpErrorDomain, status,
                        "Request failed with HTTP status " + std::to_string(status));
            error.userInfo["NSLocalizedDescriptionKey"] = error.description;
            logLine(method, transfer->url, std::to_string(status));
            deliverFailure(std::move(transfer), std::move(error));
        } else {
            logLine(method, transfer->url, std::to_string(status));
            dispatchMain([this, transfer] {
                HttpSuccess ok;
                // Delivered: a later cancel() has nothing to do.
                if (!takeHandlers(*transfer, &ok, nullptr)) return;
                if (ok) ok(transfer->response);
            });
        }
    }

    // I/O thread: starts the transfer again at a redirect's location. False when the redirect is not
    // followed and the 3xx reply stands (an upload asked to go again, too many redirects); a location
    // on a host outside the settings, or on another scheme, host or port than the request's, fails
    // the request as unreachable (so a form body is never sent on to another origin).
    bool follow(const std::shared_ptr<Transfer>& transfer, long status, const std::string& location) {
        Transfer& t = *transfer;
        const bool keepsMethod = status == 307 || status == 308;
        if (t.redirects >= HttpClient::kMaxRedirects || (keepsMethod && t.kind == Transfer::Multipart))
            return false;
        if (transfer->cancelRequested) return true;
        if (!isAllowedHost(location)) {
            reportRefusal(methodName(t.kind), location, "host not in the settings");
            deliverFailure(transfer, unreachableError(/*neverSent=*/false));
            return true;
        }
        if (!url::sameOrigin(location, t.url)) {
            reportRefusal(methodName(t.kind), location, "redirect to another origin");
            deliverFailure(transfer, unreachableError(/*neverSent=*/false));
            return true;
        }
        ++t.redirects;
        t.url = location;
        if (!keepsMethod) {
            t.kind = Transfer::Get;
            t.body.clear();
        }
        {
            std::lock_guard lock(t.bodyMutex);
            t.response = HttpResponse();
        }
        t.errorBuffer[0] = 0;
        start(transfer);
        return true;
    }

    static constexpr int kEventsAtOnce = 64;
    static constexpr int kLongestSleepMs = 1000;
    CURLM* multi_ = nullptr;
    int epoll_ = -1;
    int wakeFd_ = -1;
    // I/O thread only: when curl's timer is due.
    std::optional<std::chrono::steady_clock::time_point> curlDue_;
    std::string noProxy_;
    std::thread io_;
    std::mutex mutex_;
    bool stopping_ = false;
    std::deque<std::shared_ptr<Transfer>> incoming_, cancels_;
    std::vector<std::weak_ptr<Transfer>> live_;
    size_t liveAfterSweep_ = 0;
    // I/O thread only.
    std::unordered_map<CURL*, std::shared_ptr<Transfer>> active_;
    // Each server's line, by origin.
    std::unordered_map<std::string, Line> lines_;
    std::vector<CURL*> idle_;
    std::mutex observerMutex_;
    RefusalObserver observer_;
};

namespace {

class TransferHandle : public HttpRequestHandle {
  public:
    TransferHandle(std::weak_ptr<Transfer> transfer, HttpClient::Impl* impl)
        : transfer_(std::move(transfer)), impl_(impl) {}

    void cancel() override {
        if (auto transfer = transfer_.lock()) impl_->cancel(transfer);
    }

    void stop(const Error& error) override {
        if (auto transfer = transfer_.lock()) impl_->stop(transfer, error);
    }

    double lastMovedAt() const override {
        auto transfer = transfer_.lock();
        return transfer ? transfer->lastMovedAt.load() : 0;
    }

    std::string bodySoFar() const override {
        auto transfer = transfer_.lock();
        if (!transfer) return {};
        std::lock_guard lock(transfer->bodyMutex);
        return transfer->response.body;
    }

  private:
    std::weak_ptr<Transfer> transfer_;
    HttpClient::Impl* impl_;
};

}  // namespace

HttpClient& HttpClient::shared() {
    static HttpClient client;
    return client;
}

HttpClient::HttpClient() : impl_(std::make_unique<Impl>()) {}
HttpClient::~HttpClient() = default;

void HttpClient::setTimeout(double seconds) {
    impl_->timeoutSeconds = seconds > 0 ? seconds : kDefaultTimeoutSeconds;
}
double HttpClient::timeout() const {
    return impl_->timeoutSeconds;
}

void HttpClient::setMaxReplyBytes(size_t bytes) {
    impl_->maxReplyBytes = bytes > 0 ? bytes : kDefaultMaxReplyBytes;
}
size_t HttpClient::maxReplyBytes() const {
    return impl_->maxReplyBytes;
}

void HttpClient::setOffline(bool offline) {
    impl_->offline = offline;
}

bool HttpClient::isAllowedHost(const std::string& address) {
    const std::string host = lowerHost(address);
    if (host.empty()) return false;
    const Settings& settings = Settings::shared();
    for (const std::string& allowed : {settings.apiBaseAddress(), settings.staticResourceAddress(),
                                       settings.sharePageHost(), settings.reachabilityHost()})
        if (lowerHost(allowed) == host) return true;
    return false;
}

void HttpClient::setRefusalObserver(RefusalObserver observer) {
    impl_->setRefusalObserver(std::move(observer));
}

long HttpClient::inFlightCount() const {
    return impl_->inFlight;
}

long HttpClient::waitingForConnectionCount() const {
    return impl_->waiting;
}

long HttpClient::closingCount() const {
    return impl_->closing;
}

uint64_t HttpClient::progressLooks() {
    return progressReportsSeen.load(std::memory_order_relaxed);
}

std::vector<std::string> HttpClient::inFlightRequests(size_t most) const {
    return impl_->inFlightRequests(most);
}

void HttpClient::cancelAll() {
    impl_->cancelAll();
}

namespace {

std::shared_ptr<HttpRequestHandle> launch(HttpClient::Impl& impl, double timeoutSeconds,
                                          std::shared_ptr<Transfer> transfer, HttpSuccess ok,
                                          HttpFailure fail, HttpProgress progress = {}) {
    transfer->url = url::escapeUnsafe(transfer->url);
    transfer->described = std::string(methodName(transfer->kind)) + " " + url::redactForLog(transfer->url);
    transfer->timeoutSeconds = timeoutSeconds;
    transfer->maxBodyBytes = impl.maxReplyBytes;
    // Requests to one origin share its connections (addresses without one share a line of their own).
    transfer->origin = url::origin(transfer->url).value_or(std::string());
    transfer->connectionsPerOrigin = static_cast<size_t>(Settings::shared().maxConnectionsPerHost());
    transfer->ok = std::move(ok);
    transfer->fail = std::move(fail);
    transfer->progress = std::move(progress);
    transfer->self = transfer;
    auto handle = std::make_shared<TransferHandle>(transfer, &impl);
    ++impl.inFlight;
    countProgress();
    impl.track(transfer);
    impl.startTimeout(transfer);
    if (impl.offline)
        impl.refuse(std::move(transfer), "offline");
    else if (!HttpClient::isAllowedHost(transfer->url))
        impl.refuse(std::move(transfer), "host not in the settings");
    else
        impl.submit(std::move(transfer));
    return handle;
}

}  // namespace

std::shared_ptr<HttpRequestHandle> HttpClient::get(const std::string& address, const Parameters& query,
                                                   HttpSuccess ok, HttpFailure fail, HttpProgress progress) {
    auto transfer = std::make_shared<Transfer>();
    transfer->kind = Transfer::Get;
    transfer->url = url::appendQuery(address, query);
    return launch(*impl_, timeout(), std::move(transfer), std::move(ok), std::move(fail),
                  std::move(progress));
}

std::shared_ptr<HttpRequestHandle> HttpClient::getThatActs(const std::string& address,
                                                           const Parameters& query, HttpSuccess ok,
                                                           HttpFailure fail) {
    auto transfer = std::make_shared<Transfer>();
    transfer->kind = Transfer::Get;
    transfer->sendsOnce = true;
    transfer->url = url::appendQuery(address, query);
    return launch(*impl_, timeout(), std::move(transfer), std::move(ok), std::move(fail));
}

std::shared_ptr<HttpRequestHandle> HttpClient::postForm(const std::string& address, const Parameters& form,
                                                        HttpSuccess ok, HttpFailure fail) {
    auto transfer = std::make_shared<Transfer>();
    transfer->kind = Transfer::Form;
    transfer->sendsOnce = true;
    transfer->url = address;
    transfer->body = url::encodeParameters(form);
    return launch(*impl_, timeout(), std::move(transfer), std::move(ok), std::move(fail));
}

std::shared_ptr<HttpRequestHandle> HttpClient::postMultipart(const std::string& address,
                                                             const Parameters& fields,
                                                             const std::vector<FilePart>& files,
                                                             HttpSuccess ok, HttpFailure fail) {
    auto transfer = std::make_shared<Transfer>();
    transfer->kind = Transfer::Multipart;
    transfer->sendsOnce = true;
    transfer->url = address;
    transfer->fields = fields;
    transfer->files = files;
    return launch(*impl_, timeout(), std::move(transfer), std::move(ok), std::move(fail));
}

}  // namespace platform
