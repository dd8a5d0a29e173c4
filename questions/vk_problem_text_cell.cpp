#include "questions/vk_problem_text_cell.h"

std::shared_ptr<VKProblemTextCell> VKProblemTextCell::create() {
    auto cell = std::make_shared<VKProblemTextCell>();
    cell->awakeFromNib();
    return cell;
}

platform::Point VKProblemTextCell::stampCenter() const {
    const platform::Point c = text()->center();
    return platform::Point(c.x, c.y - 30);
}
