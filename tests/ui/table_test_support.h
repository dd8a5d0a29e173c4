/*
 * Feeds the table from nested vectors of strings and records what the table asks for and reports.
 * One object is both data source and delegate: a cell request picks an identifier, dequeues a cell
 * under it and puts the row's string in the cell's label, which then decides the height when rows
 * size themselves. The vectors are read afresh on each call, so a test changes them first and then
 * tells the table. Counters and log are public and run on until the test clears them or takes a
 * baseline.
 */
#pragma once
// Data sources and cells the table tests share: rows of text kept in plain vectors, a cell whose
// height follows its text, and a log of the delegate calls.

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/label.h"
#include "platform/ui/table_view.h"

namespace tabletest {

using namespace platform;

// A row's text in a label, 10 points of padding around it; self-sizing rows get the label's height.
class NoteCell : public TableViewCell {
  public:
    using TableViewCell::TableViewCell;
    std::string className() const override { return "NoteCell"; }
    std::shared_ptr<Label> body() {
        // Made on first use and kept, so a reused cell only swaps its text. Measuring and layout
        // can run before that and check for null.
        if (!body_) {
            body_ = std::make_shared<Label>();
            body_->setFont(Font::systemFont(10));
            // Zero lifts the line limit; without it long text would not wrap and each row would
            // measure one line.
            body_->setNumberOfLines(0);
            contentView()->addSubview(body_);
        }
        return body_;
    }
    Size sizeThatFits(Size size) const override {
        // Text wraps in the width left between the paddings: 35 characters of 10 points in a
        // 320-point cell take two lines of 12 in 300, so 24 + 20 = 44.
        double h = body_ ? body_->sizeThatFits(Size(size.width - 20, 0)).height : 0;
        return {size.width, h + 20};
    }
    void layoutSubviews() override {
        TableViewCell::layoutSubviews();
        // The insets must match those in sizeThatFits, or the text is laid out at a width other
        // than the one it was measured at.
        if (body_) body_->setFrame(Rect(10, 10, width() - 20, height() - 20));
    }
    void prepareForReuse() override {
        TableViewCell::prepareForReuse();
        ++reuses;
    }
    int reuses = 0;

  private:
    std::shared_ptr<Label> body_;
};

// Sections of text rows. Cells are NoteCells dequeued under "note" (or `identifierFor` when set).
class Rows : public TableViewDataSource, public TableViewDelegate {
  public:
    std::vector<std::vector<std::string>> sections;
    std::function<std::string(const IndexPath&)> identifierFor;
    std::vector<double> rowHeights;  // by row when not empty (section 0 … all alike)
    // A negative value means unset and falls back to the table's own height, which leaves 0 usable
    // as a real height.
    double headerHeight = -1, footerHeight = -1;
    bool editable = false;
    std::vector<std::shared_ptr<TableViewRowAction>> actions;
    std::vector<std::string> log;
    int cellRequests = 0;
    int heightRequests = 0;

    static std::vector<std::string> numbered(size_t n, const std::string& prefix = "row ") {
        std::vector<std::string> out;
        for (size_t i = 0; i < n; ++i) out.push_back(prefix + std::to_string(i));
        return out;
    }

    size_t numberOfSectionsInTableView(TableView&) override { return sections.size(); }
    size_t tableView_numberOfRowsInSection(TableView&, size_t s) override { return sections[s].size(); }
    std::shared_ptr<TableViewCell> tableView_cellForRowAtIndexPath(TableView& t,
                                                                   const IndexPath& p) override {
        ++cellRequests;
        std::string id = identifierFor ? identifierFor(p) : "note";
        auto cell = std::dynamic_pointer_cast<NoteCell>(t.dequeueReusableCellWithIdentifier(id, p));
        // Null covers both an identifier with nothing registered and a cell of another class; the
        // table then has to cope without a cell from here.
        if (!cell) return nullptr;
        cell->body()->setText(sections[p.section][p.row]);
        return cell;
    }
    bool tableView_canEditRowAtIndexPath(TableView&, const IndexPath&) override { return editable; }
    void tableView_commitEditingStyle_forRowAtIndexPath(TableView& t, TableViewCellEditingStyle style,
                                                        const IndexPath& p) override {
        // Logged before the erase, since afterwards the same path names the next row.
        log.push_back("commit " + text(p));
        if (style != TableViewCellEditingStyle::Delete) return;
        // The data shrinks before the table is told, because the table checks its new row count
        // against this source.
        sections[p.section].erase(sections[p.section].begin() + static_cast<long>(p.row));
        t.deleteRowsAtIndexPaths({p}, TableViewRowAnimation::Left);
    }

    double tableView_heightForRowAtIndexPath(TableView& t, const IndexPath& p) override {
        ++heightRequests;
        // Heights repeat down the section: with {40, 60}, row 2 is 40 again. When the list is
        // empty the table's rowHeight passes through, the automatic dimension included.
        return rowHeights.empty() ? t.rowHeight() : rowHeights[p.row % rowHeights.size()];
    }
    double tableView_heightForHeaderInSection(TableView& t, size_t s) override {
        return headerHeight >= 0 ? headerHeight : t.sectionHeaderHeight();
    }
    double tableView_heightForFooterInSection(TableView& t, size_t s) override {
        return footerHeight >= 0 ? footerHeight : t.sectionFooterHeight();
    }
    std::shared_ptr<View> tableView_viewForHeaderInSection(TableView&, size_t s) override {
        auto label = std::make_shared<Label>();
        label->setText("section " + std::to_string(s));
        return label;
    }
    void tableView_didSelectRowAtIndexPath(TableView&, const IndexPath& p) override {
        log.push_back("select " + text(p));
    }
    void tableView_didDeselectRowAtIndexPath(TableView&, const IndexPath& p) override {
        log.push_back("deselect " + text(p));
    }
    void tableView_willDisplayCell_forRowAtIndexPath(TableView&, const std::shared_ptr<TableViewCell>&,
                                                     const IndexPath& p) override {
        ++displays;
    }
    std::vector<std::shared_ptr<TableViewRowAction>> tableView_editActionsForRowAtIndexPath(
        TableView&, const IndexPath&) override {
        return actions;
    }
    void scrollViewDidScroll(ScrollView&) override { ++scrolls; }

    std::string text(const IndexPath& p) const {
        // A path outside the data gives a placeholder instead of reading past a vector.
        return p.section < sections.size() && p.row < sections[p.section].size() ? sections[p.section][p.row]
                                                                                 : "?";
    }
    int displays = 0;
    int scrolls = 0;
};

// The cells the table holds as subviews, top to bottom.
inline std::vector<std::shared_ptr<NoteCell>> cellSubviews(TableView& table) {
    std::vector<std::shared_ptr<NoteCell>> out;
    for (auto& v : table.subviews())
        if (auto c = std::dynamic_pointer_cast<NoteCell>(v)) out.push_back(c);
    // Subview order need not follow position once cells are reused, so they are sorted by their y.
    std::sort(out.begin(), out.end(), [](auto& a, auto& b) { return a->y() < b->y(); });
    return out;
}

}  // namespace tabletest
