/*
 * Takes article rows from the store to cells on screen, so that a test can check what a list cell
 * shows. A test writes rows with storeRow(), with article() supplying default fields, then
 * showRows() launches the host, and cellAt() scrolls to a row and returns its cell. The host reads
 * the store once, when its view loads, so rows stored after showRows() do not appear. PostedNotes
 * works on its own and collects notifications while a test acts.
 */
#pragma once
// Fixture of the article list cell tests: the app's real store file behind the shared RequestManager,
// the bundled sample data on the loopback server, and a table that shows the stored ArticleModel rows
// by their kind, filled and tagged through the registration the ask-expert tab uses.

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "articles/article_list_cells.h"
#include "platform/foundation/index_path.h"
#include "platform/foundation/notification_center.h"
#include "platform/store/fetch_request.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"
#include "service/store_entities.h"
#include "tests/app/app_screen_fixture.h"

// The article list reduced to its table: stored rows in `articleID` order, each cell dequeued by its
// kind, filled and tagged with its row plus 200 through the registration the tab uses.
class ArticleTableHost : public platform::ViewControllerBase,
                         public platform::TableViewDataSource,
                         public platform::TableViewDelegate {
  public:
    explicit ArticleTableHost(std::shared_ptr<platform::ManagedObjectContext> c) : context(std::move(c)) {}
    std::string className() const override { return "ArticleTableHost"; }
    void viewDidLoad() override {
        table = platform::View::create<platform::TableView>(view()->bounds());
        table->setEstimatedRowHeight(200);
        // The cell kinds must be registered before the reload at the end, since the host dequeues
        // its cells by identifier.
        registerArticleListCells(*table);
        // shared_from_this() needs an owning shared_ptr, so this wiring cannot move into the
        // constructor. The data source and the delegate are separate bases of the host, hence the
        // dynamic casts.
        table->setDataSource(std::dynamic_pointer_cast<platform::TableViewDataSource>(shared_from_this()));
        table->setDelegate(std::dynamic_pointer_cast<platform::TableViewDelegate>(shared_from_this()));
        view()->addSubview(table);
        platform::FetchRequest request("ArticleModel");
        request.sortDescriptors = {{"articleID", true}};
        if (auto found = context->executeFetchRequest(request))
            for (const auto& object : *found) rows.push_back(std::dynamic_pointer_cast<ArticleModel>(object));
        table->reloadData();
    }
    size_t tableView_numberOfRowsInSection(platform::TableView&, size_t) override { return rows.size(); }
    std::shared_ptr<platform::TableViewCell> tableView_cellForRowAtIndexPath(
        platform::TableView& t, const platform::IndexPath& p) override {
        const auto& row = rows.at(p.row);
        auto cell = t.dequeueReusableCellWithIdentifier(row->type().value_or(""), p);
        // EXPECT, because ASSERT returns without a value and does not compile in a function that
        // returns a cell. A failed fill is recorded and the cell is still handed to the table.
        EXPECT_TRUE(fillArticleListCell(cell, row, static_cast<long>(p.row) + 200));
        return cell;
    }
    double tableView_heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override {
        return platform::kTableViewAutomaticDimension;
    }

    std::shared_ptr<platform::ManagedObjectContext> context;
    std::shared_ptr<platform::TableView> table;
    std::vector<std::shared_ptr<ArticleModel>> rows;
};

using Fields = std::map<std::string, std::string>;

inline Fields article(const std::string& kind, const Fields& changes = {}) {
    Fields row = {{"type", kind},
                  {"personID", "10002"},
                  {"name", "王秀兰"},
                  {"icon", ""},
                  {"identities", "0"},
                  {"attribute", "种植"},
                  {"adress", "山东 寿光"},
                  {"timeText", "2016-05-12T09:42:18"},
                  {"textTitle", "番茄晚疫病的防治"},
                  {"textArticle", "连阴天后三天内必须用药"},
                  {"replayCount", "12"},
                  {"readCount", "340"},
                  {"likeNames", ""},
                  {"isConcemed", "0"},
                  {"isAnswer", "0"},
                  {"isZanCai", "0"},
                  {"frompersonID", "0"},
                  {"photoStr", ""}};
    // A given field replaces its default and a new one is added: article("artimage", {{"isZanCai",
    // "1"}}) differs from the plain row only in that mark.
    for (const auto& [k, v] : changes) row[k] = v;
    return row;
}

class ArticleListCellsTest : public AppScreenTest {
  protected:
    void SetUp() override {
        AppScreenTest::SetUp();
        useBundledData();
    }
    void storeRow(int order, const Fields& fields) {
        auto row = context_->insertNewObject<ArticleModel>();
        char id[16];
        std::snprintf(id, sizeof id, "%04d", order);
        // The id is zero-padded because ids are text and the host sorts by them: "0002" comes
        // before "0010", while "2" would come after "10".
        row->setArticleID(std::string(id));
        for (const auto& [name, value] : fields) row->setValue_forKey(value, name);
        // A failed save ends only this helper; the test that called it runs on.
        ASSERT_TRUE(context_->save());
    }
    void showRows(double width = 375) {
        host_ = platform::ViewControllerBase::create<ArticleTableHost>(context_);
        launch(host_, {width, 667});
    }
    template <class T>
    std::shared_ptr<T> cellAt(size_t row) {
        // Scrolling first gives a row below the screen its cell. A cell of another type is
        // reported and comes back as null, so a caller must check the result before using it.
        auto cell = ui().scrollToRow(host_->table, platform::indexPathForRow(row, 0));
        auto typed = std::dynamic_pointer_cast<T>(cell);
        EXPECT_TRUE(typed) << "row " << row << " shows a " << (cell ? cell->className() : "null");
        return typed;
    }
    std::string photo(const std::string& name) const { return url("static/upload/news/" + name); }

    std::shared_ptr<ArticleTableHost> host_;
};

// Records every posting of the names it watches, user info as texts.
class PostedNotes {
  public:
    // The callbacks capture `this`, so the object must stay at one address: a copy's own list
    // would not receive later postings.
    explicit PostedNotes(std::initializer_list<std::string> names) {
        for (const auto& name : names)
            tokens_.push_back(platform::NotificationCenter::defaultCenter().addObserver(
                name, [this](const platform::Notification& n) {
                    Post post{n.name, {}};
                    for (const auto& [key, value] : n.userInfo) post.userInfo[key] = value.text();
                    all.push_back(std::move(post));
                }));
    }
    struct Post {
        std::string name;
        std::map<std::string, std::string> userInfo;
    };
    std::vector<Post> all;
    // Gives copies in posting order, or an empty list if the name was not posted, so later
    // postings do not change a result already taken.
    std::vector<Post> named(const std::string& name) const {
        std::vector<Post> out;
        for (const auto& p : all)
            if (p.name == name) out.push_back(p);
        return out;
    }

  private:
    // Members are destroyed in reverse order of declaration, so the tokens go before `all`, the
    // list the callbacks write to.
    std::vector<platform::ObserverToken> tokens_;
};
