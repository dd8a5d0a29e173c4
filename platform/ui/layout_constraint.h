#pragma once
// A layout constraint as a named value: which edges of which views it relates, and a constant the
// code may change. There is no solver: the owning view's layout code reads the constants (a change
// of the constant asks the owner for a new layout).
//
//   auto bottom = LayoutConstraint::create(body, LayoutAttribute::Bottom, LayoutRelation::Equal, root,
//                                          LayoutAttribute::Bottom, 1, -50, "textViewToButtomDistance");
//   root->addConstraint(bottom);
//   bottom->setConstant(-50 - keyboardHeight);

#include <memory>
#include <string>

#include "platform/ui/view.h"

namespace platform {

enum class LayoutAttribute {
    NotAnAttribute,
    Left,
    Right,
    Top,
    Bottom,
    Leading,
    Trailing,
    Width,
    Height,
    CenterX,
    CenterY
};
enum class LayoutRelation { LessThanOrEqual, Equal, GreaterThanOrEqual };

class LayoutConstraint {
  public:
    static std::shared_ptr<LayoutConstraint> create(const std::shared_ptr<View>& first,
                                                    LayoutAttribute firstAttribute, LayoutRelation relation,
                                                    const std::shared_ptr<View>& second,
                                                    LayoutAttribute secondAttribute, double multiplier,
                                                    double constant, std::string identifier = {});

    LayoutAttribute firstAttribute() const { return firstAttribute_; }
    LayoutAttribute secondAttribute() const { return secondAttribute_; }
    LayoutRelation relation() const { return relation_; }
    double multiplier() const { return multiplier_; }
    double constant() const { return constant_; }
    // Also marks the first item's superview (or the item itself) for layout.
    void setConstant(double constant);
    double priority() const { return priority_; }
    const std::string& identifier() const { return identifier_; }

  private:
    std::weak_ptr<View> first_, second_;
    LayoutAttribute firstAttribute_ = LayoutAttribute::NotAnAttribute;
    LayoutAttribute secondAttribute_ = LayoutAttribute::NotAnAttribute;
    LayoutRelation relation_ = LayoutRelation::Equal;
    double multiplier_ = 1;
    double constant_ = 0;
    double priority_ = 1000;
    bool active_ = true;
    std::string identifier_;
};

}  // namespace platform
