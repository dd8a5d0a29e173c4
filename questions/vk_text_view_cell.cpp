/*
 * Builds the question row from its nib and centres the stamp across the text, so its labels need
 * frames first.
 */
#include "questions/vk_text_view_cell.h"

std::shared_ptr<VKTextViewCell> VKTextViewCell::create() {
    return platform::View::fromNib<VKTextViewCell>();
}

VKTextViewCell::VKTextViewCell() : VKQuestionListCell(kReuseIdentifier) {}

platform::Point VKTextViewCell::stampCenter() const {
    return {textL()->frame().midX(), timeLabel()->frame().midY() + 30};
}
