#pragma once
// The main screen: its size in points (320×568, 375×667, 414×736 or any other) and its scale.
// Set the size before the first window is made; windows created later cover it.

#include "platform/ui/geometry.h"

namespace platform {

class Screen {
  public:
    static Size size();
    static void setSize(Size size);
    static Rect bounds() { return {Point{}, size()}; }
    static double width() { return size().width; }
    static double height() { return size().height; }
    static double scale();
    static void setScale(double scale);
};

}  // namespace platform
