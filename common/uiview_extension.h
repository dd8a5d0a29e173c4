#pragma once
// UIView(Extension): the frame accessors of code-built layouts. The platform view carries x, y,
// width, height, size, origin and the centre with their setters; this adds the alignments and the
// creation of a subview into a member.

#include <memory>

#include "platform/ui/table_view_cell.h"
#include "platform/ui/view.h"

struct UIViewExtension {
    // x becomes (the superview's width − the view's width) / 2; nothing without a superview.
    static void alignHorizontal(platform::View& v);
    // y becomes (the superview's height − the view's height) / 2.
    static void alignVertical(platform::View& v);

    // A new T, added to the receiver (to its content view when it is a table cell) and stored in
    // `property`.
    template <class T>
    static std::shared_ptr<T> addSubview_propertyName(platform::View& receiver,
                                                      std::shared_ptr<T>& property) {
        property = platform::View::create<T>();
        if (auto* cell = dynamic_cast<platform::TableViewCell*>(&receiver))
            cell->contentView()->addSubview(property);
        else
            receiver.addSubview(property);
        return property;
    }
};
