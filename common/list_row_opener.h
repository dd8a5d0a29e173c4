#pragma once
// A screen that opens a row of its list as a tap on that row does. A cell's own buttons find it up
// the cell's responder chain (the ask-expert tab is one; the article rows it shows call it).

#include <cstdint>

class ListRowOpener {
  public:
    virtual ~ListRowOpener() = default;
    virtual void didSelectedRowWith(int64_t row) = 0;
};
