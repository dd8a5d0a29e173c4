/*
 * Supplies factories for the question list's views by two routes: nib names go through static Nib
 * calls, reuse identifiers into the one table passed in, so a further table needs its own
 * registration.
 */
#include "questions/question_list_cells.h"

#include "platform/ui/storyboard.h"
#include "platform/ui/table_view.h"
#include "questions/vk_expert_view_cell.h"
#include "questions/vk_image_view_cell.h"
#include "questions/vk_manager_view.h"
#include "questions/vk_text_view_cell.h"
#include "questions/vk_three_image_view_view_cell.h"
#include "questions/vk_two_image_view_view_cell.h"

void registerQuestionListNibs() {
    platform::Nib::registerView(VKManagerView::kNibName, [] {
        auto strip = platform::View::create<VKManagerView>();
        // The factory makes this call itself, once create has returned the strip and before
        // whoever asked for it gets it.
        strip->awakeFromNib();
        return strip;
    });
    platform::Nib::registerView(VKExpertViewCell::kNibName, [] { return VKExpertViewCell::create(); });
}

void registerQuestionListCells(platform::TableView& table) {
    table.registerCell(VKTextViewCell::kReuseIdentifier, [] { return VKTextViewCell::create(); });
    table.registerCell(VKImageViewCell::kReuseIdentifier, [] { return VKImageViewCell::create(); });
    table.registerCell(VKTwoImageViewViewCell::kReuseIdentifier,
                       [] { return VKTwoImageViewViewCell::create(); });
    table.registerCell(VKThreeImageViewViewCell::kReuseIdentifier,
                       [] { return VKThreeImageViewViewCell::create(); });
    // The expert cell is registered both ways: here for a table, and by nib name in
    // registerQuestionListNibs.
    table.registerCell(VKExpertViewCell::kReuseIdentifier, [] { return VKExpertViewCell::create(); });
}
