#pragma once
// The unread dots of the messages screen, one per list (chats, notices, invitations, likes,
// follows). The screen that builds them holds them and sets them itself; the unread marks reach them
// through that screen (the root of the messages tab), never by looking up their view tags in a tree
// that also holds other screens' views.

#include <cstddef>

class MessageDots {
  public:
    virtual ~MessageDots() = default;
    // Shows or hides the dot of list `kind` (0 chats … 4 follows); nothing while the dots are not
    // built yet, or for a kind beyond them.
    virtual void setDotHidden(size_t kind, bool hidden) = 0;
};
