#pragma once
// The title a browser shows for an HTML page: the text of the document's first <title> element, with
// character references decoded and runs of white space collapsed to one space, trimmed. A page
// without one has the empty title. Markup that only looks like a title (inside a comment, a script
// or an attribute) does not count. The page is read under the limits of html/html_document.h, so a
// title past the first 512 kB is not seen.

#include <string>
#include <string_view>

namespace platform {

std::string pageTitleOfHTML(std::string_view html);

}  // namespace platform
