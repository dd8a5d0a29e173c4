/*
 * Keeps the screen's size and scale in function-local statics, 375×667 points at scale 2 until
 * set; the setters store values without notifying anything.
 */
#include "platform/ui/screen.h"

namespace platform {

namespace {
Size& screenSize() {
    static Size size{375, 667};
    return size;
}
double& screenScale() {
    static double scale = 2;
    return scale;
}
}  // namespace

Size Screen::size() {
    return screenSize();
}
void Screen::setSize(Size size) {
    screenSize() = size;
}
double Screen::scale() {
    return screenScale();
}
void Screen::setScale(double scale) {
    screenScale() = scale;
}

}  // namespace platform
