// A table view of 1,000 self-sizing rows on a 375 × 667 screen, each cell with two labels of Chinese
// text (a bold title of up to two lines and a body of any length with 5-point line spacing): the table
// is made, laid out, and scrolled from top to bottom 200 points at a time, so that every row comes on
// screen, gets a (reused) cell filled by the data source, and is measured through the cell's
// sizeThatFits. items_per_second is cells per second. Text is measured with Pango; the second run
// uses the fixed-metric measurer, which shows what the table itself costs.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/run_loop.h"
#include "platform/ui/label.h"
#include "platform/ui/table_view.h"
#include "platform/ui/text/fixed_metric_measurer.h"
#include "platform/ui/text/pango_measurer.h"

namespace {

using namespace platform;

constexpr int kRows = 1000;
constexpr double kWidth = 375, kHeight = 667;
constexpr double kScrollStep = 200;

const char* const kPhrases[] = {
    "苹果树叶子发黄", "边缘有褐色斑点",     "请问是什么病害",     "应该怎么防治",     "用了多菌灵效果不好",
    "最近雨水比较多", "大棚里湿度很高",     "黄瓜霜霉病初期症状", "建议喷施代森锰锌", "间隔七天喷一次",
    "注意通风降湿",   "葡萄果实开裂怎么办", "水稻稻瘟病防治方法", "番茄叶片卷曲发紫", "可能是缺磷引起的",
};
constexpr int kPhraseCount = sizeof kPhrases / sizeof kPhrases[0];

// Deterministic texts of varied length.
std::string makeText(int seed, int minPhrases, int spread) {
    std::string text;
    const int count = minPhrases + (seed * 7 + 3) % spread;
    for (int i = 0; i < count; ++i) {
        text += kPhrases[(seed * 11 + i * 4) % kPhraseCount];
        text += i + 1 < count ? "，" : "。";
    }
    return text;
}

class QuestionCell : public TableViewCell {
  public:
    void build() {
        title_ = std::make_shared<Label>();
        title_->setFont(Font::boldSystemFont(16));
        title_->setNumberOfLines(2);
        body_ = std::make_shared<Label>();
        body_->setFont(Font::systemFont(14));
        body_->setNumberOfLines(0);
        contentView()->addSubview(title_);
        contentView()->addSubview(body_);
    }
    void fill(const std::string& title, const AttributedString& body) {
        title_->setText(title);
        body_->setAttributedText(body);
    }
    Size sizeThatFits(Size size) const override {
        const double w = size.width - 30;
        return {size.width, 10 + title_->sizeThatFits(Size(w, 0)).height + 8 +
                                body_->sizeThatFits(Size(w, 0)).height + 10};
    }
    void layoutSubviews() override {
        TableViewCell::layoutSubviews();
        const double w = width() - 30;
        const double th = title_->sizeThatFits(Size(w, 0)).height;
        title_->setFrame(Rect(15, 10, w, th));
        body_->setFrame(Rect(15, 18 + th, w, height() - 28 - th));
    }

  private:
    std::shared_ptr<Label> title_, body_;
};

class Questions : public TableViewDataSource {
  public:
    Questions() {
        TextAttributes bodyAttrs;
        bodyAttrs.font = Font::systemFont(14);
        bodyAttrs.paragraphStyle = ParagraphStyle{5, TextAlignment::Natural, LineBreakMode::WordWrapping};
        for (int i = 0; i < kRows; ++i) {
            titles.push_back(makeText(i, 2, 4));
            bodies.emplace_back(makeText(i + 1, 4, 17), bodyAttrs);
        }
    }
    size_t tableView_numberOfRowsInSection(TableView&, size_t) override { return titles.size(); }
    std::shared_ptr<TableViewCell> tableView_cellForRowAtIndexPath(TableView& t,
                                                                   const IndexPath& p) override {
        auto cell =
            std::static_pointer_cast<QuestionCell>(t.dequeueReusableCellWithIdentifier("question", p));
        cell->fill(titles[p.row], bodies[p.row]);
        return cell;
    }
    std::vector<std::string> titles;
    std::vector<AttributedString> bodies;
};

void scrollThrough(benchmark::State& state, std::shared_ptr<TextMeasurer> measurer) {
    ScopedTextMeasurer scoped(std::move(measurer));
    auto& loop = RunLoop::main();
    loop.adoptCurrentThread();
    auto data = std::make_shared<Questions>();
    TextMeasurer::shared().boundingSize(data->titles[0], Font::boldSystemFont(16));  // font set-up, once
    double contentHeight = 0;
    size_t cellsMade = 0;
    for (auto _ : state) {
        auto table = View::create<TableView>(Rect(0, 0, kWidth, kHeight));
        table->registerCell("question", [] {
            auto cell = std::make_shared<QuestionCell>();
            cell->build();
            return cell;
        });
        table->setRowHeight(kTableViewAutomaticDimension);
        table->setEstimatedRowHeight(200);
        table->setDataSource(data);
        table->layoutIfNeeded();
        for (double y = 0; y < table->contentSize().height - kHeight; y += kScrollStep) {
            table->setContentOffset(Point(0, y));
            loop.runUntilIdle();  // the layout passes the labels asked for
        }
        table->scrollToRowAtIndexPath(IndexPath{0, kRows - 1}, TableViewScrollPosition::Bottom, false);
        loop.runUntilIdle();
        contentHeight = table->contentSize().height;
        cellsMade = table->createdCellCount();
        benchmark::DoNotOptimize(contentHeight);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
    state.counters["content_height"] = contentHeight;
    state.counters["cells_made"] = static_cast<double>(cellsMade);
}

void BM_TableSelfSizingScrollThroughPango(benchmark::State& state) {
    scrollThrough(state, std::make_shared<PangoMeasurer>());
}
BENCHMARK(BM_TableSelfSizingScrollThroughPango)->Unit(benchmark::kMillisecond);

void BM_TableSelfSizingScrollThroughFixedMetric(benchmark::State& state) {
    scrollThrough(state, std::make_shared<FixedMetricMeasurer>());
}
BENCHMARK(BM_TableSelfSizingScrollThroughFixedMetric)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
