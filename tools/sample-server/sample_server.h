#pragma once
// A loopback HTTP server that answers the API's handlers: the peer of the tests and the app's
// embedded default. A route is the handler path (letter case as sent, repeated and trailing "/"
// ignored) plus `action`, taken from the query or else from the form fields of a POST. Answers come
// from the in-code route table, else from the data folder (layout in data_folder.h); an unknown
// route answers {"code":"404"} with HTTP 200. GET /static/… and /pages/… serve files. Complete
// addresses in the data files that name the embedded default root (http://127.0.0.1:8080) are
// answered with the server's own root instead, and their placeholders take the values of the
// request they answer: its parameters, the account its login key names (reply_values.h).
//
// Every request is recorded. For tests a reply can be delayed, given a status or any bytes, and
// replies can be held and released in a chosen order.

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/net/url.h"

namespace sampleserver {

struct RecordedPart {
    std::string name;
    std::string fileName;
    std::string contentType;
    std::string bytes;
};

struct RecordedRequest {
    std::string method;
    std::string target;  // request line target as sent
    std::string path;    // decoded path, letter case as sent
    std::string route;   // routeKey(path)
    std::string action;  // "" when the request named none
    platform::Parameters query;
    platform::Parameters form;  // url-encoded body fields, or the text fields of a multipart body
    std::vector<RecordedPart> files;
    std::map<std::string, std::string> headers;  // lower-case names
    std::string body;                            // raw body (not kept for multipart bodies)
    std::optional<size_t> heldIndex;             // its number among held replies, when held

    // First value of a parameter: the query first, then the form fields.
    std::optional<std::string> param(const std::string& name) const;
    const RecordedPart* file(const std::string& name) const;
};

struct Reply {
    int status = 200;
    std::string body;
    std::string contentType = "application/json; charset=utf-8";
    double delaySeconds = 0;                          // real time, before the reply goes out
    std::map<std::string, std::string> headers = {};  // extra response headers ("Location", …)
    // The connection closes after the status line and headers, before the promised body arrives.
    bool hangUp = false;
    // When less than the body: the first this many bytes of the body go out, then the rest waits as
    // a held request (numbered as holdReplies numbers them) until it is released (a slow download).
    size_t holdBodyAfter = 0;
    // When set, the body is this file's bytes instead of `body`, read as they go out: a forged reply
    // of megabytes is never held in memory (neither hung up on nor held).
    std::filesystem::path bodyFile = {};
    // The body goes out compressed, with "Content-Encoding: gzip": megabytes in a few kilobytes on
    // the wire, which the client inflates (neither hung up on nor held).
    bool gzip = false;
};

struct ServerOptions {
    std::filesystem::path dataFolder;  // empty: answers only from the route table
    std::string host = "127.0.0.1";
    int port = 0;  // 0: any free port
    // Whether a connection serves more than one request, and how long it may wait idle for the
    // next. A connection that serves one request waits for it as long as the app's client waits for
    // an answer. Stopping the server ends idle connections at once, kept alive or not. A few threads
    // serve every connection; a held or delayed reply waits without one (its connection suspended)
    // until it is let go. Connections beyond maxConnections are refused: closed as they come.
    bool keepAlive = true;
    int keepAliveSeconds = 5;
    // Connections open at once beyond which a new one is refused; 0: half the process's descriptors.
    unsigned maxConnections = 0;
    // The threads that read requests and write replies (at least one).
    unsigned servingThreads = 4;
};

// Connections the server turned away, by cause.
struct Refusals {
    size_t overBound = 0;     // beyond the connections it lets be open at once
    size_t noDescriptor = 0;  // the process had no descriptor left to take it
    size_t notTaken = 0;      // the serving threads could not take it (out of memory)
    unsigned bound = 0;       // the connections it lets be open at once
    size_t total() const { return overBound + noDescriptor + notTaken; }
};

class SampleServer {
  public:
    explicit SampleServer(ServerOptions options = {});
    ~SampleServer();
    SampleServer(const SampleServer&) = delete;
    SampleServer& operator=(const SampleServer&) = delete;

    // Binds and starts serving on a thread of its own; false when the address cannot be bound.
    bool start();
    // Releases held replies and stops; waits for the serving threads.
    void stop();
    bool isRunning() const;
    int port() const;
    // "http://127.0.0.1:PORT" (no final "/").
    std::string baseUrl() const;

    void setDataFolder(const std::filesystem::path& folder);

    // --- route table (consulted before the data folder) ---
    void setReply(const std::string& path, const std::string& action, const std::string& body);
    void setReply(const std::string& path, const std::string& action, Reply reply);
    // Used instead of the plain reply when the request carries `param` with exactly `value`, or a
    // file part named `param` whose file name is exactly `value` (one reply per uploaded picture).
    void setReplyWhen(const std::string& path, const std::string& action, const std::string& param,
                      const std::string& value, Reply reply);
    // Answers only the next request of the route, before every other reply; several queue up.
    void setNextReply(const std::string& path, const std::string& action, Reply reply);
    void clearReplies();
    // While set, every API request (not /static/ or /pages/) gets this reply, whatever its route.
    void setEveryReply(std::optional<Reply> reply);

    // While on (tests), a request that comes on a connection that served one before is read and
    // recorded (the server acts on it) and then the connection closes with no reply at all: what a
    // server, a load balancer or a mobile network does to a connection kept idle. A request on a new
    // connection is answered as ever.
    void dropReusedConnections(bool on);

    // The connections turned away since the last call, handed over and forgotten: a client of its
    // own (the runner) says why its requests failed rather than only that they did.
    Refusals takeRefusals();

    // --- recorded requests ---
    std::vector<RecordedRequest> requests() const;
    // The requests recorded so far, handed over and forgotten: a reader that takes each request once
    // (the runner, after each command) keeps the record as small as what it has not read yet.
    std::vector<RecordedRequest> takeRequests();
    std::vector<RecordedRequest> requestsTo(const std::string& path, const std::string& action) const;
    size_t requestCount() const;
    // Waits until at least `count` requests have arrived. `seconds` of real time only bounds a test
    // that fails: generous, so that a loaded machine (two busy cores, a sanitizer) still sees them.
    bool waitForRequests(size_t count, double seconds = 30) const;
    void clearRequests();

    // --- holding replies ---
    // While on, each API request waits before answering until it is released, however long that
    // takes. Held requests are numbered from 0 in the order they arrive, counting every request held
    // since the server was made. Turning holding off releases every held request.
    void holdReplies(bool on);
    size_t heldCount() const;
    // Held requests not released yet whose client still waits for them: one whose client gave up
    // (closed its connection: a cancel, a killed app) is not counted.
    size_t waitingCount() const;
    // Whether held request `index` still waits for its release, its client waiting too.
    bool isWaiting(size_t index) const;
    // The held requests that stopped waiting (released, or their client left) since the last call,
    // handed over and forgotten. A look at the held requests costs what changed since the last one,
    // never a look at each: a client leaving is seen from its own connection.
    std::vector<size_t> takeHeldEnded();
    // Waits until at least `count` requests have been held (bounded as waitForRequests).
    bool waitForHeld(size_t count, double seconds = 30) const;
    void release(size_t index);
    void releaseAll();

    class Impl;

  private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace sampleserver
