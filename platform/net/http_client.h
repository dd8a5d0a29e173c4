#pragma once
// HTTP client on libcurl. Requests may start on any thread; replies reach their handlers on the main
// run loop as raw bytes. A status outside 200-299 or a transport error goes to the failure handler.
// Nothing here logs a URL, a body or a login key.
//
// Requests reach only the hosts that the settings name (API, static resources, share pages,
// reachability). A redirect is followed only to the request's own scheme, host and port, at most
// kMaxRedirects times in a row (one more fails with the redirect's status); a redirect elsewhere
// fails the request as unreachable, and a 307/308 sends its form body on only within the origin. A
// request for any other host, and any request while the client is set offline, fails at once as an
// unreachable server does, and the refusal observer hears of it. So no page, picture or reply can
// send traffic off the machine. A reply body longer than maxReplyBytes() (32 MB unless set) fails
// the request as a transfer error.
//
// At most Settings::maxConnectionsPerHost() requests to one server (scheme, host and port) are out
// at once, each on a connection of its own, as on a phone; the rest wait their turn in the order they
// were made, and a request's timeout runs only from when it has its connection.
//
// A request goes out once or may go again by what it does on the server. A read (get()) may be sent
// again: libcurl sends one again on its own when the kept-alive connection it went on dies before the
// reply's first byte (the server or a network dropped an idle connection). An act (every POST, and
// getThatActs(): a like, a follow, a delete, an order, a payment, a picture upload) is sent once: it
// goes on a connection opened for it, never on one kept from an earlier request, so libcurl never
// sends it again and nothing here does; a connection that dies after it was written ends it as
// failed, a request that went out and got no answer (not requestNeverSent).
//
// Each request started or ended (answered, failed, timed out or cancelled), each piece of a reply's
// body that comes in and each cancelled connection closed counts as progress
// (platform/foundation/progress.h): a settling tells a slow reply from one that never comes by it.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/error.h"
#include "platform/net/url.h"

namespace platform {

struct FilePart {
    std::string fieldName;
    std::string fileName;
    std::string contentType;
    std::string bytes;
};

struct HttpResponse {
    long status = 0;
    std::map<std::string, std::string> headers;  // lower-case names
    std::string body;                            // raw bytes
};

using HttpSuccess = std::function<void(const HttpResponse&)>;
using HttpFailure = std::function<void(const Error&)>;
// Told on the main thread as a successful reply's body arrives: the bytes received so far and the
// length the server announced (-1 when it announced none, or sent the body compressed). Every call
// comes before the success handler; none comes after a cancel.
using HttpProgress = std::function<void(int64_t received, int64_t expected)>;

// Error domain of failures: code is the HTTP status (status errors) or -1 (transport errors).
inline constexpr const char* kHttpErrorDomain = "HTTPClientErrorDomain";
// Set ("1") in the userInfo of a failure that came before any of the request went out (offline, no
// connection, a host outside the settings): the server cannot have acted on it. Any other failure (a
// timeout, a connection cut while the reply was awaited, a refused redirect) may follow a request the
// server took.
inline constexpr const char* kRequestNeverSentKey = "requestNeverSent";
inline bool requestNeverSent(const Error& error) {
    return error.domain == kHttpErrorDomain && error.userInfo.count(kRequestNeverSentKey) > 0;
}

class HttpRequestHandle {
  public:
    virtual ~HttpRequestHandle() = default;
    // After cancel() neither handler runs.
    virtual void cancel() = 0;
    // Ends the request as failed: the transfer stops and its failure handler gets `error`, later, on
    // the main loop, as for a transfer that failed. Nothing once the request has ended or was
    // cancelled.
    virtual void stop(const Error& error) = 0;
    // A copy of the reply's body received so far (empty once the request is gone). Callable on any
    // thread; each call copies, so a caller reading a growing body should ask only now and then.
    virtual std::string bodySoFar() const { return {}; }
    // The main loop's elapsed time (RunLoop::uptime) when the request last moved: when it got its
    // connection, or a byte of it went out or of its reply (head or body) came in; the timeout counts
    // from here. 0 once the request is gone.
    virtual double lastMovedAt() const { return 0; }
};

class HttpClient {
  public:
    static constexpr int kMaxRedirects = 5;
    static constexpr size_t kDefaultMaxReplyBytes = 32u << 20;  // 32 MB
    // The process-wide client (one libcurl multi, one I/O thread).
    static HttpClient& shared();

    // GET url?query (query appended with "?" or "&" when url has a query already; UTF-8
    // percent-encoded as query components).
    std::shared_ptr<HttpRequestHandle> get(const std::string& url, const Parameters& query, HttpSuccess ok,
                                           HttpFailure fail, HttpProgress progress = {});
    // A GET that changes something on the server: sent once, as every POST is (above).
    std::shared_ptr<HttpRequestHandle> getThatActs(const std::string& url, const Parameters& query,
                                                   HttpSuccess ok, HttpFailure fail);
    // POST with an application/x-www-form-urlencoded body (may be empty).
    std::shared_ptr<HttpRequestHandle> postForm(const std::string& url, const Parameters& form,
                                                HttpSuccess ok, HttpFailure fail);
    // POST multipart/form-data with text fields and file parts.
    std::shared_ptr<HttpRequestHandle> postMultipart(const std::string& url, const Parameters& fields,
                                                     const std::vector<FilePart>& files, HttpSuccess ok,
                                                     HttpFailure fail);

    // How long a request started from now on may go with nothing moving before it fails as timed out
    // (60 s unless set): it fails once that long has passed since it got its connection, or since its
    // last byte went out or came in (a byte of the reply's head as much as one of its body), whichever
    // is later; while it waits for a connection it is not cut. A transfer that keeps moving is never cut,
    // however long it takes (a large picture on a slow link). The seconds are the main loop's elapsed time:
    // setting the wall clock back or forward moves no timeout, and under a manual clock that stands
    // still (a test, the runner's script) a held reply never times out; only time passing does.
    void setTimeout(double seconds);
    double timeout() const;
    // The longest reply body taken, for requests started from now on (0: back to the default).
    void setMaxReplyBytes(size_t bytes);
    size_t maxReplyBytes() const;

    // While offline every request fails at once as an unreachable server does (the runner's
    // "offline"); reachability is the caller's to force as well.
    void setOffline(bool offline);

    // Whether the URL's host is one of the hosts the settings name (letter case ignored).
    static bool isAllowedHost(const std::string& url);

    // Told, on the main thread, of each request refused before it went out (or at a redirect):
    // its method, the URL and why ("offline", "host not in the settings" or
    // "redirect to another origin"). Empty: nobody is told.
    using RefusalObserver =
        std::function<void(const std::string& method, const std::string& url, const std::string& reason)>;
    void setRefusalObserver(RefusalObserver observer);

    // Requests started whose handlers have not run yet and were not cancelled.
    long inFlightCount() const;
    // Those requests, each as "METHOD address" (the address redacted as in the log), oldest first,
    // at most `most` of them: what a runner or a test names when their replies do not come.
    std::vector<std::string> inFlightRequests(size_t most = SIZE_MAX) const;
    // Requests waiting for a connection: their server already has its number of connections open
    // (Settings::maxConnectionsPerHost), each taken by a request not ended yet.
    long waitingForConnectionCount() const;
    // Cancelled requests whose connection is not closed yet: a server may still count them as
    // waiting for a reply until this is 0.
    long closingCount() const;
    // How many progress reports of transfers the client has looked at since the process started: work
    // that grows with the transfers that move, never with those that wait (a held reply), however
    // many. A test's bound on work rather than on time.
    static uint64_t progressLooks();
    // Cancels every request in flight: none of their handlers runs (what a killed process leaves
    // behind; the runner's relaunch). Main thread.
    void cancelAll();

    class Impl;

  private:
    HttpClient();
    ~HttpClient();
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
