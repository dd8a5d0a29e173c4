#pragma once
// The requests the app has handed to the chat app and still waits a result for. The chat app's
// callback URL can be opened by any app or link on the phone, so a result counts only when it
// answers a request this app made and still waits for, and only once:
//   - an authorisation request carries a fresh random `state`, which its result must bring back;
//   - a payment result counts only while a payment the app handed to the chat app is under way.
// Main thread only.

#include <optional>
#include <string>

namespace chatrequests {

// Sends the chat app an authorisation request (scope "snsapi_userinfo") with a fresh random state
// and waits for its result; a request sent earlier is no longer waited for. False when the chat app
// did not take the request (nothing waits then).
bool sendAuthRequest();
// Whether an authorisation result bringing back `state` answers the request waited for. True once:
// the wait ends. A result with another state, or none, leaves the wait as it is.
bool takeAuthResult(const std::optional<std::string>& state);

// A pay request went to the chat app: its result is waited for.
void paymentHandedOver();
// Whether a payment result is waited for. True once per payment handed over: the wait ends.
bool takePayResult();

// The sign-in the waits were made under has ended: nothing waits any more, so that no result
// acts for a later sign-in (an authorisation binding its wallet, a cancel of the old order).
void endWaits();

// Nothing waits any more (tests start so).
void forgetForTesting();

}  // namespace chatrequests
