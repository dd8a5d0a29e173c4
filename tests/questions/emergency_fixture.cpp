/*
 * Puts the ask-expert tab on a launched screen for each test and clears the process-wide state it
 * touched afterwards. A test first inserts rows into the base fixture's `context_`, writes them
 * with save(), then calls showTab(), which builds the tab and its two containers and runs the UI
 * until idle. The helpers that read the screen go through `tab_` and `nav_`, so shownQuestionIDs()
 * and top() need showTab() first.
 */
#include "tests/questions/emergency_fixture.h"

#include "common/app_links.h"
#include "platform/ui/storyboard.h"
#include "questions/questions_scenes.h"

using namespace platform;

namespace {
// A scene the tab opens that belongs to another screen: a plain controller with its identifier.
void registerStandIn(const std::string& identifier) {
    // The storyboard runs this factory when the tab opens the scene, so tests recognise the opened
    // screen by its storyboard identifier, not by its class.
    Storyboard::registerScene("Emergency", identifier,
                              [] { return ViewControllerBase::create<ViewControllerBase>(); });
}
}  // namespace

void EmergencyTest::SetUp() {
    AppScreenTest::SetUp();
    registerQuestionsScenes();
    for (const char* scene : {"answers", "articleInfo", "circle", "BringMoney", "changeCropCircle", "newArt"})
        registerStandIn(scene);
    // Tests start offline as the tab sees it; one that needs the online path calls
    // setReachable(true) itself.
    setReachable(false);
}

void EmergencyTest::TearDown() {
    tab_.reset();
    nav_.reset();
    tabs_.reset();
    // The forced status lives in a shared object, so without this reset it would carry over into
    // the next test.
    Reachability::shared().forceStatus(Reachability::Status::Unknown);
    AppLinks::setTabBarSource(nullptr);
    AppScreenTest::TearDown();
}

void EmergencyTest::setReachable(bool reachable) {
    Reachability::shared().forceStatus(reachable ? Reachability::Status::Reachable
                                                 : Reachability::Status::NotReachable);
}

std::shared_ptr<EmergencyVC> EmergencyTest::showTab(Size screen) {
    tab_ = std::dynamic_pointer_cast<EmergencyVC>(
        Storyboard::named("Emergency")->instantiateViewControllerWithIdentifier("emergency"));
    nav_ = ViewControllerBase::create<NavigationController>(tab_);
    tabs_ = ViewControllerBase::create<TabBarController>();
    // The tab sits at index 1 behind a blank controller, which is why index 1 is selected before
    // launch.
    tabs_->setViewControllers({ViewControllerBase::create<ViewControllerBase>(), nav_});
    tabs_->setSelectedIndex(1);
    launch(tabs_, screen);
    ui().runUntilIdle();
    return tab_;
}

// The returned row is live: a test may still change it, and it is written to the store only by the
// next save().
std::shared_ptr<ListModel> EmergencyTest::insertQuestion(const std::string& id, const std::string& time,
                                                         const std::string& pinned, const std::string& kind) {
    auto row = context_->insertNewObject<ListModel>();
    row->setQuestionID(id);
    row->setTimeText1(time);
    row->setContenKey1(pinned);
    row->setType1(kind);
    row->setCropID(std::string("4"));
    row->setText1("问题" + id);
    row->setName1(std::string("种植户"));
    return row;
}

std::shared_ptr<ArticleModel> EmergencyTest::insertArticle(const std::string& id, const std::string& time,
                                                           const std::string& kind) {
    auto row = context_->insertNewObject<ArticleModel>();
    row->setArticleID(id);
    row->setTimeText(time);
    row->setType(kind);
    row->setTextTitle("文章" + id);
    return row;
}

std::shared_ptr<CropModel> EmergencyTest::insertCrop(int index) {
    auto crop = context_->insertNewObject<CropModel>();
    crop->setCropID(std::to_string(100 + index));
    crop->setName("作物" + std::to_string(index));
    // Zero-padded so that text order is number order; the newest (highest) first.
    char date[32];
    // Index 0 gives 2026-01-31 and index 13 gives 2026-01-18, so `index` must stay within 0 to 30
    // for a real January date.
    std::snprintf(date, sizeof date, "2026-01-%02dT08:00:00", 31 - index);
    crop->setUpdateDate(std::string(date));
    crop->setImageUrlStr(baseUrl() + "/static/crop.png");
    return crop;
}

void EmergencyTest::save() {
    // A failed ASSERT leaves only this helper; the calling test is marked failed but runs on.
    ASSERT_TRUE(context_->save());
}

std::vector<std::string> EmergencyTest::shownQuestionIDs() const {
    std::vector<std::string> ids;
    if (!tab_->fetchedResultsController()) return ids;
    // A row without a question ID is listed by its type, or as an empty string when it has
    // neither.
    for (const auto& row : objectsAs<ListModel>(tab_->fetchedResultsController()->fetchedObjects()))
        ids.push_back(row->questionID().value_or(row->type1().value_or("")));
    return ids;
}

bool EmergencyTest::showsText(const std::string& text) {
    return ui().exists(platform::testing::Query::text(text));
}

size_t EmergencyTest::requestsTo(const std::string& path, const std::string& action) const {
    return const_cast<EmergencyTest*>(this)->server().requestsTo(path, action).size();
}

std::shared_ptr<ViewControllerBase> EmergencyTest::top() const {
    return nav_->viewControllers().empty() ? nullptr : nav_->viewControllers().back();
}
