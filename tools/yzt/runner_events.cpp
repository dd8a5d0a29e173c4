// What the app did that no screen shows, printed as event lines after each command.

#include <ostream>
#include <variant>

#include "platform/foundation/json.h"
#include "platform/image/image.h"
#include "platform/net/http_client.h"
#include "platform/net/url.h"
#include "platform/ui/application.h"
#include "platform/ui/progress_overlay.h"
#include "platform/ui/window.h"
#include "platform/web/web_view.h"
#include "platform/wechat/chat_app.h"
#include "tools/sample-server/sample_server.h"
#include "tools/yzt/command_line.h"
#include "tools/yzt/runner.h"

namespace yzt {

using namespace platform;

namespace {

// Longest value an event line shows whole (article bodies and pictures go as form fields).
constexpr size_t kLongestValue = 120;

std::string shortened(const std::string& value) {
    if (value.size() <= kLongestValue) return value;
    size_t cut = kLongestValue;
    // Not inside a UTF-8 character.
    while (cut > 0 && (static_cast<unsigned char>(value[cut]) & 0xC0) == 0x80) --cut;
    return value.substr(0, cut) + "…(" + std::to_string(value.size()) + " bytes)";
}

std::string sceneName(ChatScene scene) {
    switch (scene) {
        case ChatScene::Session:
            return "session";
        case ChatScene::Timeline:
            return "timeline";
        case ChatScene::Favorite:
            return "favorite";
    }
    return "?";
}

// The request as one line; every value goes through the masker.
std::string describeChat(const ChatRequest& request, Masker& masker) {
    if (auto* pay = std::get_if<ChatPayRequest>(&request))
        return "pay partnerId=" + pay->partnerId + " prepayId=" + masker.text(pay->prepayId) +
               " package=" + pay->package;
    if (auto* auth = std::get_if<ChatAuthRequest>(&request)) {
        // A fresh random value each time: a script names it "<state>" (see Runner::cmdOpen).
        masker.remember(auth->state, "<state>");
        return "auth scope=" + auth->scope + " state=" + masker.text(auth->state);
    }
    const auto& send = std::get<ChatSendMessageRequest>(request);
    return "share scene=" + sceneName(send.scene) + " title=" + masker.text(send.message.title) +
           " url=" + masker.url(send.message.webpageUrl);
}

// The text an overlay shows: its label and details text.
std::string overlayText(const ProgressOverlay& overlay) {
    std::string out = overlay.labelText();
    if (!overlay.detailsLabelText().empty()) out += (out.empty() ? "" : " ") + overlay.detailsLabelText();
    return out;
}

// Overlays that show, in the visible part of the tree.
void collectOverlays(const std::shared_ptr<View>& view, std::vector<std::shared_ptr<ProgressOverlay>>& out) {
    if (view->isHidden() || view->alpha() <= 0.01) return;
    if (auto overlay = std::dynamic_pointer_cast<ProgressOverlay>(view)) {
        if (overlay->isShowing()) out.push_back(overlay);
        return;
    }
    for (auto& sub : std::vector<std::shared_ptr<View>>(view->subviews())) collectOverlays(sub, out);
}

}  // namespace

void Runner::startObserving() {
    HttpClient::shared().setRefusalObserver(
        [this](const std::string& method, const std::string& address, const std::string& reason) {
            event("http: refused " + method + " " + masker_.url(address) + " (" + reason + ")");
        });
    // A script for the page shown is a "web:" event; one for a frame inside the page says which.
    WebView::setScriptObserver([this](const WebView&, const std::string& script, const FrameInfo& frame) {
        if (frame.isMainFrame)
            event("web: " + shortened(masker_.text(script)));
        else
            event("frame: " + masker_.url(frame.request.url) + " " + shortened(masker_.text(script)));
    });
    chatSeen_ = ChatApp::sentRequests().size();
    urlsSeen_ = Application::shared().openedURLs().size();
    badgeSeen_ = Application::shared().applicationIconBadgeNumber();
}

void Runner::stopObserving() {
    HttpClient::shared().setRefusalObserver(nullptr);
    WebView::setScriptObserver(nullptr);
}

void Runner::event(const std::string& line) {
    heard_.push_back(line);
}

void Runner::watchOverlays() {
    std::vector<std::shared_ptr<ProgressOverlay>> shown;
    for (const auto& window : Application::shared().windows())
        if (window) collectOverlays(window, shown);
    decltype(overlays_) now;
    for (const auto& overlay : shown) {
        const std::string text = overlayText(*overlay);
        bool known = false;
        for (const auto& [view, seen] : overlays_)
            if (view.lock().get() == overlay.get() && seen == text) known = true;
        if (!known && !text.empty()) event("toast: " + masker_.text(text));
        now.emplace_back(overlay, text);
    }
    overlays_ = std::move(now);
}

std::string Runner::requestLine(const sampleserver::RecordedRequest& r) {
    std::string line = "http: " + r.method + " " + r.path;
    if (!r.action.empty()) line += " action=" + r.action;
    for (const auto* list : {&r.query, &r.form})
        for (const auto& [name, value] : *list) {
            if (name != "action") line += " " + name + "=" + shortened(masker_.parameter(name, value));
            lastFields_[name] = value;
        }
    // A picture's upright size follows its name: what the server got, as it would show it.
    for (const auto& file : r.files) {
        line += " " + file.name + "=@" + file.fileName;
        if (ImagePtr picture = Image::decode(file.bytes))
            line += "(" + std::to_string(picture->pixelWidth()) + "x" +
                    std::to_string(picture->pixelHeight()) + ")";
    }
    return line;
}

size_t Runner::requestsKept() const {
    return server_ ? server_->requestCount() : 0;
}

void Runner::takeRequests() {
    if (!server_) return;
    for (const auto& request : server_->takeRequests()) {
        std::string line = requestLine(request);
        if (request.heldIndex) {
            heldLines_[*request.heldIndex] = line;
            line += " (held " + std::to_string(*request.heldIndex) + ")";
        }
        requestEvents_.push_back(std::move(line));
    }
    // A held request released, or whose client left, is not named by `release TEXT` any more: only
    // those that changed are looked at, however many are held.
    for (const size_t ended : server_->takeHeldEnded()) heldLines_.erase(ended);
}

// `expect-field NAME[.KEY] bytes N` / `expect-field NAME[.KEY] ends TEXT`: the field NAME of the last
// request that carried one (with .KEY, that member of the field read as a JSON object), whole.
void Runner::cmdExpectField(const std::string& arg) {
    const auto words = splitWords(arg);
    if (!words || words->size() != 3 || ((*words)[1] != "bytes" && (*words)[1] != "ends"))
        return fail("expect-field needs NAME[.KEY] bytes N, or NAME[.KEY] ends TEXT");
    const std::string& what = (*words)[0];
    const std::string& how = (*words)[1];
    const std::string& expected = (*words)[2];
    // What the command before it started has come in by now.
    reportEvents();
    const size_t dot = what.find('.');
    const std::string name = what.substr(0, dot);
    const auto field = lastFields_.find(name);
    if (field == lastFields_.end()) return fail("no request carried a field " + name);
    std::string value = field->second;
    if (dot != std::string::npos) {
        const std::string key = what.substr(dot + 1);
        const std::optional<Json> json = parseJson(value);
        const Json* member = json ? platform::member(*json, key) : nullptr;
        if (!member || !member->is_string()) return fail("the field " + name + " holds no text " + key);
        value = member->get<std::string>();
    }
    if (how == "bytes") {
        if (std::to_string(value.size()) != expected)
            return fail(what + " holds " + std::to_string(value.size()) + " bytes, not " + expected);
    } else if (value.size() < expected.size() ||
               value.compare(value.size() - expected.size(), expected.size(), expected) != 0) {
        // Masked whole, then its end: a part of a secret is not printed either.
        const std::string shown =
            dot == std::string::npos ? masker_.parameter(name, value) : masker_.text(value);
        size_t from = shown.size() - std::min<size_t>(shown.size(), 60);
        while (from > 0 && (static_cast<unsigned char>(shown[from]) & 0xC0) == 0x80) --from;
        return fail(what + " does not end in \"" + expected + "\": it ends in \"" + shown.substr(from) +
                    "\"");
    }
    say(what + " holds " + std::to_string(value.size()) + " bytes" +
        (how == "ends" ? ", ending in \"" + expected + "\"" : ""));
}

void Runner::reportRefusals() {
    if (!server_) return;
    const sampleserver::Refusals refused = server_->takeRefusals();
    if (refused.total() == 0) return;
    std::string causes;
    auto cause = [&causes](size_t count, const std::string& why) {
        if (count == 0) return;
        causes += (causes.empty() ? "" : ", ") + std::to_string(count) + " " + why;
    };
    cause(refused.noDescriptor, "with no descriptor left in the process");
    cause(refused.overBound,
          "over its bound of " + std::to_string(refused.bound) + " connections open at once");
    cause(refused.notTaken, "its serving threads could not take (out of memory)");
    fail("the sample API server turned away " + std::to_string(refused.total()) +
         " connection(s): " + causes);
}

void Runner::reportEvents() {
    // Requests first: they teach the masker the secrets that later lines may carry.
    takeRequests();
    reportRefusals();
    std::vector<std::string> lines = std::move(requestEvents_);
    requestEvents_.clear();
    for (const auto& line : heard_) lines.push_back(masker_.text(line));
    heard_.clear();

    const auto& chats = ChatApp::sentRequests();
    if (chats.size() < chatSeen_) chatSeen_ = 0;
    for (size_t i = chatSeen_; i < chats.size(); ++i)
        lines.push_back("chat: " + describeChat(chats[i], masker_));
    chatSeen_ = chats.size();

    const auto& urls = Application::shared().openedURLs();
    if (urls.size() < urlsSeen_) urlsSeen_ = 0;
    for (size_t i = urlsSeen_; i < urls.size(); ++i) lines.push_back("url: " + masker_.url(urls[i]));
    urlsSeen_ = urls.size();

    const long badge = Application::shared().applicationIconBadgeNumber();
    if (badge != badgeSeen_) lines.push_back("badge: " + std::to_string(badge));
    badgeSeen_ = badge;

    if (!lines.empty()) ++batch_;
    for (auto& line : lines) {
        out_ << line << std::endl;
        recent_.push_back({std::move(line), batch_});
    }
}

}  // namespace yzt
