#pragma once
// HTML from outside (pages, article bodies) parsed by gumbo under limits, so that a hostile body can
// take neither the memory nor the time. Gumbo's defaults keep every parse error with a copy of the
// open-element stack, and some of its steps walk the whole stack once per tag; both grow without
// bound with nesting. So: no parse error is kept, the input is cut at maxInputBytes (at a character
// boundary), and start tags that would nest deeper than maxDepth are left out before parsing (their
// text stays). Whoever parses outside HTML goes through here.

#include <cstddef>
#include <string>
#include <string_view>

struct GumboInternalNode;
struct GumboInternalOutput;

namespace platform {

struct HtmlLimits {
    size_t maxInputBytes = 512 * 1024;
    size_t maxDepth = 128;
    // Parse errors gumbo keeps (each holds a copy of the open-element stack).
    int maxErrors = 0;
};

class HtmlDocument {
  public:
    explicit HtmlDocument(std::string_view html, const HtmlLimits& limits = {});
    ~HtmlDocument();
    HtmlDocument(const HtmlDocument&) = delete;
    HtmlDocument& operator=(const HtmlDocument&) = delete;

    // The document node; never null.
    const GumboInternalNode* root() const;
    // Whether the input was cut at maxInputBytes or tags were left out past maxDepth.
    bool truncated() const { return truncated_; }
    bool tooDeep() const { return tooDeep_; }

  private:
    // The flags come first: the bounded source is made (and sets them) as source_ is initialised.
    bool truncated_ = false;
    bool tooDeep_ = false;
    std::string source_;  // gumbo's nodes point into it
    GumboInternalOutput* output_ = nullptr;
};

// The input as parsed: cut at maxInputBytes, start tags past maxDepth left out. `cut` and `deep`
// report what was done. Exposed for tests.
std::string boundHtmlInput(std::string_view html, const HtmlLimits& limits, bool* cut = nullptr,
                           bool* deep = nullptr);

}  // namespace platform
