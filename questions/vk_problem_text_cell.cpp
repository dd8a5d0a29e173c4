/*
 * Creates the text cell and centres its stamp 30 points above the question text's centre.
 */
#include "questions/vk_problem_text_cell.h"

std::shared_ptr<VKProblemTextCell> VKProblemTextCell::create() {
    return platform::View::fromNib<VKProblemTextCell>();
}

platform::Point VKProblemTextCell::stampCenter() const {
    const platform::Point c = text()->center();
    return platform::Point(c.x, c.y - 30);
}
