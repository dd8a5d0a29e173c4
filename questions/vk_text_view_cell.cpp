#include "questions/vk_text_view_cell.h"

std::shared_ptr<VKTextViewCell> VKTextViewCell::create() {
    auto cell = std::make_shared<VKTextViewCell>();
    cell->awakeFromNib();
    return cell;
}

VKTextViewCell::VKTextViewCell() : VKQuestionListCell(kReuseIdentifier) {}

platform::Point VKTextViewCell::stampCenter() const {
    return {textL()->frame().midX(), timeLabel()->frame().midY() + 30};
}
