#pragma once
// HTTP client on libcurl. Requests may start on any thread; replies reach their handlers on the main
// run loop as raw bytes. A status outside 200-299 or a transport error goes to the failure handler.
// Nothing here logs a URL, a body or a login key.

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

// Error domain of failures: code is the HTTP status (status errors) or -1 (transport errors).
inline constexpr const char* kHttpErrorDomain = "HTTPClientErrorDomain";

class HttpRequestHandle {
  public:
    virtual ~HttpRequestHandle() = default;
    // After cancel() neither handler runs.
    virtual void cancel() = 0;
};

class HttpClient {
  public:
    // The process-wide client (one libcurl multi, one I/O thread).
    static HttpClient& shared();

    // GET url?query (query appended with "?" or "&" when url has a query already; UTF-8
    // percent-encoded as query components).
    std::shared_ptr<HttpRequestHandle> get(const std::string& url, const Parameters& query, HttpSuccess ok,
                                           HttpFailure fail);
    // POST with an application/x-www-form-urlencoded body (may be empty).
    std::shared_ptr<HttpRequestHandle> postForm(const std::string& url, const Parameters& form,
                                                HttpSuccess ok, HttpFailure fail);
    // POST multipart/form-data with text fields and file parts.
    std::shared_ptr<HttpRequestHandle> postMultipart(const std::string& url, const Parameters& fields,
                                                     const std::vector<FilePart>& files, HttpSuccess ok,
                                                     HttpFailure fail);

    void setTimeout(double seconds);
    double timeout() const;

    class Impl;

  private:
    HttpClient();
    ~HttpClient();
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
