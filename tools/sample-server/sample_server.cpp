#include "tools/sample-server/sample_server.h"

#include <httplib.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <limits>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/foundation/files.h"
#include "platform/foundation/worker_pool.h"
#include "tools/sample-server/connections.h"
#include "tools/sample-server/data_folder.h"

namespace sampleserver {
namespace {

using Clock = std::chrono::steady_clock;

// Form bodies carry whole articles and multipart bodies carry photos.
constexpr size_t kMaxBodyBytes = 64u << 20;
// How long a connection may take to send its request when it serves one only: as long as the app's
// HTTP client waits for an answer. Stopping does not wait for it (shutDownConnections).
constexpr int kRequestWaitSeconds = 60;
// How often a held reply looks whether its client has gone.
constexpr auto kClientLookInterval = std::chrono::milliseconds(20);
constexpr const char* kUnknownRoute = R"({"code":"404"})";

std::string lowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::string routeTableKey(const std::string& path, const std::string& action) {
    return routeKey(path) + '\n' + action;
}

auto deadlineAfter(double seconds) {
    return Clock::now() + std::chrono::microseconds(static_cast<int64_t>(seconds * 1e6));
}

// The library listens with a backlog of 5, so a burst of new connections would wait for SYN
// retransmits; listen() again on the bound socket raises it.
class Listener : public httplib::Server {
  public:
    void raiseBacklog(int backlog) {
        socket_t sock = svr_sock_;
        if (sock != INVALID_SOCKET) ::listen(sock, backlog);
    }
};

// The connections' threads: started as connections come (a server that mostly answers a handful of
// requests at a time need not start many with the process), and as many as connections wait at once:
// each held or delayed reply keeps one, so any fixed number would leave the next request unserved.
class ServingThreads : public httplib::TaskQueue {
  public:
    ServingThreads() : pool_(std::numeric_limits<size_t>::max()) {}
    void enqueue(std::function<void()> fn) override { pool_.submit(std::move(fn)); }
    void shutdown() override { pool_.shutdown(); }

  private:
    platform::WorkerPool pool_;
};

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
    explicit Impl(ServerOptions options) : options_(std::move(options)), data_(options_.dataFolder) {
        server_.new_task_queue = [] { return new ServingThreads(); };
        server_.set_payload_max_length(kMaxBodyBytes);
        // One request per connection answers with "Connection: close", so a client never sends on a
        // connection that the server is about to drop, and stop() never waits for an idle one.
        server_.set_keep_alive_max_count(options_.keepAlive ? 100000 : 1);
        // The library gives every request, a connection's first included, this long to come. Without
        // keep-alive there is only the first: a busy client (a burst of connections on a loaded
        // machine) may send it late, and is answered as long as it would itself wait for the answer.
        server_.set_keep_alive_timeout(options_.keepAlive ? options_.keepAliveSeconds : kRequestWaitSeconds);
        server_.set_tcp_nodelay(true);
        server_.Get(".*", [this](const httplib::Request& req, httplib::Response& res) { onGet(req, res); });
        // A content reader: the library's own url-encoded form limit would turn big bodies away.
        server_.Post(".*", [this](const httplib::Request& req, httplib::Response& res,
                                  const httplib::ContentReader& reader) { onPost(req, res, reader); });
    }

    ~Impl() { stop(); }

    bool start() {
        if (thread_.joinable()) return true;
        port_ = options_.port == 0
                    ? server_.bind_to_any_port(options_.host)
                    : (server_.bind_to_port(options_.host, options_.port) ? options_.port : -1);
        if (port_ <= 0) return false;
        server_.raiseBacklog(256);
        {
            std::lock_guard lock(mutex_);
            stopping_ = false;
        }
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // stop() only takes effect once the server runs.
        auto deadline = deadlineAfter(5);
        while (!server_.is_running() && Clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return server_.is_running();
    }

    void stop() {
        if (!thread_.joinable()) return;
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
        server_.stop();
        // A connection whose request never comes would keep its thread, and so stop(), waiting for it.
        shutDownConnections(port_);
        thread_.join();
    }

    bool isRunning() const { return thread_.joinable() && server_.is_running(); }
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

    std::vector<RecordedRequest> requests() const {
        std::lock_guard lock(mutex_);
        return recorded_;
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
        {
            std::lock_guard lock(mutex_);
            holding_ = on;
            if (!on)
                for (Held& held : held_) held.released = true;
        }
        changed_.notify_all();
    }

    size_t heldCount() const {
        std::lock_guard lock(mutex_);
        return held_.size();
    }

    size_t waitingCount() const {
        std::lock_guard lock(mutex_);
        size_t waiting = 0;
        for (size_t index = 0; index < held_.size(); ++index) waiting += stillWaits(index) ? 1 : 0;
        return waiting;
    }

    bool isWaiting(size_t index) const {
        std::lock_guard lock(mutex_);
        return index < held_.size() && stillWaits(index);
    }

    bool waitForHeld(size_t count, double seconds) const {
        std::unique_lock lock(mutex_);
        return changed_.wait_until(lock, deadlineAfter(seconds), [&] { return held_.size() >= count; });
    }

    void release(size_t index) {
        {
            std::lock_guard lock(mutex_);
            if (index < held_.size()) held_[index].released = true;
        }
        changed_.notify_all();
    }

    void releaseAll() {
        {
            std::lock_guard lock(mutex_);
            for (Held& held : held_) held.released = true;
        }
        changed_.notify_all();
    }

  private:
    struct Variant {
        std::string key;
        std::string param;
        std::string value;
        Reply reply;
    };

    static RecordedRequest startRecord(const httplib::Request& req) {
        RecordedRequest record;
        record.method = req.method;
        record.target = req.target;
        std::string_view target = req.target;
        size_t question = target.find('?');
        record.path = platform::url::decodeComponent(target.substr(0, question), false);
        if (question != std::string_view::npos)
            record.query = platform::url::parseParameters(target.substr(question + 1));
        record.route = routeKey(record.path);
        for (const auto& [name, value] : req.headers) record.headers[lowerCase(name)] = value;
        return record;
    }

    static void fillAction(RecordedRequest& record) {
        for (const auto* list : {&record.query, &record.form})
            for (const auto& [name, value] : *list)
                if (name == "action") {
                    record.action = value;
                    return;
                }
    }

    void onGet(const httplib::Request& req, httplib::Response& res) {
        RecordedRequest record = startRecord(req);
        fillAction(record);
        answer(std::move(record), req, res);
    }

    void onPost(const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& reader) {
        RecordedRequest record = startRecord(req);
        if (req.is_multipart_form_data()) {
            std::vector<httplib::MultipartFormData> parts;
            reader(
                [&](const httplib::MultipartFormData& header) {
                    parts.push_back(header);
                    return true;
                },
                [&](const char* data, size_t length) {
                    parts.back().content.append(data, length);
                    return true;
                });
            for (auto& part : parts) {
                if (part.filename.empty())
                    record.form.emplace_back(part.name, std::move(part.content));
                else
                    record.files.push_back(
                        {part.name, part.filename, part.content_type, std::move(part.content)});
            }
        } else {
            reader([&](const char* data, size_t length) {
                record.body.append(data, length);
                return true;
            });
            if (lowerCase(req.get_header_value("Content-Type"))
                    .starts_with("application/x-www-form-urlencoded"))
                record.form = platform::url::parseParameters(record.body);
        }
        fillAction(record);
        answer(std::move(record), req, res);
    }

    void answer(RecordedRequest record, const httplib::Request& req, httplib::Response& res) {
        bool isFile = record.route.starts_with("/static/") || record.route.starts_with("/pages/");
        std::optional<size_t> heldIndex;
        std::shared_ptr<const Reply> found;
        {
            std::lock_guard lock(mutex_);
            if (!isFile) found = lookUp(record);
            // Picture addresses may also be made with the API root as their static-resource address.
            if (!isFile && record.method == "GET" && found->body == kUnknownRoute &&
                (looksLikeImage(record.route) || looksLikePage(record.route)))
                isFile = true;
            if (holding_ && !isFile) {
                heldIndex = held_.size();
                held_.push_back(Held{false, findConnection(req.local_port, req.remote_port)});
                record.heldIndex = heldIndex;
            }
            recorded_.push_back(record);
        }
        changed_.notify_all();
        if (isFile) return serveFile(record, res);

        const Reply& reply = *found;
        if (heldIndex) waitUntilReleased(*heldIndex);
        if (reply.delaySeconds > 0) {
            std::unique_lock lock(mutex_);
            changed_.wait_until(lock, deadlineAfter(reply.delaySeconds), [&] { return stopping_; });
        }
        res.status = reply.status;
        for (const auto& [name, value] : reply.headers) res.set_header(name, value);
        if (reply.hangUp) {
            // A body is promised and none is written: the library drops the connection.
            res.set_content_provider(reply.body.size() + 1, reply.contentType,
                                     [](size_t, size_t, httplib::DataSink&) { return false; });
            return;
        }
        if (reply.gzip) return sendGzipped(reply, res);
        if (reply.holdBodyAfter > 0 && reply.holdBodyAfter < reply.body.size())
            return holdBody(reply, findConnection(req.local_port, req.remote_port), res);
        sendBody(std::move(found), res);
    }

    // The body compressed as a gzip stream, sent as it is: the library compresses only what it is
    // handed whole, never a body given by its length.
    static void sendGzipped(const Reply& reply, httplib::Response& res) {
        z_stream stream{};
        auto compressed = std::make_shared<std::string>();
        if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) == Z_OK) {
            compressed->resize(deflateBound(&stream, reply.body.size()));
            stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(reply.body.data()));
            stream.avail_in = static_cast<uInt>(reply.body.size());
            stream.next_out = reinterpret_cast<Bytef*>(compressed->data());
            stream.avail_out = static_cast<uInt>(compressed->size());
            const bool done = deflate(&stream, Z_FINISH) == Z_STREAM_END;
            compressed->resize(done ? stream.total_out : 0);
            deflateEnd(&stream);
        }
        if (compressed->empty()) {
            res.status = 500;
            return;
        }
        res.set_header("Content-Encoding", "gzip");
        res.set_content_provider(compressed->size(), reply.contentType,
                                 [compressed](size_t offset, size_t length, httplib::DataSink& sink) {
                                     return sink.write(compressed->data() + offset,
                                                       std::min(length, compressed->size() - offset));
                                 });
    }

    // A large body goes out from the reply itself, not from a copy of it.
    static void sendBody(std::shared_ptr<const Reply> reply, httplib::Response& res) {
        if (!reply->bodyFile.empty()) return sendFileBody(reply->bodyFile, reply->contentType, res);
        constexpr size_t kCopiedBodyBytes = 64 * 1024;
        if (reply->body.size() < kCopiedBodyBytes) return res.set_content(reply->body, reply->contentType);
        const size_t size = reply->body.size();
        res.set_content_provider(
            size, reply->contentType, [reply](size_t offset, size_t length, httplib::DataSink& sink) {
                return sink.write(reply->body.data() + offset, std::min(length, reply->body.size() - offset));
            });
    }

    // The file's bytes, read a piece at a time as the library asks for them; a file that cannot be
    // read is a server failure.
    static void sendFileBody(const std::filesystem::path& file, const std::string& contentType,
                             httplib::Response& res) {
        std::error_code error;
        const auto size = std::filesystem::file_size(file, error);
        auto in = std::make_shared<std::ifstream>(file, std::ios::binary);
        if (error || !*in) {
            res.status = 500;
            return res.set_content("the reply's file cannot be read", "text/plain; charset=utf-8");
        }
        constexpr size_t kPieceBytes = 64 * 1024;
        auto piece = std::make_shared<std::vector<char>>(kPieceBytes);
        res.set_content_provider(
            size, contentType, [in, piece](size_t offset, size_t length, httplib::DataSink& sink) {
                in->seekg(static_cast<std::streamoff>(offset));
                in->read(piece->data(), static_cast<std::streamsize>(std::min(length, piece->size())));
                const auto read = static_cast<size_t>(in->gcount());
                return read > 0 && sink.write(piece->data(), read);
            });
    }

    // Writes the body up to reply.holdBodyAfter, then holds the rest until released. The hold counts
    // from the reply on: the client may read the first part and the test release it before the
    // library asks for the rest, and that release must still let the rest go.
    void holdBody(const Reply& reply, int connection, httplib::Response& res) {
        auto body = std::make_shared<const std::string>(reply.body);
        const size_t holdAt = reply.holdBodyAfter;
        const size_t held = addHeld(connection);
        res.set_content_provider(
            body->size(), reply.contentType,
            [this, body, holdAt, held](size_t offset, size_t length, httplib::DataSink& sink) {
                if (offset == holdAt) waitUntilReleased(held);
                const size_t end = offset < holdAt ? holdAt : body->size();
                return sink.write(body->data() + offset, std::min(length, end - offset));
            });
    }

    // A new held request, in arrival order.
    size_t addHeld(int connection) {
        std::lock_guard lock(mutex_);
        held_.push_back(Held{false, connection});
        changed_.notify_all();
        return held_.size() - 1;
    }

    // Whether held request `index` waits for its release with its client still waiting for it: a
    // client that gave up (a cancel, a relaunch) waits for nothing, so it is not counted as held
    // any more. Caller holds mutex_. The connection is open while its handler waits here, and it is
    // looked at only then (not released, not gone, not stopping).
    bool stillWaits(size_t index) const {
        Held& held = held_[index];
        if (held.released || held.gone || stopping_) return false;
        if (held.connection >= 0 && clientHasLeft(held.connection)) {
            held.gone = true;
            changed_.notify_all();
            return false;
        }
        return true;
    }

    // Until the script releases it, the server stops, or its client has gone (its thread is then
    // free for others).
    void waitUntilReleased(size_t index) {
        std::unique_lock lock(mutex_);
        while (!changed_.wait_for(lock, kClientLookInterval,
                                  [&] { return stopping_ || held_[index].released || held_[index].gone; }))
            if (!stillWaits(index)) break;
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
            if (auto bytes = platform::readFile(*file))
                return std::make_shared<const Reply>(Reply{200, withOwnOrigin(std::move(*bytes))});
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

    void serveFile(const RecordedRequest& record, httplib::Response& res) {
        std::string_view route = record.route;
        const bool underPages = route.starts_with("/pages/");
        bool isPage = underPages || (!route.starts_with("/static/") && looksLikePage(record.route));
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
        if (!bytes) {
            res.status = 404;
            res.set_content("not found", "text/plain; charset=utf-8");
            return;
        }
        res.status = 200;
        res.set_content(std::move(*bytes), contentTypeFor(*file));
    }

    ServerOptions options_;
    Listener server_;
    std::thread thread_;
    int port_ = -1;

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    bool stopping_ = false;
    DataFolder data_;
    std::map<std::string, std::shared_ptr<const Reply>> replies_;
    std::vector<Variant> variants_;
    std::map<std::string, std::vector<Reply>> nextReplies_;
    std::optional<Reply> everyReply_;
    std::vector<RecordedRequest> recorded_;
    bool holding_ = false;
    struct Held {
        bool released = false;
        int connection = -1;  // the server's socket of its connection, -1 when not found
        bool gone = false;    // its client left before the release
    };
    // One per held request, in arrival order; `gone` is learned when looked at.
    mutable std::vector<Held> held_;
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

std::vector<RecordedRequest> SampleServer::requests() const {
    return impl_->requests();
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
