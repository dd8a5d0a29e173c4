/*
 * Builds constraint records from plain values and turns a change of the constant into a layout
 * request. Both views are held weakly, so a constraint does not keep them alive.
 */
#include "platform/ui/layout_constraint.h"

namespace platform {

std::shared_ptr<LayoutConstraint> LayoutConstraint::create(const std::shared_ptr<View>& first,
                                                           LayoutAttribute firstAttribute,
                                                           LayoutRelation relation,
                                                           const std::shared_ptr<View>& second,
                                                           LayoutAttribute secondAttribute, double multiplier,
                                                           double constant, std::string identifier) {
    auto c = std::make_shared<LayoutConstraint>();
    c->first_ = first;
    c->second_ = second;
    c->firstAttribute_ = firstAttribute;
    c->secondAttribute_ = secondAttribute;
    c->relation_ = relation;
    c->multiplier_ = multiplier;
    c->constant_ = constant;
    c->identifier_ = std::move(identifier);
    return c;
}

// The value is stored even when the first view is gone. The superview is marked because it places
// the view; a view without one is marked itself.
void LayoutConstraint::setConstant(double constant) {
    constant_ = constant;
    if (auto first = first_.lock()) {
        auto owner = first->superview();
        (owner ? owner : first)->setNeedsLayout();
    }
}

}  // namespace platform
