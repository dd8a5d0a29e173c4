#include "tools/sample-server/sample_server.h"

#include <fcntl.h>
#include <microhttpd.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

#include "platform/foundation/files.h"
#include "tools/sample-server/data_folder.h"
#include "tools/sample-server/reply_values.h"

namespace sampleserver {
namespace {

using Clock = std::chrono::steady_clock;

// Form bodies carry whole articles and multipart bodies carry photos.
constexpr size_t kMaxBodyBytes = 64u << 20;
// How long a connection may stay silent (its request not sent, or idle between requests) when it
// serves one request only: as long as the app's HTTP client waits for an answer.
constexpr unsigned kRequestWaitSeconds = 60;
// Connections open at once, at most: half the process's descriptors (the app's client, in the same
// process in the runner and the tests, has the other end of each). One more is closed as soon as it
// is accepted (the library's own limit, checked per serving thread, is not used).
constexpr unsigned kMostConnections = 16384;
// A request's line and headers (a long query) and the buffers of its connection.
constexpr size_t kConnectionMemoryBytes = 256 * 1024;
// A burst of new connections waits in the queue rather than for SYN retransmits.
constexpr int kListenBacklog = SOMAXCONN;
constexpr size_t kBodyPieceBytes = 64 * 1024;
constexpr const char* kUnknownRoute = R"({"code":"404"})";

std::string lowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::string trimmed(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return std::string(text);
}

std::string unquoted(std::string text) {
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') return text.substr(1, text.size() - 2);
    return text;
}

std::string routeTableKey(const std::string& path, const std::string& action) {
    return routeKey(path) + '\n' + action;
}

auto deadlineAfter(double seconds) {
    return Clock::now() + std::chrono::microseconds(static_cast<int64_t>(seconds * 1e6));
}

unsigned connectionLimit() {
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) != 0 || files.rlim_cur == RLIM_INFINITY) return kMostConnections;
    const auto half = static_cast<unsigned>(std::min<rlim_t>(files.rlim_cur / 2, kMostConnections));
    return std::max(half, 16u);
}

int portOf(const sockaddr_storage& address) {
    if (address.ss_family == AF_INET) return ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port);
    if (address.ss_family == AF_INET6) return ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port);
    return -1;
}

// A listening socket on host:port (0: any free port), and the port it has; -1 when it cannot be bound.
int listenOn(const std::string& host, int port, int* boundPort) {
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.empty() ? nullptr : host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0)
        return -1;
    int fd = -1;
    for (const addrinfo* address = found; address; address = address->ai_next) {
        fd = ::socket(address->ai_family, address->ai_socktype | SOCK_CLOEXEC, address->ai_protocol);
        if (fd < 0) continue;
        const int on = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        if (::bind(fd, address->ai_addr, address->ai_addrlen) == 0 && ::listen(fd, kListenBacklog) == 0)
            break;
        ::close(fd);
        fd = -1;
    }
    freeaddrinfo(found);
    if (fd < 0) return -1;
    sockaddr_storage bound{};
    socklen_t length = sizeof bound;
    *boundPort = ::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &length) == 0 ? portOf(bound) : -1;
    if (*boundPort <= 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Whether the client of a connection whose request has been read has gone: it closed the connection
// (a cancel, a killed app) or the connection broke. Looks at that connection's socket only; does not
// wait.
bool clientHasLeft(int socket) {
    if (socket < 0) return false;
    pollfd watched{socket, POLLIN | POLLRDHUP, 0};
    if (::poll(&watched, 1, 0) <= 0) return false;
    if (watched.revents & (POLLRDHUP | POLLHUP | POLLERR | POLLNVAL)) return true;
    // Readable with the request already read: the end of the stream, unless the client sent more.
    char byte;
    return ::recv(socket, &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
}

int socketOf(MHD_Connection* connection) {
    const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
    return info ? info->connect_fd : -1;
}

// The fields and files of a multipart/form-data body: parts without a file name are fields.
void readMultipart(const std::string& body, const std::string& contentType, RecordedRequest& record) {
    const size_t named = lowerCase(contentType).find("boundary=");
    if (named == std::string::npos) return;
    std::string boundary = contentType.substr(named + 9);
    boundary = unquoted(trimmed(boundary.substr(0, boundary.find(';'))));
    if (boundary.empty()) return;
    const std::string delimiter = "--" + boundary;
    const std::string nextDelimiter = "\r\n" + delimiter;
    size_t at = body.find(delimiter);
    while (at != std::string::npos) {
        at += delimiter.size();
        if (body.compare(at, 2, "--") == 0) break;
        const size_t lineEnd = body.find("\r\n", at);
        if (lineEnd == std::string::npos) break;
        const size_t headersStart = lineEnd + 2;
        const size_t headersEnd =
            body.compare(headersStart, 2, "\r\n") == 0 ? headersStart : body.find("\r\n\r\n", headersStart);
        if (headersEnd == std::string::npos) break;
        const size_t contentStart = headersEnd + (headersEnd == headersStart ? 2 : 4);
        const size_t contentEnd = body.find(nextDelimiter, contentStart);
        if (contentEnd == std::string::npos) break;

        RecordedPart part;
        std::string_view headers(body.data() + headersStart, headersEnd - headersStart);
        while (!headers.empty()) {
            const size_t end = std::min(headers.find("\r\n"), headers.size());
            const std::string_view line = headers.substr(0, end);
            headers.remove_prefix(std::min(end + 2, headers.size()));
            const size_t colon = line.find(':');
            if (colon == std::string_view::npos) continue;
            const std::string name = lowerCase(trimmed(line.substr(0, colon)));
            const std::string value = trimmed(line.substr(colon + 1));
            if (name == "content-type") part.contentType = value;
            if (name != "content-disposition") continue;
            std::string_view params = value;
            while (!params.empty()) {
                const size_t semicolon = std::min(params.find(';'), params.size());
                const std::string_view param = params.substr(0, semicolon);
                params.remove_prefix(std::min(semicolon + 1, params.size()));
                const size_t equals = param.find('=');
                if (equals == std::string_view::npos) continue;
                const std::string key = lowerCase(trimmed(param.substr(0, equals)));
                std::string text = unquoted(trimmed(param.substr(equals + 1)));
                if (key == "name") part.name = std::move(text);
                if (key == "filename") part.fileName = std::move(text);
            }
        }
        part.bytes = body.substr(contentStart, contentEnd - contentStart);
        if (part.fileName.empty())
            record.form.emplace_back(std::move(part.name), std::move(part.bytes));
        else
            record.files.push_back(std::move(part));
        at = contentEnd + 2;
    }
}

// A body sent from bytes shared with whoever else keeps them (a stored reply), not from a copy.
MHD_Response* bytesResponse(std::shared_ptr<const std::string> bytes) {
    const uint64_t size = bytes->size();
    auto* source = new std::shared_ptr<const std::string>(std::move(bytes));
    return MHD_create_response_from_callback(
        size, kBodyPieceBytes,
        [](void* cls, uint64_t pos, char* buffer, size_t max) -> ssize_t {
            const std::string& body = **static_cast<std::shared_ptr<const std::string>*>(cls);
            const size_t length = std::min<uint64_t>(max, body.size() - pos);
            std::memcpy(buffer, body.data() + pos, length);
            return static_cast<ssize_t>(length);
        },
        source, [](void* cls) { delete static_cast<std::shared_ptr<const std::string>*>(cls); });
}

MHD_Response* textResponse(std::string text) {
    return bytesResponse(std::make_shared<const std::string>(std::move(text)));
}

// The body compressed as a gzip stream; null when it cannot be.
std::shared_ptr<const std::string> gzipped(const std::string& body) {
    z_stream stream{};
    auto compressed = std::make_shared<std::string>();
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        return nullptr;
    compressed->resize(deflateBound(&stream, body.size()));
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(body.data()));
    stream.avail_in = static_cast<uInt>(body.size());
    stream.next_out = reinterpret_cast<Bytef*>(compressed->data());
    stream.avail_out = static_cast<uInt>(compressed->size());
    const bool done = deflate(&stream, Z_FINISH) == Z_STREAM_END;
    compressed->resize(done ? stream.total_out : 0);
    deflateEnd(&stream);
    if (compressed->empty()) return nullptr;
    return compressed;
}

}  // namespace

std::optional<std::string> RecordedRequest::param(const std::string& name) const {
    for (const auto* list : {&query, &form})
        for (const auto& [key, value] : *list)
            if (key == name) return value;
    return std::nullopt;
}

const RecordedPart* RecordedRequest::file(const std::string& name) const {
    for (const auto& part : files)
        if (part.name == name) return &part;
    return nullptr;
}

class SampleServer::Impl {
  public:
    explicit Impl(ServerOptions options)
        : options_(std::move(options)),
          data_(options_.dataFolder),
          leaving_(::epoll_create1(EPOLL_CLOEXEC)) {}

    ~Impl() {
        stop();
        if (leaving_ >= 0) ::close(leaving_);
    }

    bool start() {
        if (daemon_) return true;
        int port = -1;
        const int listener = listenOn(options_.host, options_.port, &port);
        if (listener < 0) return false;
        {
            std::lock_guard lock(mutex_);
            stopping_ = false;
        }
        // Every connection is served by the threads of the pool; one that stays silent closes after
        // its timeout. The connections are accepted here (runAccepts), so that one beyond the limit
        // is closed as it comes rather than left waiting in the listen queue.
        // The threads wait with poll(): each pass looks at every connection of its thread, so a
        // request received is served in the pass that sees it, however many came at once, and a
        // client's end of stream is read as such. (The library's epoll loop waits again, with the
        // connections' whole timeout, when one wait returns exactly its batch of events, before it
        // serves the connections that batch marked ready: a burst of 128 requests slept a minute.
        // select() is not used: its sets stop at descriptor 1,023.)
        const unsigned timeout = options_.keepAlive
                                     ? static_cast<unsigned>(std::max(1, options_.keepAliveSeconds))
                                     : kRequestWaitSeconds;
        connectionLimit_ = options_.maxConnections > 0 ? options_.maxConnections : connectionLimit();
        // The threads that read requests and write replies, however many connections are open: a
        // held or delayed reply is parked off them (its connection suspended) until it is let go.
        const unsigned servingThreads = std::max(1u, options_.servingThreads);
        daemon_ = MHD_start_daemon(
            MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_POLL | MHD_ALLOW_SUSPEND_RESUME |
                MHD_USE_NO_LISTEN_SOCKET,
            0, nullptr, nullptr, &Impl::onRequest, this, MHD_OPTION_THREAD_POOL_SIZE, servingThreads,
            // Room for every connection runAccepts lets in, whichever serving thread takes it.
            MHD_OPTION_CONNECTION_LIMIT, 2 * connectionLimit_ + servingThreads, MHD_OPTION_CONNECTION_TIMEOUT,
            timeout, MHD_OPTION_CONNECTION_MEMORY_LIMIT, kConnectionMemoryBytes, MHD_OPTION_URI_LOG_CALLBACK,
            &Impl::onRequestLine, this, MHD_OPTION_NOTIFY_COMPLETED, &Impl::onCompleted, this,
            MHD_OPTION_NOTIFY_CONNECTION, &Impl::onConnection, this, MHD_OPTION_END);
        if (!daemon_) {
            ::close(listener);
            return false;
        }
        port_ = port;
        listener_ = listener;
        timers_ = std::thread([this] { runDelays(); });
        // The spare descriptor is taken here, before any connection can come, not by the thread once
        // it runs: the process may have run out by then.
        const int spare = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        accepts_ = std::thread([this, spare] { runAccepts(spare); });
        return true;
    }

    // Parked replies are let go first: the library must not stop with a connection suspended.
    void stop() {
        if (!daemon_) return;
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
            for (Held& held : held_) {
                held.parked = nullptr;
                held.socket = -1;
            }
            // The parked sockets close with their connections: none is watched any more.
            if (leaving_ >= 0) ::close(leaving_);
            leaving_ = ::epoll_create1(EPOLL_CLOEXEC);
            for (Exchange* exchange : parked_) MHD_resume_connection(exchange->connection);
            parked_.clear();
            delays_.clear();
        }
        changed_.notify_all();
        delaysChanged_.notify_all();
        timers_.join();
        // Wakes the accepting thread, which then stops.
        ::shutdown(listener_, SHUT_RDWR);
        accepts_.join();
        ::close(listener_);
        listener_ = -1;
        MHD_stop_daemon(daemon_);
        daemon_ = nullptr;
    }

    Refusals takeRefusals() {
        Refusals refusals;
        refusals.overBound = refusedOverBound_.exchange(0);
        refusals.noDescriptor = refusedNoDescriptor_.exchange(0);
        refusals.notTaken = refusedNotTaken_.exchange(0);
        refusals.bound = connectionLimit_;
        return refusals;
    }

    bool isRunning() const { return daemon_ != nullptr; }
    int port() const { return port_; }
    std::string baseUrl() const {
        std::string host =
            options_.host.find(':') != std::string::npos ? "[" + options_.host + "]" : options_.host;
        return "http://" + host + ":" + std::to_string(port_);
    }

    void setDataFolder(const std::filesystem::path& folder) {
        std::lock_guard lock(mutex_);
        data_ = DataFolder(folder);
    }

    void setReply(const std::string& path, const std::string& action, Reply reply) {
        std::lock_guard lock(mutex_);
        replies_[routeTableKey(path, action)] = std::make_shared<const Reply>(std::move(reply));
    }

    void setReplyWhen(const std::string& path, const std::string& action, const std::string& param,
                      const std::string& value, Reply reply) {
        std::lock_guard lock(mutex_);
        variants_.push_back({routeTableKey(path, action), param, value, std::move(reply)});
    }

    void setNextReply(const std::string& path, const std::string& action, Reply reply) {
        std::lock_guard lock(mutex_);
        nextReplies_[routeTableKey(path, action)].push_back(std::move(reply));
    }

    void clearReplies() {
        std::lock_guard lock(mutex_);
        replies_.clear();
        variants_.clear();
        nextReplies_.clear();
        everyReply_.reset();
    }

    void setEveryReply(std::optional<Reply> reply) {
        std::lock_guard lock(mutex_);
        everyReply_ = std::move(reply);
    }

    void dropReusedConnections(bool on) {
        std::lock_guard lock(mutex_);
        dropReused_ = on;
    }

    std::vector<RecordedRequest> requests() const {
        std::lock_guard lock(mutex_);
        return recorded_;
    }

    std::vector<RecordedRequest> takeRequests() {
        std::lock_guard lock(mutex_);
        std::vector<RecordedRequest> taken;
        taken.swap(recorded_);
        return taken;
    }

    size_t requestCount() const {
        std::lock_guard lock(mutex_);
        return recorded_.size();
    }

    bool waitForRequests(size_t count, double seconds) const {
        std::unique_lock lock(mutex_);
        return changed_.wait_until(lock, deadlineAfter(seconds), [&] { return recorded_.size() >= count; });
    }

    void clearRequests() {
        std::lock_guard lock(mutex_);
        recorded_.clear();
    }

    void holdReplies(bool on) {
        std::lock_guard lock(mutex_);
        holding_ = on;
        if (!on) releaseEveryHeld();
    }

    size_t heldCount() const {
        std::lock_guard lock(mutex_);
        return held_.size();
    }

    size_t waitingCount() const {
        std::lock_guard lock(mutex_);
        seeClientsThatLeft();
        return stopping_ ? 0 : open_.size();
    }

    bool isWaiting(size_t index) const {
        std::lock_guard lock(mutex_);
        return index < held_.size() && stillWaits(index);
    }

    std::vector<size_t> takeHeldEnded() {
        std::lock_guard lock(mutex_);
        seeClientsThatLeft();
        std::vector<size_t> taken;
        taken.swap(ended_);
        return taken;
    }

    bool waitForHeld(size_t count, double seconds) const {
        std::unique_lock lock(mutex_);
        return changed_.wait_until(lock, deadlineAfter(seconds), [&] { return held_.size() >= count; });
    }

    void release(size_t index) {
        std::lock_guard lock(mutex_);
        if (index < held_.size()) releaseHeld(index);
    }

    void releaseAll() {
        std::lock_guard lock(mutex_);
        releaseEveryHeld();
    }

  private:
    struct Variant {
        std::string key;
        std::string param;
        std::string value;
        Reply reply;
    };

    // One request on its connection, from its request line to the end of its reply: made when the
    // request line comes, freed when the library is done with the request.
    struct Exchange {
        std::string target;  // as sent
        MHD_Connection* connection = nullptr;
        std::string method;
        bool started = false;
        bool tooLarge = false;
        std::string body;
        bool prepared = false;  // recorded, its reply chosen
        bool isFile = false;
        std::string route;
        std::shared_ptr<const Reply> reply;
        bool dropped = false;                 // its connection closes with no reply (dropReused_)
        bool delayed = false;                 // its delay has begun
        std::optional<size_t> heldIndex;      // held before its reply
        std::optional<size_t> heldBodyIndex;  // its body held after its first bytes
    };

    struct Held {
        bool released = false;
        bool gone = false;           // its client left before the release
        Exchange* parked = nullptr;  // while its connection is suspended for the release
        int socket = -1;             // the connection's socket from its record until its release
    };

    // A body whose rest waits after its first bytes until held request `index` is let go.
    struct HeldBody {
        Impl* server;
        Exchange* exchange;
        std::shared_ptr<const Reply> reply;
        size_t holdAt;
        size_t index;
    };

    // --- the library's calls ---

    static void* onRequestLine(void* cls, const char* uri, MHD_Connection* connection) {
        auto* exchange = new Exchange;
        exchange->target = uri ? uri : "";
        exchange->connection = connection;
        (void)cls;
        return exchange;
    }

    static MHD_Result onRequest(void* cls, MHD_Connection* connection, const char*, const char* method,
                                const char*, const char* data, size_t* size, void** context) {
        auto* exchange = static_cast<Exchange*>(*context);
        if (!exchange) *context = exchange = new Exchange;
        if (!exchange->started) {
            exchange->started = true;
            exchange->connection = connection;
            exchange->method = method;
            return MHD_YES;
        }
        if (*size > 0) {
            if (!exchange->tooLarge && exchange->body.size() + *size > kMaxBodyBytes) {
                exchange->tooLarge = true;
                std::string().swap(exchange->body);
            }
            if (!exchange->tooLarge) exchange->body.append(data, *size);
            *size = 0;
            return MHD_YES;
        }
        return static_cast<Impl*>(cls)->respond(*exchange);
    }

    // What the server knows of one connection: how many requests came on it.
    struct ConnectionState {
        size_t requests = 0;
    };

    static void onConnection(void* cls, MHD_Connection*, void** state, MHD_ConnectionNotificationCode code) {
        if (code == MHD_CONNECTION_NOTIFY_STARTED) {
            *state = new ConnectionState;
            return;
        }
        delete static_cast<ConnectionState*>(*state);
        *state = nullptr;
        --static_cast<Impl*>(cls)->openConnections_;
    }

    static ConnectionState* stateOf(MHD_Connection* connection) {
        const MHD_ConnectionInfo* info =
            MHD_get_connection_info(connection, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
        return info ? static_cast<ConnectionState*>(info->socket_context) : nullptr;
    }

    static void onCompleted(void* cls, MHD_Connection*, void** context, MHD_RequestTerminationCode) {
        auto* exchange = static_cast<Exchange*>(*context);
        if (!exchange) return;
        static_cast<Impl*>(cls)->finished(*exchange);
        delete exchange;
        *context = nullptr;
    }

    // A request done with, answered or not: a held one whose release never came had a client that
    // left (or the server stopped).
    void finished(Exchange& exchange) {
        std::lock_guard lock(mutex_);
        for (const auto& index : {exchange.heldIndex, exchange.heldBodyIndex}) {
            if (!index) continue;
            Held& held = held_[*index];
            unwatch(held);
            if (held.parked == &exchange) held.parked = nullptr;
            if (!held.released) held.gone = true;
            endHeld(*index);
        }
        parked_.erase(&exchange);
        std::erase_if(delays_, [&](const auto& delay) { return delay.second == &exchange; });
    }

    // --- answering ---

    MHD_Result respond(Exchange& exchange) {
        if (exchange.method != "GET" && exchange.method != "HEAD" && exchange.method != "POST")
            return send(exchange, 404, textResponse("not found"), "text/plain; charset=utf-8");
        if (exchange.tooLarge)
            return send(exchange, 413, textResponse("the body is too large"), "text/plain; charset=utf-8");
        if (!exchange.prepared) prepare(exchange);
        // Closed with nothing written: the library drops the connection.
        if (exchange.dropped) return MHD_NO;
        if (exchange.isFile) return serveFile(exchange);
        {
            std::lock_guard lock(mutex_);
            if (exchange.heldIndex && park(exchange, *exchange.heldIndex)) return MHD_YES;
            if (exchange.reply->delaySeconds > 0 && !exchange.delayed && !stopping_) {
                exchange.delayed = true;
                MHD_suspend_connection(exchange.connection);
                parked_.insert(&exchange);
                delays_.emplace(deadlineAfter(exchange.reply->delaySeconds), &exchange);
                delaysChanged_.notify_all();
                return MHD_YES;
            }
        }
        return sendReply(exchange);
    }

    // Records the request and chooses its reply.
    void prepare(Exchange& exchange) {
        exchange.prepared = true;
        RecordedRequest record;
        record.method = exchange.method;
        record.target = exchange.target;
        std::string_view target = record.target;
        const size_t question = target.find('?');
        record.path = platform::url::decodeComponent(target.substr(0, question), false);
        if (question != std::string_view::npos)
            record.query = platform::url::parseParameters(target.substr(question + 1));
        record.route = routeKey(record.path);
        MHD_get_connection_values(
            exchange.connection, MHD_HEADER_KIND,
            [](void* cls, MHD_ValueKind, const char* name, const char* value) -> MHD_Result {
                static_cast<RecordedRequest*>(cls)->headers[lowerCase(name)] = value ? value : "";
                return MHD_YES;
            },
            &record);
        if (record.method == "POST") {
            const auto type = record.headers.find("content-type");
            const std::string contentType = type == record.headers.end() ? "" : type->second;
            if (lowerCase(contentType).find("multipart/form-data") != std::string::npos) {
                readMultipart(exchange.body, contentType, record);
            } else {
                record.body = exchange.body;
                if (lowerCase(contentType).starts_with("application/x-www-form-urlencoded"))
                    record.form = platform::url::parseParameters(record.body);
            }
        }
        std::string().swap(exchange.body);
        for (const auto* list : {&record.query, &record.form})
            for (const auto& [name, value] : *list)
                if (name == "action" && record.action.empty()) record.action = value;

        bool isFile = record.route.starts_with("/static/") || record.route.starts_with("/pages/");
        {
            std::lock_guard lock(mutex_);
            ConnectionState* connection = stateOf(exchange.connection);
            const size_t before = connection ? connection->requests++ : 0;
            // A request dropped unanswered takes no reply: the next one of its route is still to come.
            exchange.dropped = dropReused_ && before > 0;
            if (!isFile && !exchange.dropped) {
                exchange.reply = lookUp(record);
                signIns_.replied(record.route, record.action, exchange.reply->body);
            }
            // Picture addresses may also be made with the API root as their static-resource address.
            if (exchange.reply && record.method == "GET" && exchange.reply->body == kUnknownRoute &&
                (looksLikeImage(record.route) || looksLikePage(record.route)))
                isFile = true;
            if (holding_ && !isFile && !exchange.dropped) {
                exchange.heldIndex = addHeld(exchange);
                record.heldIndex = exchange.heldIndex;
            }
            exchange.isFile = isFile;
            exchange.route = record.route;
            recorded_.push_back(std::move(record));
        }
        changed_.notify_all();
    }

    MHD_Result sendReply(Exchange& exchange) {
        const Reply& reply = *exchange.reply;
        MHD_Response* response = nullptr;
        std::map<std::string, std::string> headers = reply.headers;
        if (reply.hangUp) {
            // A body is promised and none is written: the library drops the connection.
            response = MHD_create_response_from_callback(
                reply.body.size() + 1, kBodyPieceBytes,
                [](void*, uint64_t, char*, size_t) -> ssize_t { return MHD_CONTENT_READER_END_WITH_ERROR; },
                nullptr, nullptr);
        } else if (reply.gzip) {
            auto compressed = gzipped(reply.body);
            if (!compressed) return send(exchange, 500, textResponse(""), reply.contentType);
            headers["Content-Encoding"] = "gzip";
            response = bytesResponse(std::move(compressed));
        } else if (reply.holdBodyAfter > 0 && reply.holdBodyAfter < reply.body.size()) {
            response = heldBodyResponse(exchange);
        } else if (!reply.bodyFile.empty()) {
            response = fileResponse(reply.bodyFile);
            if (!response)
                return send(exchange, 500, textResponse("the reply's file cannot be read"),
                            "text/plain; charset=utf-8");
        } else {
            response = bytesResponse(std::shared_ptr<const std::string>(exchange.reply, &reply.body));
        }
        for (const auto& [name, value] : headers)
            MHD_add_response_header(response, name.c_str(), value.c_str());
        return send(exchange, reply.status, response, reply.contentType);
    }

    MHD_Result send(Exchange& exchange, int status, MHD_Response* response, const std::string& contentType) {
        if (!response) return MHD_NO;
        MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, contentType.c_str());
        // One request per connection answers with "Connection: close", so a client never sends on a
        // connection that the server is about to drop.
        if (!options_.keepAlive) MHD_add_response_header(response, MHD_HTTP_HEADER_CONNECTION, "close");
        const MHD_Result queued =
            MHD_queue_response(exchange.connection, static_cast<unsigned>(status), response);
        MHD_destroy_response(response);
        return queued;
    }

    // The file's bytes, read as they go out; null when the file cannot be opened.
    static MHD_Response* fileResponse(const std::filesystem::path& file) {
        const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return nullptr;
        struct stat status {};
        if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
            ::close(fd);
            return nullptr;
        }
        MHD_Response* response = MHD_create_response_from_fd64(static_cast<uint64_t>(status.st_size), fd);
        if (!response) ::close(fd);
        return response;
    }

    // Writes the body up to holdBodyAfter, then holds the rest until released. The hold counts from
    // the reply on: the client may read the first part and the test release it before the library
    // asks for the rest, and that release must still let the rest go.
    MHD_Response* heldBodyResponse(Exchange& exchange) {
        size_t index;
        {
            std::lock_guard lock(mutex_);
            index = addHeld(exchange);
            exchange.heldBodyIndex = index;
        }
        changed_.notify_all();
        auto* body = new HeldBody{this, &exchange, exchange.reply, exchange.reply->holdBodyAfter, index};
        return MHD_create_response_from_callback(
            exchange.reply->body.size(), kBodyPieceBytes,
            [](void* cls, uint64_t pos, char* buffer, size_t max) -> ssize_t {
                auto* held = static_cast<HeldBody*>(cls);
                if (pos == held->holdAt && held->server->parkBody(*held)) return 0;
                const std::string& bytes = held->reply->body;
                const size_t end = pos < held->holdAt ? held->holdAt : bytes.size();
                const size_t length = std::min<uint64_t>(max, end - pos);
                std::memcpy(buffer, bytes.data() + pos, length);
                return static_cast<ssize_t>(length);
            },
            body, [](void* cls) { delete static_cast<HeldBody*>(cls); });
    }

    bool parkBody(const HeldBody& body) {
        std::lock_guard lock(mutex_);
        return park(*body.exchange, body.index);
    }

    // --- holding ---

    // A new held request, in arrival order, on the connection of `exchange`. Caller holds mutex_.
    size_t addHeld(const Exchange& exchange) {
        held_.push_back(Held{.socket = socketOf(exchange.connection)});
        const size_t index = held_.size() - 1;
        open_.insert(index);
        watch(held_[index], index);
        return index;
    }

    // Suspends the exchange's connection until held request `index` is let go, its client leaves or
    // the server stops; false when that has happened already. Caller holds mutex_.
    bool park(Exchange& exchange, size_t index) {
        Held& held = held_[index];
        if (held.released || held.gone || stopping_) return false;
        held.parked = &exchange;
        MHD_suspend_connection(exchange.connection);
        parked_.insert(&exchange);
        return true;
    }

    // Lets a parked connection go on: the library calls back for its reply (or the rest of its body).
    // Caller holds mutex_.
    void unpark(Held& held) const {
        unwatch(held);
        if (held.parked && parked_.erase(held.parked)) MHD_resume_connection(held.parked->connection);
        held.parked = nullptr;
    }

    // A held request's socket is watched, from its record on, for its client leaving (the end of its stream,
    // a reset), so that a look at the held requests takes in only what changed, never each connection. Caller
    // holds mutex_.
    void watch(const Held& held, size_t index) const {
        if (held.socket < 0 || leaving_ < 0) return;
        epoll_event event{};
        event.events = EPOLLRDHUP;
        event.data.u64 = index;
        if (::epoll_ctl(leaving_, EPOLL_CTL_ADD, held.socket, &event) != 0 && errno == EEXIST)
            ::epoll_ctl(leaving_, EPOLL_CTL_MOD, held.socket, &event);
    }
    void unwatch(Held& held) const {
        if (held.socket >= 0 && leaving_ >= 0) ::epoll_ctl(leaving_, EPOLL_CTL_DEL, held.socket, nullptr);
        held.socket = -1;
    }

    // Held request `index` no longer waits (released, or its client left). Caller holds mutex_.
    void endHeld(size_t index) const {
        if (open_.erase(index)) ended_.push_back(index);
    }

    // Takes in the parked connections whose client left since the last look: they are not counted as
    // held any more, and their connections are let go. Caller holds mutex_.
    void seeClientsThatLeft() const {
        if (leaving_ < 0) return;
        epoll_event events[64];
        for (int n = 64, rounds = 0; n == 64 && rounds < 1024; ++rounds) {
            n = ::epoll_wait(leaving_, events, 64, 0);
            for (int i = 0; i < n; ++i) {
                const size_t index = events[i].data.u64;
                if (index >= held_.size()) continue;
                Held& held = held_[index];
                if (held.released || held.gone) continue;
                if (!clientHasLeft(held.socket)) continue;
                held.gone = true;
                endHeld(index);
                unpark(held);
                changed_.notify_all();
            }
        }
    }

    void releaseHeld(size_t index) {
        Held& held = held_[index];
        held.released = true;
        endHeld(index);
        unpark(held);
    }

    void releaseEveryHeld() {
        const std::vector<size_t> open(open_.begin(), open_.end());
        for (size_t index : open) releaseHeld(index);
    }

    // Whether held request `index` waits for its release with its client still waiting for it: a
    // client that gave up (a cancel, a relaunch) waits for nothing, so it is not counted as held
    // any more, and its connection is let go. A client may leave between the record of its request
    // and the park of its connection: its socket is looked at from the record on, so a count taken
    // in between does not hold it as waiting. Caller holds mutex_.
    bool stillWaits(size_t index) const {
        seeClientsThatLeft();
        const Held& held = held_[index];
        return !held.released && !held.gone && !stopping_;
    }

    // The delayed replies' one thread: sleeps until the next is due, and lets it go on.
    void runDelays() {
        std::unique_lock lock(mutex_);
        while (!stopping_) {
            if (delays_.empty()) {
                delaysChanged_.wait(lock);
                continue;
            }
            const auto next = delays_.begin();
            // A copy: the wait lets the lock go, and a stop clears the map meanwhile.
            const auto due = next->first;
            if (Clock::now() < due) {
                delaysChanged_.wait_until(lock, due);
                continue;
            }
            Exchange* exchange = next->second;
            delays_.erase(next);
            if (parked_.erase(exchange)) MHD_resume_connection(exchange->connection);
        }
    }

    // The listening socket's one thread: hands each connection to the library, which serves it or,
    // beyond its limit, closes it at once. Out of descriptors, the next connection is closed too (a
    // spare one is let go for it), never left waiting.
    void runAccepts(int spare) {
        for (;;) {
            sockaddr_storage address{};
            socklen_t length = sizeof address;
            const int fd = ::accept4(listener_, reinterpret_cast<sockaddr*>(&address), &length, SOCK_CLOEXEC);
            if (fd >= 0) {
                if (openConnections_.load() >= connectionLimit_) {
                    ::close(fd);
                    ++refusedOverBound_;
                    continue;
                }
                ++openConnections_;
                // The library closes the socket when it cannot take it.
                if (MHD_add_connection(daemon_, fd, reinterpret_cast<sockaddr*>(&address), length) !=
                    MHD_YES) {
                    --openConnections_;
                    ++refusedNotTaken_;
                }
                continue;
            }
            if (errno == EINTR || errno == ECONNABORTED) continue;
            if ((errno == EMFILE || errno == ENFILE) && spare >= 0) {
                ::close(spare);
                const int refused = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
                if (refused >= 0) {
                    ::close(refused);
                    ++refusedNoDescriptor_;
                }
                spare = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
                continue;
            }
            if (errno == ENOBUFS || errno == ENOMEM || errno == EMFILE || errno == ENFILE) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                // The spare back as soon as a descriptor is free, for the next connection to refuse.
                if (spare < 0) spare = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
                continue;
            }
            break;  // the listening socket was shut down: the server stops
        }
        if (spare >= 0) ::close(spare);
    }

    static bool namesFile(const RecordedRequest& record, const Variant& variant) {
        const RecordedPart* part = record.file(variant.param);
        return part && part->fileName == variant.value;
    }
    // The reply to a request: a stored one shared, not copied. Caller holds mutex_.
    std::shared_ptr<const Reply> lookUp(const RecordedRequest& record) {
        if (everyReply_) return std::make_shared<const Reply>(*everyReply_);
        std::string key = routeTableKey(record.route, record.action);
        if (auto next = nextReplies_.find(key); next != nextReplies_.end() && !next->second.empty()) {
            auto reply = std::make_shared<const Reply>(std::move(next->second.front()));
            next->second.erase(next->second.begin());
            return reply;
        }
        for (const auto& variant : variants_)
            if (variant.key == key &&
                (record.param(variant.param) == variant.value || namesFile(record, variant)))
                return std::make_shared<const Reply>(variant.reply);
        if (auto it = replies_.find(key); it != replies_.end()) return it->second;

        platform::Parameters parameters = record.query;
        parameters.insert(parameters.end(), record.form.begin(), record.form.end());
        if (auto file = data_.replyFile(record.route, record.action, parameters))
            if (auto bytes = platform::readFile(*file)) {
                auto param = [&record](const std::string& name) { return record.param(name); };
                return std::make_shared<const Reply>(
                    Reply{200, withRequestValues(withOwnOrigin(std::move(*bytes)), param,
                                                 signIns_.accountOf(record.param("key")))});
            }
        return std::make_shared<const Reply>(Reply{200, kUnknownRoute});
    }

    // Complete addresses in the data files (advertisement covers and pages) name the app's embedded
    // default root; a server on another port points them at itself so that they load.
    std::string withOwnOrigin(std::string body) const {
        static constexpr std::string_view kEmbeddedRoot = "http://127.0.0.1:8080";
        const std::string own = baseUrl();
        if (own == kEmbeddedRoot || body.find(kEmbeddedRoot) == std::string::npos) return body;
        std::string out;
        out.reserve(body.size());
        size_t from = 0;
        for (size_t at; (at = body.find(kEmbeddedRoot, from)) != std::string::npos;) {
            const size_t end = at + kEmbeddedRoot.size();
            const bool longerPort = end < body.size() && body[end] >= '0' && body[end] <= '9';
            out.append(body, from, at - from).append(longerPort ? std::string(kEmbeddedRoot) : own);
            from = end;
        }
        out.append(body, from, std::string::npos);
        return out;
    }

    static bool looksLikeImage(const std::string& route) {
        std::string ext = lowerCase(std::filesystem::path(withoutSizeSuffix(route)).extension().string());
        return ext == ".png" || ext == ".jpg" || ext == ".jpeg" || ext == ".gif" || ext == ".webp";
    }

    // Pages of the share-page host that live outside /pages/ ("/v1/user.html") are read from pages/.
    static bool looksLikePage(const std::string& route) {
        std::string ext = lowerCase(std::filesystem::path(route).extension().string());
        return ext == ".html" || ext == ".htm";
    }

    MHD_Result serveFile(Exchange& exchange) {
        std::string_view route = exchange.route;
        const bool underPages = route.starts_with("/pages/");
        bool isPage = underPages || (!route.starts_with("/static/") && looksLikePage(exchange.route));
        std::string_view area = isPage ? "pages" : "static";
        std::string relative(route.starts_with("/static/") || underPages ? route.substr(area.size() + 2)
                                                                         : route.substr(1));
        if (!isPage) relative = withoutSizeSuffix(relative);
        std::optional<std::filesystem::path> file;
        {
            std::lock_guard lock(mutex_);
            file = data_.publicFile(area, relative);
        }
        std::optional<std::string> bytes = file ? platform::readFile(*file) : std::nullopt;
        if (!bytes) return send(exchange, 404, textResponse("not found"), "text/plain; charset=utf-8");
        return send(exchange, 200, textResponse(std::move(*bytes)), contentTypeFor(*file));
    }

    ServerOptions options_;
    MHD_Daemon* daemon_ = nullptr;
    int listener_ = -1;
    // Connections handed to the library and not closed yet, and how many may be at once.
    std::atomic<unsigned> openConnections_{0};
    unsigned connectionLimit_ = 0;
    // Connections turned away since the last takeRefusals(), by cause.
    std::atomic<size_t> refusedOverBound_{0};
    std::atomic<size_t> refusedNoDescriptor_{0};
    std::atomic<size_t> refusedNotTaken_{0};
    std::thread accepts_;
    std::thread timers_;
    int port_ = -1;

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;  // a request recorded or held, for the waits of tests
    std::condition_variable delaysChanged_;
    bool stopping_ = false;
    DataFolder data_;
    std::map<std::string, std::shared_ptr<const Reply>> replies_;
    std::vector<Variant> variants_;
    std::map<std::string, std::vector<Reply>> nextReplies_;
    std::optional<Reply> everyReply_;
    // The accounts of the login keys the sign-in replies handed out, for the data files' replies.
    SignIns signIns_;
    bool dropReused_ = false;
    std::vector<RecordedRequest> recorded_;
    bool holding_ = false;
    // One per held request, in arrival order; `gone` is learned when looked at.
    mutable std::vector<Held> held_;
    // The held requests neither released nor gone.
    mutable std::set<size_t> open_;
    // Held requests that stopped waiting since the last takeHeldEnded().
    mutable std::vector<size_t> ended_;
    // Watches the held requests' sockets for their clients leaving (epoll).
    int leaving_ = -1;
    // The exchanges whose connection is suspended (held or delayed), to be let go before stopping.
    mutable std::set<Exchange*> parked_;
    std::multimap<Clock::time_point, Exchange*> delays_;
};

SampleServer::SampleServer(ServerOptions options) : impl_(std::make_unique<Impl>(std::move(options))) {}
SampleServer::~SampleServer() = default;

bool SampleServer::start() {
    return impl_->start();
}
void SampleServer::stop() {
    impl_->stop();
}
bool SampleServer::isRunning() const {
    return impl_->isRunning();
}
int SampleServer::port() const {
    return impl_->port();
}
std::string SampleServer::baseUrl() const {
    return impl_->baseUrl();
}
void SampleServer::setDataFolder(const std::filesystem::path& folder) {
    impl_->setDataFolder(folder);
}

void SampleServer::setReply(const std::string& path, const std::string& action, const std::string& body) {
    impl_->setReply(path, action, Reply{200, body});
}
void SampleServer::setEveryReply(std::optional<Reply> reply) {
    impl_->setEveryReply(std::move(reply));
}
void SampleServer::dropReusedConnections(bool on) {
    impl_->dropReusedConnections(on);
}

void SampleServer::setReply(const std::string& path, const std::string& action, Reply reply) {
    impl_->setReply(path, action, std::move(reply));
}
void SampleServer::setReplyWhen(const std::string& path, const std::string& action, const std::string& param,
                                const std::string& value, Reply reply) {
    impl_->setReplyWhen(path, action, param, value, std::move(reply));
}
void SampleServer::setNextReply(const std::string& path, const std::string& action, Reply reply) {
    impl_->setNextReply(path, action, std::move(reply));
}
void SampleServer::clearReplies() {
    impl_->clearReplies();
}

Refusals SampleServer::takeRefusals() {
    return impl_->takeRefusals();
}

std::vector<RecordedRequest> SampleServer::requests() const {
    return impl_->requests();
}
std::vector<RecordedRequest> SampleServer::takeRequests() {
    return impl_->takeRequests();
}
std::vector<RecordedRequest> SampleServer::requestsTo(const std::string& path,
                                                      const std::string& action) const {
    std::vector<RecordedRequest> out;
    std::string route = routeKey(path);
    for (auto& request : impl_->requests())
        if (request.route == route && request.action == action) out.push_back(std::move(request));
    return out;
}
size_t SampleServer::requestCount() const {
    return impl_->requestCount();
}
bool SampleServer::waitForRequests(size_t count, double seconds) const {
    return impl_->waitForRequests(count, seconds);
}
void SampleServer::clearRequests() {
    impl_->clearRequests();
}

void SampleServer::holdReplies(bool on) {
    impl_->holdReplies(on);
}
size_t SampleServer::heldCount() const {
    return impl_->heldCount();
}
size_t SampleServer::waitingCount() const {
    return impl_->waitingCount();
}
bool SampleServer::isWaiting(size_t index) const {
    return impl_->isWaiting(index);
}
std::vector<size_t> SampleServer::takeHeldEnded() {
    return impl_->takeHeldEnded();
}
bool SampleServer::waitForHeld(size_t count, double seconds) const {
    return impl_->waitForHeld(count, seconds);
}
void SampleServer::release(size_t index) {
    impl_->release(index);
}
void SampleServer::releaseAll() {
    impl_->releaseAll();
}

}  // namespace sampleserver
