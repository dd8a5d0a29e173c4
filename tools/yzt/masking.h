#pragma once
// Keeps the login key and secrets out of what the runner prints. A parameter named as the login key
// prints as "<key>"; passwords, trade passwords and verification codes print as "<secret>". Each
// value masked so is remembered, and every later line that carries it (a script a page evaluated, a
// URL the app opened, a line the app logged) shows the mark instead.

#include <map>
#include <optional>
#include <string>

namespace yzt {

class Masker {
  public:
    // "<key>" or "<secret>" for a parameter of that name (letter case ignored); nullopt for others.
    static std::optional<std::string> markFor(const std::string& name);

    // What to print for a parameter: its mark (remembering the value), or the value with every
    // remembered secret in it marked.
    std::string parameter(const std::string& name, const std::string& value);
    // A URL with its query parameters masked by name and remembered secrets marked.
    std::string url(const std::string& url);
    // Any text with remembered secrets marked.
    std::string text(const std::string& text) const;
    // Remembers a secret value (values shorter than 3 bytes are not remembered: they would mark
    // ordinary numbers everywhere).
    void remember(const std::string& value, const std::string& mark);

  private:
    std::map<std::string, std::string> secrets_;  // value → mark
};

}  // namespace yzt
