/*
 * Parses a page with Gumbo, finds its first HTML title element, joins that element's text and
 * tidies the white space.
 */
#include "platform/web/page_title.h"

#include <gumbo.h>

#include "platform/html/html_document.h"

namespace platform {
namespace {

// Searches depth first, parents before children, so the match is the first in document order.
// Returning null at a non-HTML element skips its whole subtree.
const GumboNode* findTitle(const GumboNode* node) {
    if (node->type != GUMBO_NODE_ELEMENT && node->type != GUMBO_NODE_DOCUMENT) return nullptr;
    if (node->type == GUMBO_NODE_ELEMENT) {
        // An <svg><title> is a tooltip, not the document's title.
        if (node->v.element.tag_namespace != GUMBO_NAMESPACE_HTML) return nullptr;
        if (node->v.element.tag == GUMBO_TAG_TITLE) return node;
    }
    // Gumbo keeps node data in a union, so the children must be read from the member that matches
    // the node's type.
    const GumboVector& children =
        node->type == GUMBO_NODE_DOCUMENT ? node->v.document.children : node->v.element.children;
    for (unsigned i = 0; i < children.length; ++i)
        if (const GumboNode* found = findTitle(static_cast<const GumboNode*>(children.data[i]))) return found;
    return nullptr;
}

bool isHtmlSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

}  // namespace

std::string pageTitleOfHTML(std::string_view html) {
    const HtmlDocument document(html);
    std::string raw;
    if (const GumboNode* title = findTitle(document.root())) {
        const GumboVector& children = title->v.element.children;
        for (unsigned i = 0; i < children.length; ++i) {
            auto* child = static_cast<const GumboNode*>(children.data[i]);
            if (child->type == GUMBO_NODE_TEXT || child->type == GUMBO_NODE_WHITESPACE)
                raw += child->v.text.text;
        }
    }

    std::string title;
    bool pendingSpace = false;
    for (char c : raw) {
        if (isHtmlSpace(c)) {
            // A space is only noted here and written before the next visible character, which
            // drops leading and trailing runs: " a \n b " gives "a b".
            pendingSpace = !title.empty();
            continue;
        }
        if (pendingSpace) title += ' ';
        pendingSpace = false;
        title += c;
    }
    return title;
}

}  // namespace platform
