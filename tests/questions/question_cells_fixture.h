#pragma once
// Fixture of the question list cell tests: the app's real store file behind the shared
// RequestManager, the bundled sample data on the loopback server, and a screen whose table shows the
// stored ListModel rows by their kind, as the list screens do.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/index_path.h"
#include "platform/foundation/notification_center.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"
#include "service/store_entities.h"
#include "tests/app/app_screen_fixture.h"

// A list screen reduced to its table: rows in stored order, each cell dequeued by `type1`, tagged
// with its row and filled.
class QuestionTableHost : public platform::ViewControllerBase,
                          public platform::TableViewDataSource,
                          public platform::TableViewDelegate {
  public:
    explicit QuestionTableHost(std::shared_ptr<platform::ManagedObjectContext> context);
    std::string className() const override { return "QuestionTableHost"; }
    void viewDidLoad() override;
    // Fetches the rows again (stored order: the `timeText1` the fixture wrote) and reloads.
    void reload();

    size_t tableView_numberOfRowsInSection(platform::TableView&, size_t) override { return rows.size(); }
    std::shared_ptr<platform::TableViewCell> tableView_cellForRowAtIndexPath(
        platform::TableView& table, const platform::IndexPath& p) override;
    double tableView_heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override {
        return platform::kTableViewAutomaticDimension;
    }

    std::shared_ptr<platform::ManagedObjectContext> context;
    std::shared_ptr<platform::TableView> table;
    std::vector<std::shared_ptr<ListModel>> rows;
};

// Records every posting of the names it watches, the text values of the user info (an object value
// such as the sending view is left out).
class Posted {
  public:
    explicit Posted(std::initializer_list<std::string> names);
    struct Post {
        std::string name;
        std::map<std::string, std::string> userInfo;
    };
    std::vector<Post> all;
    std::vector<Post> named(const std::string& name) const;

  private:
    std::vector<platform::ObserverToken> tokens_;
};

class QuestionCellsTest : public AppScreenTest {
  protected:
    void SetUp() override;

    // A stored question row; `order` places it (lower first in the table).
    std::shared_ptr<ListModel> storeRow(int order, const std::map<std::string, std::string>& fields);
    // Shows the stored rows at the screen width.
    std::shared_ptr<QuestionTableHost> showRows(double width = 375);
    template <class T>
    std::shared_ptr<T> cellAt(size_t row) {
        auto cell = ui().scrollToRow(host_->table, platform::indexPathForRow(row, 0));
        auto typed = std::dynamic_pointer_cast<T>(cell);
        EXPECT_TRUE(typed) << "row " << row << " shows a " << (cell ? cell->className() : "null");
        return typed;
    }
    // A stored photo's address, as the writer keeps it.
    std::string photo(const std::string& name) const { return url("static/upload/bbs/" + name); }
    std::shared_ptr<ListModel> fetchRow(const std::string& questionID);
    void signIn(bool moderator);

    std::shared_ptr<QuestionTableHost> host_;
};
