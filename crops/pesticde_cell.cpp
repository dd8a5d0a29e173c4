/*
 * Builds and fills a table row of four centred, wrapping labels. The constructor creates no
 * labels; awakeFromNib does, and the registered factory calls it right after creating the cell.
 * setPropertiesWithModel uses the labels unchecked, so it must come after that.
 */
#include "crops/pesticde_cell.h"

#include "platform/ui/screen.h"
#include "platform/ui/storyboard.h"

using namespace platform;

PesticdeCell::PesticdeCell() : TableViewCell(TableViewCellStyle::Default, "cellId") {}

void PesticdeCell::awakeFromNib() {
    // The list holds the addresses of the members, so the assignment fills the fields themselves
    // and not copies of null pointers.
    for (auto* label : {&cropName_, &controlObject_, &dosage_, &method_}) {
        *label = View::create<Label>();
        (*label)->setFont(Font::systemFont(13));
        (*label)->setNumberOfLines(0);
        (*label)->setTextAlignment(TextAlignment::Center);
        contentView()->addSubview(*label);
    }
}

void PesticdeCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    // One label stands for all four, since they are created in the same loop.
    if (!cropName_) return;
    // Four columns under the table's four titles, each a quarter of the screen wide.
    const double column = Screen::width() / 4, h = contentView()->height();
    // On a screen 320 wide a column is 80, and the labels start at 0, 80, 160 and 240.
    int i = 0;
    for (const auto& label : {cropName_, controlObject_, dosage_, method_})
        label->setFrame(Rect(column * i++, 0, column, h));
}

void PesticdeCell::setPropertiesWithModel(const QueryPesticdeResultDetailModel& model) {
    cropName_->setText(model.cropName);
    controlObject_->setText(model.controlObject);
    dosage_->setText(model.dosage);
    method_->setText(model.method);
}

void registerPesticdeCellNib() {
    Nib::registerView(PesticdeCell::kNibName, [] {
        auto cell = View::create<PesticdeCell>();
        cell->awakeFromNib();
        return cell;
    });
}
