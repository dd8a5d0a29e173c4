#pragma once
// What a data file's reply takes from the request it answers, so that the bundled replies answer
// for what was asked: an order for the amount and receiver asked, a wallet of the account signed in.
// A JSON string that is exactly "{{account}}" becomes the account the request's login key (`key`)
// names; one that is exactly "{{request.NAME}}" becomes the request's parameter NAME (the query
// first, then the form fields). Each becomes a JSON string, or null when there is none.
//
// The account a login key names: the `UID` of the sign-in reply (login or registration) that handed
// the key out as its `datas`, whoever set that reply (a data file, a test, a script); the bundled
// keys "sample-login-key-<id>" name <id> without one.

#include <functional>
#include <map>
#include <optional>
#include <string>

namespace sampleserver {

class SignIns {
  public:
    // A reply `body` was chosen for a request to `route` with `action`: a sign-in reply's key is
    // learned with its account.
    void replied(const std::string& route, const std::string& action, const std::string& body);
    std::optional<std::string> accountOf(const std::optional<std::string>& key) const;

  private:
    std::map<std::string, std::string> accounts_;
};

// `body` with its placeholders filled; `param` gives a request parameter's first value.
std::string withRequestValues(std::string body,
                              const std::function<std::optional<std::string>(const std::string&)>& param,
                              const std::optional<std::string>& account);

}  // namespace sampleserver
