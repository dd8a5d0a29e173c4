#include "service/chat_app_requests.h"

#include "platform/foundation/digest.h"
#include "platform/foundation/main_thread.h"
#include "platform/wechat/chat_app.h"

namespace chatrequests {
namespace {

// 128 random bits: a page or app that opens the callback URL cannot guess them.
constexpr size_t kStateBytes = 16;

struct Waiting {
    std::optional<std::string> authState;
    bool payment = false;
};

Waiting& waiting() {
    static Waiting w;
    return w;
}

}  // namespace

bool sendAuthRequest() {
    platform::assertMainThread(__PRETTY_FUNCTION__);
    platform::ChatAuthRequest request;
    request.scope = "snsapi_userinfo";
    request.state = platform::randomHex(kStateBytes);
    waiting().authState.reset();
    if (!platform::ChatApp::send(request)) return false;
    waiting().authState = request.state;
    return true;
}

bool takeAuthResult(const std::optional<std::string>& state) {
    platform::assertMainThread(__PRETTY_FUNCTION__);
    auto& expected = waiting().authState;
    if (!expected || !state || *state != *expected) return false;
    expected.reset();
    return true;
}

void paymentHandedOver() {
    platform::assertMainThread(__PRETTY_FUNCTION__);
    waiting().payment = true;
}

bool takePayResult() {
    platform::assertMainThread(__PRETTY_FUNCTION__);
    if (!waiting().payment) return false;
    waiting().payment = false;
    return true;
}

void endWaits() {
    platform::assertMainThread(__PRETTY_FUNCTION__);
    waiting() = Waiting();
}

void forgetForTesting() {
    waiting() = Waiting();
}

}  // namespace chatrequests
