#pragma once
// UIView(QHUIViewCtg): edge and centre accessors, clearing a view, and the five-star rating row.
// The frame accessors x, y, width, height, size and origin are the platform view's own.

#include "platform/image/image.h"
#include "platform/ui/view.h"

struct UIViewQHUIViewCtg {
    static double left(const platform::View& v) { return v.frame().minX(); }
    static double top(const platform::View& v) { return v.frame().minY(); }
    static double right(const platform::View& v) { return v.frame().maxX(); }
    static double bottom(const platform::View& v) { return v.frame().maxY(); }
    static void setLeft(platform::View& v, double left) { v.setX(left); }
    static void setTop(platform::View& v, double top) { v.setY(top); }
    // Moves the view so that its right (bottom) edge lies at the value; the size stays.
    static void setRight(platform::View& v, double right) { v.setX(right - v.width()); }
    static void setBottom(platform::View& v, double bottom) { v.setY(bottom - v.height()); }
    static double centerX(const platform::View& v) { return v.centerX(); }
    static double centerY(const platform::View& v) { return v.centerY(); }
    static void setCenterX(platform::View& v, double x) { v.setCenterX(x); }
    static void setCenterY(platform::View& v, double y) { v.setCenterY(y); }

    static void removeAllSubviews(platform::View& v);
    static void removeAllGestureRecognizers(platform::View& v);
    // Five 16-point stars 3 points apart, vertically centred: full below the score's whole part, half
    // where the rest is at least 0.5, empty after. Scores above 5 are halved until they are not.
    static void setAsStarView(platform::View& v, float score);
    // The view's bounds drawn at scale 1, through JPEG at `quality` (0.75 when not above 0) and back.
    static platform::ImagePtr screenshotWithQuality(platform::View& v, double quality);
};
