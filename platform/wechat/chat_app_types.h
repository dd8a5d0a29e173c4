#pragma once
// Requests the app sends to the chat app and the responses that come back through its callback URL.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace platform {

// Result codes of a response. A response may carry a number not listed here; it keeps it.
enum class ChatAppErrorCode : int {
    Success = 0,
    Common = -1,      // general error
    UserCancel = -2,  // cancelled by the user
    SentFail = -3,    // sending failed
    AuthDeny = -4,    // authorisation denied
    Unsupport = -5,   // not supported by the installed chat app
};

// A payment for an order the server prepared; every field comes from the server, which signs it.
struct ChatPayRequest {
    std::string partnerId;
    std::string prepayId;
    std::string nonceStr;
    int64_t timeStamp = 0;  // as the server sent it (seconds, or milliseconds)
    std::string package;
    std::string sign;
};

// A request for an authorisation code (the app asks for scope "snsapi_userinfo").
struct ChatAuthRequest {
    std::string scope;
    std::string state;
};

// Where a message goes.
enum class ChatScene { Session = 0, Timeline = 1, Favorite = 2 };

// A web page sent as a message: the chat app shows title, description and thumbnail and opens the page.
struct ChatWebPageMessage {
    std::string title;
    std::string description;
    std::string thumbData;  // JPEG bytes; empty when the message has no thumbnail
    std::string webpageUrl;
};

struct ChatSendMessageRequest {
    bool bText = false;  // text-only message; the app always sends a media message
    ChatWebPageMessage message;
    ChatScene scene = ChatScene::Session;
};

using ChatRequest = std::variant<ChatPayRequest, ChatAuthRequest, ChatSendMessageRequest>;

enum class ChatResponseKind { Pay, Auth, SendMessage };

struct ChatResponse {
    ChatResponseKind kind = ChatResponseKind::SendMessage;
    ChatAppErrorCode errCode = ChatAppErrorCode::Success;
    std::optional<std::string> errStr;
    // Authorisation responses only: the code to exchange on the server (none when refused) and the
    // state sent with the request.
    std::optional<std::string> code;
    std::optional<std::string> state;

    static ChatResponse pay(ChatAppErrorCode errCode) { return {ChatResponseKind::Pay, errCode, {}, {}, {}}; }
    static ChatResponse auth(ChatAppErrorCode errCode, std::optional<std::string> code,
                             std::optional<std::string> state = {}) {
        return {ChatResponseKind::Auth, errCode, {}, std::move(code), std::move(state)};
    }
    static ChatResponse sendMessage(ChatAppErrorCode errCode) {
        return {ChatResponseKind::SendMessage, errCode, {}, {}, {}};
    }
};

// Receives the responses handed over by ChatApp::handleOpenURL.
class ChatAppDelegate {
  public:
    virtual ~ChatAppDelegate() = default;
    virtual void onResp(const ChatResponse& response) = 0;
};

}  // namespace platform
