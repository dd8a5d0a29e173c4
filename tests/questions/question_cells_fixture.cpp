/*
 * Gives the question cell tests a table screen, a notification recorder and helpers that write and
 * read stored question rows. A test stores rows in the managed object context, then shows the
 * host, which fetches them sorted by `otherKey2` and picks each cell by the row's `type1`. The
 * host keeps the fetched list between fetches, so a row stored while the screen is up appears
 * after the next reload().
 */
#include "tests/questions/question_cells_fixture.h"

#include "platform/store/fetch_request.h"
#include "platform/ui/storyboard.h"
#include "questions/question_list_cells.h"
#include "questions/vk_expert_view_cell.h"
#include "questions/vk_question_list_cell.h"

using platform::IndexPath;
using platform::TableView;
using platform::TableViewCell;

QuestionTableHost::QuestionTableHost(std::shared_ptr<platform::ManagedObjectContext> c)
    : context(std::move(c)) {}

void QuestionTableHost::viewDidLoad() {
    table = platform::View::create<TableView>(view()->bounds());
    table->setEstimatedRowHeight(200);
    // The cell identifiers must be known before reload() makes the table ask for cells by `type1`.
    registerQuestionListCells(*table);
    // shared_from_this() needs an owning shared_ptr, so the table is wired up here and not in the
    // constructor.
    table->setDataSource(std::dynamic_pointer_cast<TableViewDataSource>(shared_from_this()));
    table->setDelegate(std::dynamic_pointer_cast<TableViewDelegate>(shared_from_this()));
    view()->addSubview(table);
    reload();
}

void QuestionTableHost::reload() {
    platform::FetchRequest request("ListModel");
    // `otherKey2` holds text, so the order is by characters; storeRow() pads its numbers for that.
    request.sortDescriptors = {{"otherKey2", true}};
    rows.clear();
    // A failed fetch leaves the cleared list, and the table then shows no rows.
    if (auto found = context->executeFetchRequest(request))
        for (const auto& object : *found) rows.push_back(std::dynamic_pointer_cast<ListModel>(object));
    table->reloadData();
}

std::shared_ptr<TableViewCell> QuestionTableHost::tableView_cellForRowAtIndexPath(TableView& t,
                                                                                  const IndexPath& p) {
    const auto& row = rows.at(p.row);
    auto cell = t.dequeueReusableCellWithIdentifier(row->type1().value_or(""), p);
    // Either kind of cell gets its row number as tag before it is filled; a cell of another class
    // is returned as dequeued.
    if (auto question = std::dynamic_pointer_cast<VKQuestionListCell>(cell)) {
        question->setSelfTag(static_cast<long>(p.row));
        question->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
        question->setCellInfoWithModel(row);
    } else if (auto expert = std::dynamic_pointer_cast<VKExpertViewCell>(cell)) {
        expert->setSelfTag(static_cast<long>(p.row));
        expert->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
        expert->setCellInfoWithModel(row);
    }
    return cell;
}

Posted::Posted(std::initializer_list<std::string> names) {
    // The handlers write into this object through `this`, so it has to stay at one address while
    // it watches.
    for (const auto& name : names)
        tokens_.push_back(platform::NotificationCenter::defaultCenter().addObserver(
            name, [this](const platform::Notification& n) {
                Post post{n.name, {}};
                for (const auto& [key, value] : n.userInfo)
                    if (!value.isObject()) post.userInfo[key] = value.text();
                all.push_back(std::move(post));
            }));
}

// Copies the matching posts in the order they came; a name that was not posted gives an empty
// list.
std::vector<Posted::Post> Posted::named(const std::string& name) const {
    std::vector<Post> out;
    for (const auto& p : all)
        if (p.name == name) out.push_back(p);
    return out;
}

void QuestionCellsTest::SetUp() {
    AppScreenTest::SetUp();
    useBundledData();
    registerQuestionListNibs();
}

std::shared_ptr<ListModel> QuestionCellsTest::storeRow(int order,
                                                       const std::map<std::string, std::string>& fields) {
    auto row = context_->insertNewObject<ListModel>();
    char key[16];
    // Order 7 becomes "0007" and sorts before "0012"; unpadded, "12" would come before "7". This
    // holds for 0 to 9999.
    std::snprintf(key, sizeof key, "%04d", order);
    row->setOtherKey2(key);
    // Applied after the order key, so an `otherKey2` among the fields replaces it.
    for (const auto& [name, value] : fields) row->setValue_forKey(value, name);
    EXPECT_TRUE(context_->save());
    return row;
}

std::shared_ptr<QuestionTableHost> QuestionCellsTest::showRows(double width) {
    // Kept for cellAt(), which scrolls this host's table, so showRows() has to run first.
    host_ = platform::ViewControllerBase::create<QuestionTableHost>(context_);
    launch(host_, {width, 667});
    return host_;
}

std::shared_ptr<ListModel> QuestionCellsTest::fetchRow(const std::string& questionID) {
    platform::FetchRequest request("ListModel");
    request.predicate = platform::Predicate::where("questionID", questionID);
    auto found = context_->executeFetchRequest(request);
    // A failed fetch and a question without a row both give null.
    if (!found || found->empty()) return nullptr;
    return std::dynamic_pointer_cast<ListModel>(found->front());
}

void QuestionCellsTest::signIn(bool moderator) {
    manager().setUid("k-501");
    // A plain user has just the uid; a moderator also gets the manager mark and each right in the
    // list below, all as "1".
    if (!moderator) return;
    auto user = User::shareUserInfo();
    user->setDoctorManager("1");
    for (auto set : {&User::setInvitationTop, &User::setInvitationRemove, &User::setMove,
                     &User::setInvitationDelete, &User::setInvitationGag})
        ((*user).*set)("1");
}
