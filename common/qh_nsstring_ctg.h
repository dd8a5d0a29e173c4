#pragma once
// NSString(QHNSStringCtg): emptiness tests, removal of marked spans and URL escaping.

#include <optional>
#include <string>

struct NSStringQHNSStringCtg {
    // False for an absent text and for one that is empty once every space (U+0020) is removed.
    static bool isNotEmptyCtg(const std::optional<std::string>& text);
    // True unless the text is empty (spaces count).
    static bool isNotEmptyWithSpace(const std::string& text);
    static std::string stringByDeleteSignForm_andRightSign(const std::string& text, const std::string& left,
                                                           const std::string& right);
    // While the first right mark follows the first left mark, the span from the left mark through the
    // first character of the right mark becomes `replacement`.
    static std::string stringByReplacingSignForm_andRightSign_andReplacingStr(const std::string& text,
                                                                              const std::string& left,
                                                                              const std::string& right,
                                                                              const std::string& replacement);
    // Percent-escaped UTF-8 with "!*'();:@&=+$,/?%#[]" escaped too.
    static std::string QHURLEncodedString(const std::string& text);
    // The text as a URL: what may not stand in a URL as written escaped (UTF-8), the rest, an address
    // that is one already included, unchanged.
    static std::string qh_url(const std::string& text);
};
