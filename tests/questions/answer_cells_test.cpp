// The answer cell on a table of answer rows: the fill and the markup of the answer text, the
// keyword taps, the copy and collect menu of the text, the votes, the red packet, the deletion of
// the user's own answer and the moderator's panel, against the sample server and a real store.

#include "questions/answer_cells.h"

#include <gtest/gtest.h>
#include <time.h>

#include <algorithm>

#include "common/acts_under_way.h"
#include "common/notification_names.h"
#include "platform/foundation/date_format.h"
#include "platform/foundation/json.h"
#include "platform/foundation/text.h"
#include "platform/image/image.h"
#include "platform/ui/alert_controller.h"
#include "platform/ui/application.h"
#include "platform/ui/busy.h"
#include "platform/ui/menu_controller.h"
#include "platform/ui/text/markup.h"
#include "platform/ui/window.h"
#include "questions/markup_label.h"
#include "questions/vk_problem_answer_cell.h"
#include "questions/vk_question_answer_manager_view.h"
#include "service/answer_model.h"
#include "service/wns_utils.h"
#include "tests/questions/question_cells_fixture.h"

using platform::Json;
using platform::testing::Query;

namespace {

// A reply whose connection closes after its head, before the body it promised.
sampleserver::Reply cutAfterHead(std::string body) {
    sampleserver::Reply reply;
    reply.body = std::move(body);
    reply.hangUp = true;
    return reply;
}

// The question screen's answer list reduced to its table: each row in a "problem" cell tagged with
// its row plus 1000.
class AnswerTableHost : public platform::ViewControllerBase,
                        public platform::TableViewDataSource,
                        public platform::TableViewDelegate {
  public:
    // rows stays public so that a test can fill a cell again from the very record the table shows.
    explicit AnswerTableHost(std::vector<std::shared_ptr<AnswerModel>> answers) : rows(std::move(answers)) {}
    std::string className() const override { return "AnswerTableHost"; }
    void viewDidLoad() override {
        table = platform::View::create<platform::TableView>(view()->bounds());
        table->setEstimatedRowHeight(200);
        // The cells are registered and the data source is set before reloadData(), because the
        // reload asks for rows and each row dequeues its cell by identifier.
        registerAnswerCells(*table);
        // shared_from_this() needs an owner, so this host has to be made through
        // ViewControllerBase::create and not on the stack.
        table->setDataSource(std::dynamic_pointer_cast<TableViewDataSource>(shared_from_this()));
        table->setDelegate(std::dynamic_pointer_cast<TableViewDelegate>(shared_from_this()));
        view()->addSubview(table);
        table->reloadData();
    }
    size_t tableView_numberOfRowsInSection(platform::TableView&, size_t) override { return rows.size(); }
    std::shared_ptr<platform::TableViewCell> tableView_cellForRowAtIndexPath(
        platform::TableView& t, const platform::IndexPath& p) override {
        // The static cast relies on the identifier being registered for this cell class alone; a
        // cell of another class would not be noticed here.
        auto cell = std::static_pointer_cast<VKProblemAnswerCell>(
            t.dequeueReusableCellWithIdentifier(VKProblemAnswerCell::kReuseIdentifier, p));
        cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
        cell->setCellInfoWithAnsWerModel(rows.at(p.row));
        // The tag is how a row is named outside the cell: row 3 gets 1003, its red packet button
        // 1103, and a delete notification carries "1003" as its row.
        cell->setSelfTag(static_cast<long>(p.row) + 1000);
        return cell;
    }
    double tableView_heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override {
        // The height comes from the content of the cell, so a long answer grows its row; the 200
        // set above is only the estimate.
        return platform::kTableViewAutomaticDimension;
    }

    std::shared_ptr<platform::TableView> table;
    std::vector<std::shared_ptr<AnswerModel>> rows;
};

// An answer as the server sends it, with changes.
std::shared_ptr<AnswerModel> answer(const std::string& id, const std::string& contents,
                                    Json changes = Json::object()) {
    // The defaults are another person's answer with 3 votes for, 1 against, no vote of the user
    // and no keywords. The id must be a number in text form, since std::stoi throws on anything
    // else.
    Json element = {{"ID", std::stoi(id)},
                    {"Province", "山东省"},
                    {"City", "潍坊市"},
                    {"CreateTime", "2016-05-12T09:20:55"},
                    {"contents", contents},
                    {"ToUserID", "0"},
                    {"zan", 3},
                    {"cai", 1},
                    {"iszancai", "0"},
                    {"keyword", Json::array()},
                    {"user",
                     {{"ID", 20001},
                      {"NickName", "张卫东"},
                      {"HeadImage", "upload/head/expert-zhang.jpg"},
                      {"IsConcemed", "0"},
                      {"IsRecommended", 0},
                      {"ForbiddenFlag", 0},
                      {"identities", "2"},
                      {"identitiesName", "植保专家"}}}};
    // Changes inside "user" are merged key by key, so a test can set IsConcemed alone and keep the
    // name and the picture. Any other key replaces its whole value, and a key not listed above is
    // added.
    for (auto it = changes.begin(); it != changes.end(); ++it) {
        if (it.key() == "user")
            for (auto u = it.value().begin(); u != it.value().end(); ++u)
                element["user"][u.key()] = u.value();
        else
            element[it.key()] = it.value();
    }
    // The record comes out of the real reply parser, so odd JSON types in the changes go through
    // the same conversion as a server reply.
    return AnswerModel::answerFromReply(element);
}

// The value stays JSON, so a test can send it as a number or as text.
Json keyword(const std::string& text, const Json& value, const std::string& type) {
    return {{"keyword", text}, {"keyvalue", value}, {"type", type}};
}

const platform::Color kGreen = WnsUtils::colorWithHexString("46bc62");

// The texts of the runs that carry `pick`.
template <class Pick>
std::vector<std::string> runsWhere(const platform::AttributedString& text, Pick pick) {
    // One entry for each run, in text order, so a name marked twice appears twice. Comparing the
    // whole list catches missing marks as well as extra ones.
    std::vector<std::string> out;
    for (const auto& run : text.runs())
        if (pick(run.attributes)) out.push_back(text.substring(run.range).string());
    return out;
}

bool isGreen(const platform::TextAttributes& a) {
    return a.foregroundColor == kGreen;
}
bool isUnderlined(const platform::TextAttributes& a) {
    return a.underline == platform::UnderlineStyle::Single;
}
bool isTappable(const platform::TextAttributes& a) {
    return a.tapAction.has_value();
}

// The text includes the character that stands for the icon, which is why expected titles begin
// with kIcon. A button without an attributed title gives an empty string.
std::string titleOf(const platform::Button& button) {
    const auto title = button.attributedTitleForState(platform::ControlStateNormal);
    return title ? title->string() : std::string();
}

std::string imageOfTitle(const platform::Button& button) {
    const auto title = button.attributedTitleForState(platform::ControlStateNormal);
    if (!title) return {};
    // The icon is the first character of the title, so its attachment is read at index 0. With no
    // attachment there, the name comes back empty.
    const auto attachment = title->attributesAt(0).attachment;
    return attachment ? attachment->imageName : std::string();
}

const std::string kIcon = platform::AttributedString::kAttachmentCharacter;

}  // namespace

// Shows answers in an AnswerTableHost and acts on them with real touches. showQuestion() stores a
// question and makes it the current one, showAnswers() launches a new table, and answerCell()
// scrolls to a row and returns its cell. A test that needs a question calls showQuestion() before
// showAnswers(), so that the rows are shown for that question.
class AnswerCellsTest : public QuestionCellsTest {
  protected:
    void SetUp() override {
        QuestionCellsTest::SetUp();
        registerAnswerCellNibs();
    }

    std::shared_ptr<AnswerTableHost> showAnswers(std::vector<std::shared_ptr<AnswerModel>> answers,
                                                 double width = 375) {
        // Each call makes a new host, and answers_ follows it, so answerCell() then reads the new
        // table. A cell pointer kept from before belongs to the old one.
        answers_ = platform::ViewControllerBase::create<AnswerTableHost>(std::move(answers));
        launch(answers_, {width, 667});
        return answers_;
    }
    // Scrolling first makes sure that the row has a cell and can be tapped. A failure is recorded
    // without ending the test, so the pointer may be null afterwards.
    std::shared_ptr<VKProblemAnswerCell> answerCell(size_t row) {
        auto cell = std::dynamic_pointer_cast<VKProblemAnswerCell>(
            ui().scrollToRow(answers_->table, platform::indexPathForRow(row, 0)));
        EXPECT_TRUE(cell) << "row " << row;
        return cell;
    }
    // The question whose answers are shown, stored with its answer count.
    void showQuestion(const std::string& questionID, const std::string& replayCount) {
        // The count goes into the store as text; the deletion tests read it back through
        // fetchRow() to see whether it was lowered.
        auto row =
            storeRow(0, {{"questionID", questionID}, {"type1", "text"}, {"replayCount1", replayCount}});
        manager().setModel(row);
    }
    void signInAsReplyManager() {
        // The right to manage replies is set on the user after the sign-in. The panel button needs
        // both.
        signIn(false);
        User::shareUserInfo()->setRePlyManager("1");
    }
    // A finger on the label over character `index`, on its right half when `end`.
    void tapText(const std::shared_ptr<MarkupLabel>& label, size_t index, bool end) {
        // The layout has no rectangle for a character that is not shown. The failed assertion then
        // leaves the helper without any touch.
        const auto box = label->textLayout().characterRect(index);
        ASSERT_TRUE(box) << "character " << index << " is not shown";
        // One point inside the left or right edge: near the left edge the caret falls before the
        // character, near the right edge after it. Character 10 tapped with end set therefore
        // reports index 11.
        const platform::Point local(end ? box->maxX() - 1 : box->minX() + 1, box->midY());
        const platform::Point at = label->convertPointTo(local, nullptr);
        ui().window()->touchDown(at);
        ui().window()->touchUp(at);
        ui().runUntilIdle();
    }
    void longPress(const std::shared_ptr<platform::View>& view) {
        const platform::Point at = ui().visibleRect(*view).center();
        ui().window()->touchDown(at);
        // The finger stays down for one second of the test clock, long enough for the long press
        // to be recognised, and is lifted only then.
        ui().advance(1);
        ui().window()->touchUp(at);
        ui().runUntilIdle();
    }

    // Waits until the request reached the server and its reply was handled.
    void waitForReply(const std::string& path, const std::string& action, size_t count = 1) {
        // Both conditions are needed. Before the request is sent nothing is in flight, so that
        // alone would pass too early; and a request seen by the server says nothing about its
        // reply. The count includes earlier requests to the same action.
        waitUntil([&] {
            return server().requestsTo(path, action).size() >= count && manager().requestsInFlight() == 0;
        });
    }

    std::shared_ptr<AnswerTableHost> answers_;
};

// --- the answer text ---

TEST_F(AnswerCellsTest, ReplyShowsThePrefixAndTheNameGreenWhereverItOccurs) {
    // The two replies differ in form: one has the prefix in its text and the id as text, the other
    // lacks the prefix and has the id as a number. Both must be taken as replies.
    auto reply = answer("5201", "回复@张三：张三说得对", {{"ToUserID", "30001"}});
    auto unprefixed = answer("5202", "@李四：同意李四", {{"ToUserID", 30002}});
    showAnswers({reply, unprefixed});

    auto cell = answerCell(0);
    ASSERT_TRUE(cell->text()->attributedText());
    const auto shown = *cell->text()->attributedText();
    EXPECT_EQ(shown.string(), "回复@张三：张三说得对");
    // The name is green twice, once after the @ and once in the sentence. No keywords were sent,
    // so nothing can be tapped.
    EXPECT_EQ(runsWhere(shown, isGreen), (std::vector<std::string>{"张三", "张三"}));
    EXPECT_TRUE(runsWhere(shown, isTappable).empty());
    EXPECT_EQ(shown.attributesAt(0).font, platform::Font::named("HelveticaNeue", 14));

    cell = answerCell(1);
    // The cell puts in the missing prefix by itself, so both rows read alike.
    EXPECT_EQ(cell->text()->text(), "回复@李四：同意李四");
    EXPECT_EQ(runsWhere(*cell->text()->attributedText(), isGreen),
              (std::vector<std::string>{"李四", "李四"}));
}

TEST_F(AnswerCellsTest, MalformedRepliesShowTheirOwnTextWithItsKeywordsAndNothingElse) {
    // Every row is marked as a reply and gets the same keyword, so only the form of the text
    // decides what is marked.
    const Json mildew = Json::array({keyword("霜霉病", "305", "zbbh")});
    struct Case {
        const char* contents;
        const char* why;
    } cases[] = {
        {"回复张三：霜霉病要早治", "no @ before the colon"},
        {"回复@：霜霉病要早治", "an empty name"},
        {"霜霉病要早治", "no colon"},
        {"霜", "one character"},
        {"", "empty"},
    };
    std::vector<std::shared_ptr<AnswerModel>> rows;
    for (const Case& c : cases)
        rows.push_back(answer("5300", c.contents, {{"ToUserID", "1"}, {"keyword", mildew}}));
    showAnswers(rows);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].why);
        auto cell = answerCell(i);
        const auto shown = *cell->text()->attributedText();
        EXPECT_EQ(shown.string(), cases[i].contents);
        // Keywords are green and underlined, a recognised name is green only. Equal numbers
        // therefore mean that no part of the malformed text was taken for a name.
        EXPECT_TRUE(runsWhere(shown, isGreen).size() == runsWhere(shown, isUnderlined).size());
        // The last two texts do not contain the keyword and must come out with no link at all.
        const bool hasKeyword = platform::contains(cases[i].contents, "霜霉病");
        EXPECT_EQ(runsWhere(shown, isUnderlined),
                  hasKeyword ? std::vector<std::string>{"霜霉病"} : std::vector<std::string>{});
    }
}

TEST_F(AnswerCellsTest, KeywordOccurringThreeTimesIsThreeLinksAndATapAtARunsEndPostsItsPage) {
    // One key value is a number and the other a text; both reach the notification as text.
    auto mildew =
        answer("5101", "霜霉病先看叶背，霜霉病多在阴雨后，霜霉病",
               {{"keyword", Json::array({keyword("霜霉病", 305, "zbbh"), keyword("叶背", "88", "wt")})}});
    showAnswers({mildew});
    Posted posted{notification::kJumpToBinghai};
    auto cell = answerCell(0);
    const auto shown = *cell->text()->attributedText();
    // The links come in the order of the text, not of the keywords: 霜霉病 at 0, 8 and 17, 叶背 at 5.
    EXPECT_EQ(runsWhere(shown, isUnderlined),
              (std::vector<std::string>{"霜霉病", "叶背", "霜霉病", "霜霉病"}));
    EXPECT_EQ(runsWhere(shown, isTappable), runsWhere(shown, isUnderlined));
    for (const auto& run : shown.runs())
        if (isUnderlined(run.attributes)) {
            EXPECT_EQ(run.attributes.foregroundColor, kGreen);
        }

    // A finger on the right half of the last character of the second run: the caret is the run's end.
    tapText(cell->text(), 10, true);
    // The second run covers characters 8 to 10, so index 11 is one past its last character. It
    // still counts as a hit, or a tap on the right half of a link's last character would be lost.
    EXPECT_EQ(cell->text()->index(), 11);
    ASSERT_EQ(posted.all.size(), 1u);
    EXPECT_EQ(posted.all[0].userInfo, (std::map<std::string, std::string>{{"key", "305"}, {"type", "zbbh"}}));

    // The third run, and the other keyword.
    tapText(cell->text(), 18, false);
    // Index 18 is the middle of the third 霜霉病 and index 5 the first character of 叶背, so the two
    // posts carry different keys.
    tapText(cell->text(), 5, false);
    ASSERT_EQ(posted.all.size(), 3u);
    EXPECT_EQ(posted.all[1].userInfo.at("key"), "305");
    EXPECT_EQ(posted.all[2].userInfo, (std::map<std::string, std::string>{{"key", "88"}, {"type", "wt"}}));

    // Characters without a link do nothing, yet the tap still notes where it fell.
    tapText(cell->text(), 7, false);
    // Character 7 is the comma between two links.
    EXPECT_EQ(cell->text()->index(), 7);
    EXPECT_EQ(posted.all.size(), 3u);
}

namespace {

// The thread's CPU time, in seconds: what the main thread spends, whatever else the machine runs.
double threadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

}  // namespace

// An answer of 90,000 characters with 30,000 keyword hits once held the main thread for 34 s: each
// hit was searched for, and each marked piece cut out and styled, from the start of the text. The fill
// now costs in proportion to the text: ten times the text costs about ten times as much.
TEST_F(AnswerCellsTest, AHugeAnswerFullOfKeywordHitsIsMarkedInTimeInProportionToItsText) {
    const Json keywords = Json::array({keyword("霜霉", "305", "zbbh"), keyword("叶背", "88", "wt")});
    // A cell of its own, outside any table, so that no scrolling or row layout adds to the time.
    auto cell = VKProblemAnswerCell::create();
    const auto fill = [&](size_t hits) {
        std::string text;
        // Each piece is a keyword of two characters and a punctuation mark. The mark keeps
        // neighbouring links apart, so n hits give exactly n runs and 3n characters, which the two
        // checks below rely on.
        for (size_t i = 0; i < hits; ++i) text += i % 2 ? "霜霉，" : "叶背。";
        auto row = answer("5400", text, {{"keyword", keywords}});
        // The record is already built when the clock starts, so the parsing of the reply is not
        // part of the measured time.
        const double start = threadSeconds();
        cell->setCellInfoWithAnsWerModel(row);
        const double spent = threadSeconds() - start;
        const auto shown = *cell->text()->attributedText();
        EXPECT_EQ(platform::utf16Length(shown.string()), 3 * hits);
        EXPECT_EQ(runsWhere(shown, isTappable).size(), hits);
        return spent;
    };
    fill(300);  // fonts and styles set up once, outside the timing
    // Ten times the hits: 9,000 characters against 90,000.
    const double small = fill(3000), large = fill(30000);
    // Cost in proportion gives a factor of about 10, cost with the square about 100, so 35 tells
    // them apart with room for noise. The floor of 1 ms keeps a very short first time from making
    // the limit tighter than 0.035 s.
    EXPECT_LT(large, 35 * std::max(small, 1e-3))
        << small << " s for 3,000 hits, " << large << " s for 30,000";
}

TEST_F(AnswerCellsTest, KeywordsOverlappingInTheTextPostOnceForEachKeyword) {
    // In 防治霜霉病 the first keyword covers characters 2 to 4 and the second 2 and 3, so they share
    // their start.
    auto both =
        answer("5102", "防治霜霉病",
               {{"keyword", Json::array({keyword("霜霉病", "305", "zbbh"), keyword("霜霉", "12", "wt")})}});
    showAnswers({both});
    Posted posted{notification::kJumpToBinghai};
    auto cell = answerCell(0);
    // Index 3 lies in both ranges, so each keyword posts once, in the order in which the server
    // listed them. The index is handed over directly, without a touch.
    cell->tapblockWitthIndex(3);
    ASSERT_EQ(posted.all.size(), 2u);
    EXPECT_EQ(posted.all[0].userInfo.at("key"), "305");
    EXPECT_EQ(posted.all[1].userInfo.at("key"), "12");
    // Past the end of every keyword.
    cell->tapblockWitthIndex(6);
    // The longer keyword ends at 5, so 6 is beyond both ranges, even with the end itself counted
    // as a hit.
    EXPECT_EQ(posted.all.size(), 2u);
}

TEST_F(AnswerCellsTest, KeywordObjectsWithoutATextMarkNothingAndNumbersMarkTheirDigits) {
    const Json odd =
        Json::array({Json{{"keyvalue", "1"}, {"type", "zbbh"}}, Json{{"keyword", ""}, {"keyvalue", "2"}},
                     Json{{"keyword", nullptr}}, Json{{"keyword", Json::array({"霜霉病"})}},
                     Json{{"keyword", 305}, {"keyvalue", 9}}, Json("霜霉病")});
    showAnswers({answer("5108", "霜霉病用药305克", {{"keyword", odd}})});
    Posted posted{notification::kJumpToBinghai};
    auto cell = answerCell(0);
    EXPECT_EQ(cell->text()->text(), "霜霉病用药305克");
    EXPECT_EQ(runsWhere(*cell->text()->attributedText(), isTappable), (std::vector<std::string>{"305"}));
    // Index 1 is inside 霜霉病, which only unusable entries name, so nothing is posted. Index 6 is
    // the middle digit of 305.
    cell->tapblockWitthIndex(1);
    EXPECT_TRUE(posted.all.empty());
    cell->tapblockWitthIndex(6);
    ASSERT_EQ(posted.all.size(), 1u);
    // The numeric value 9 arrives as text, and the type that was not sent arrives as "(null)".
    EXPECT_EQ(posted.all[0].userInfo, (std::map<std::string, std::string>{{"key", "9"}, {"type", "(null)"}}));
}

TEST_F(AnswerCellsTest, PlainAnswerIsUnstyledInTheLabelsFont) {
    showAnswers({answer("5103", "用吡虫啉喷雾，下午用药。")}, 414);
    auto cell = answerCell(0);
    const auto shown = *cell->text()->attributedText();
    EXPECT_EQ(shown.string(), "用吡虫啉喷雾，下午用药。");
    // One run without attributes: with neither a name nor a keyword, the string carries no style,
    // and the size of 16 comes from the label itself.
    ASSERT_EQ(shown.runs().size(), 1u);
    EXPECT_TRUE(shown.runs()[0].attributes.empty());
    EXPECT_EQ(cell->text()->font().pointSize(), 16);
}

TEST_F(AnswerCellsTest, TypedMarkupIsShownAsTypedAndLinksNothing) {
    // These keywords have the names of tags that the markup itself can use, so a search made after
    // the tags were added would hit them.
    const Json anyKeyword = Json::array({keyword("help", "1", "zbbh"), keyword("u", "2", "zbbh")});
    // The text holds a complete pair of tags, a lone <, an entity and a tag that is never closed.
    // Each must come out letter for letter, and the keyword sent with it does not occur in it.
    auto typed = answer("5104", "<help>x</help> a<b &lt; <u>",
                        {{"keyword", Json::array({keyword("蚜虫", "3", "zbbh")})}});
    auto plain = answer("5105", "<help>x</help>");
    auto reply = answer("5106", "回复@<red>：<help>x</help>", {{"ToUserID", "9"}});
    auto tagNames = answer("5107", "<help>x</help>", {{"keyword", anyKeyword}});
    showAnswers({typed, plain, reply, tagNames});

    EXPECT_EQ(answerCell(0)->text()->text(), "<help>x</help> a<b &lt; <u>");
    // The typed help tag must not turn into a link, although the cell uses a tag of its own to
    // make links.
    EXPECT_TRUE(runsWhere(*answerCell(0)->text()->attributedText(), isTappable).empty());
    EXPECT_EQ(answerCell(1)->text()->text(), "<help>x</help>");
    EXPECT_TRUE(runsWhere(*answerCell(1)->text()->attributedText(), isTappable).empty());
    // The name of the person answered is text too.
    EXPECT_EQ(answerCell(2)->text()->text(), "回复@<red>：<help>x</help>");
    EXPECT_EQ(runsWhere(*answerCell(2)->text()->attributedText(), isGreen),
              (std::vector<std::string>{"<red>"}));
    // Keywords that are tag names mark the user's letters, never the tags the cell adds.
    const auto marked = *answerCell(3)->text()->attributedText();
    EXPECT_EQ(marked.string(), "<help>x</help>");
    // The typed text has "help" in both its opening and its closing tag, hence two links. The
    // letter u does not occur in it.
    EXPECT_EQ(runsWhere(marked, isTappable), (std::vector<std::string>{"help", "help"}));
}

TEST_F(AnswerCellsTest, LongPressOffersCollectAndCopyWhichCopiesThePlainText) {
    showAnswers({answer("5201", "回复@张三：张三说得对", {{"ToUserID", "30001"}})});
    auto cell = answerCell(0);
    longPress(cell->text());
    auto& menu = platform::MenuController::shared();
    // The menu holds just these two entries, and the label stays grey as long as it is open.
    EXPECT_EQ(menu.visibleTitles(), (std::vector<std::string>{platform::MenuController::kCopyTitle, "收藏"}));
    EXPECT_EQ(cell->text()->backgroundColor(), WnsUtils::colorWithHexString("efeff4"));

    ui().tap(Query::text(platform::MenuController::kCopyTitle));
    // The pasteboard gets the plain text with its prefix, without any trace of the markup behind
    // the colours.
    EXPECT_EQ(platform::Pasteboard::general().string(), "回复@张三：张三说得对");
    EXPECT_EQ(cell->text()->backgroundColor(), platform::Color::white());
    EXPECT_FALSE(menu.isMenuVisible());
}

TEST_F(AnswerCellsTest, AQuestionAnsweredLateWhileTheRowsAreShownTakesNoneOfTheirActs) {
    // The rows are laid out while 1100 is the current question. The late reply then makes 1090
    // current, and the collect must still name 1100, or it would be filed under a question the
    // answer does not belong to.
    showQuestion("1100", "2");
    showAnswers({answer("5101", "是麦长管蚜。"), answer("5102", "店里有吡蚜酮。")});
    // A notice tapped earlier in another tab: its question's reply makes that question current.
    bool answered = false;
    manager().requestQuestInfoWithQuestionID_BlockHandleIsSuccess(std::string("1090"),
                                                                  [&](bool) { answered = true; });
    waitUntil([&] { return answered; });
    ASSERT_EQ(manager().model()->questionID(), "1090");
    // Cleared so that the first collect found below is the one sent by this tap.
    server().clearRequests();
    longPress(answerCell(0)->text());
    ui().tap(Query::text("收藏"));
    waitForReply("/ashx/bbs_Card.ashx", "fav", 1);
    // The question of the shown rows goes out, not the one the manager holds at the moment of the
    // tap.
    EXPECT_EQ(server().requestsTo("/ashx/bbs_Card.ashx", "fav")[0].param("CardID"), "1100");
}

TEST_F(AnswerCellsTest, CollectSendsTheAnswerWithoutALoginTestAndToastsOnlyOnSuccess) {
    // No sign-in anywhere in this test: the collect is sent all the same.
    showQuestion("1100", "2");
    showAnswers({answer("5101", "是麦长管蚜。"), answer("5102", "店里有吡蚜酮。")});
    server().clearRequests();

    auto cell = answerCell(0);
    longPress(cell->text());
    ui().tap(Query::text("收藏"));
    waitUntil([&] { return ui().exists(Query::text("收藏成功")); });
    const auto favs = server().requestsTo("/ashx/bbs_Card.ashx", "fav");
    ASSERT_EQ(favs.size(), 1u);
    EXPECT_EQ(favs[0].param("ReplyID"), "5101");
    EXPECT_EQ(favs[0].param("CardID"), "1100");
    EXPECT_EQ(cell->text()->backgroundColor(), platform::Color::white());

    // Lets the first toast disappear, since the check at the end would otherwise find it and take
    // it for a second one.
    ui().advance(2);
    // The request itself succeeds here; it is the code in the body that refuses the collect.
    server().setReply("/ashx/bbs_Card.ashx", "fav", R"({"code":"500"})");
    cell = answerCell(1);
    longPress(cell->text());
    ui().tap(Query::text("收藏"));
    // Two, because the collect of the first row is still in the server's list. Waiting for the
    // reply matters: before it, a missing toast would prove nothing.
    waitForReply("/ashx/bbs_Card.ashx", "fav", 2);
    EXPECT_FALSE(ui().exists(Query::text("收藏成功")));
}

// --- fill ---

TEST_F(AnswerCellsTest, BadgeNamesTheIdentityAndOwnAnswersShowTheDeleteButton) {
    // An identity outside the four known ones still gets a text, but its badge stays hidden.
    struct Case {
        const char* identity;
        const char* badge;
        bool hidden;
    } cases[] = {{"0", "地主", false},
                 {"1", "商家", false},
                 {"2", "专家", false},
                 {"100", "酋长", false},
                 {"7", "其他", true}};
    std::vector<std::shared_ptr<AnswerModel>> rows;
    for (const Case& c : cases)
        rows.push_back(answer("5400", "好", {{"user", {{"identities", c.identity}}}}));
    // An IsConcemed of "-1" marks the answer as the user's own. It is the last row, index 5, and
    // its button shows the delete picture in place of the red packet.
    rows.push_back(answer("5401", "我的回答", {{"user", {{"IsConcemed", "-1"}}}}));
    showAnswers(rows);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].identity);
        auto cell = answerCell(i);
        EXPECT_EQ(cell->shangjia()->text(), cases[i].badge);
        EXPECT_EQ(cell->shangjia()->isHidden(), cases[i].hidden);
        EXPECT_EQ(cell->follwBTN()->currentImageName(), "红包.png");
    }
    EXPECT_EQ(answerCell(0)->shangjia()->backgroundColor(), platform::colorFromHex("#46BC62"));
    // 酋长 is the one with the grey badge among the two colours compared here.
    EXPECT_EQ(answerCell(3)->shangjia()->backgroundColor(), platform::Color::gray());
    EXPECT_EQ(answerCell(5)->follwBTN()->currentImageName(), "删除回复.png");
}

TEST_F(AnswerCellsTest, FillShowsNamePlaceTimeAndCountsAndTheTagsFollowTheRow) {
    // The answer was written at 09:20:55, so a clock at 12:20:55 gives exactly three hours.
    // Without a fixed clock the text would change with the day of the run.
    clock_->set(*platform::parseDate("2016-05-12 12:20:55", "yyyy-MM-dd HH:mm:ss"));
    // The second answer has a date without a day, which cannot be read as a time, so its label
    // stays empty.
    showAnswers({answer("5101", "是麦长管蚜。"), answer("5102", "好", {{"CreateTime", "2016-05"}})}, 320);
    auto cell = answerCell(0);
    EXPECT_EQ(cell->name()->text(), "张卫东");
    EXPECT_EQ(cell->adress()->text(), "山东省 潍坊市");
    EXPECT_EQ(cell->time()->text(), "3小时前");
    EXPECT_EQ(titleOf(*cell->agreeBTN()), kIcon + " 赞同 3");
    EXPECT_EQ(titleOf(*cell->againstBTN()), kIcon + " 反对 1");
    EXPECT_EQ(titleOf(*cell->answerBTN()), kIcon + " 回复");
    EXPECT_EQ(imageOfTitle(*cell->agreeBTN()), "未赞.png");
    EXPECT_EQ(imageOfTitle(*cell->againstBTN()), "未踩.png");
    EXPECT_EQ(cell->tag(), 1000);
    // The button takes the tag of the cell plus 100. The cell later compares a sender with this
    // tag before it acts.
    EXPECT_EQ(cell->follwBTN()->tag(), 1100);
    EXPECT_EQ(cell->iconWidth()->constant(), 36);
    // Half of the width of 36, which makes the picture a circle.
    EXPECT_EQ(cell->icon()->cornerRadius(), 18);
    EXPECT_EQ(cell->dishuW()->constant(), 26);
    EXPECT_EQ(cell->agreeBTN()->titleLabel()->font().pointSize(), 13);
    // The path from the reply is completed to a full address, and the size wanted is added at its
    // end.
    EXPECT_EQ(cell->icon()->imageURL(), url("static/upload/head/expert-zhang.jpg") + "@1e_1c_100w_100h");
    EXPECT_EQ(answerCell(1)->time()->text(), "");
    EXPECT_EQ(answerCell(1)->tag(), 1001);
}

TEST_F(AnswerCellsTest, ServerValuesShowAsWholeCountsAndTextsWithoutNullMarks) {
    // A value too large stops at the largest 64-bit unsigned number, negative ones and those that
    // are no number become 0, a fraction loses its part after the point, and digits in text form
    // count as a number.
    const struct {
        Json zan, cai;
        const char* agree;
        const char* against;
    } cases[] = {
        {Json::parse("1e308"), -5, " 赞同 18446744073709551615", " 反对 0"},
        {"NaN", "-1", " 赞同 0", " 反对 0"},
        {nullptr, Json::object(), " 赞同 0", " 反对 0"},
        {2.5, "12", " 赞同 2", " 反对 12"},
    };
    std::vector<std::shared_ptr<AnswerModel>> rows;
    for (const auto& c : cases) {
        Json changes = {
            {"zan", c.zan}, {"cai", c.cai}, {"contents", nullptr}, {"user", {{"NickName", nullptr}}}};
        // The id grows with the list: 5101, 5102 and so on.
        rows.push_back(answer(std::to_string(5101 + rows.size()), "", changes));
        // Cleared on the record itself, after the parser, so the cell meets a record with no place
        // at all.
        rows.back()->adress = std::nullopt;
    }
    // A person without a name or a place shows the default nickname, never "(null)".
    Json element = {{"ID", 5202}, {"contents", "无名"}, {"user", {{"ID", 20010}}}};
    rows.push_back(AnswerModel::answerFromReply(element));
    showAnswers(rows);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        auto cell = answerCell(i);
        EXPECT_EQ(titleOf(*cell->agreeBTN()), kIcon + cases[i].agree);
        EXPECT_EQ(titleOf(*cell->againstBTN()), kIcon + cases[i].against);
        EXPECT_EQ(cell->text()->attributedText()->string(), "");
        EXPECT_EQ(cell->adress()->text(), "");
    }
    // One past the cases: the row of the person without a name, who shows the default nickname in
    // the place label too.
    auto last = answerCell(std::size(cases));
    EXPECT_EQ(last->name()->text(), "岚禾网友");
    EXPECT_EQ(last->adress()->text(), "岚禾网友");
    EXPECT_EQ(titleOf(*last->agreeBTN()), kIcon + " 赞同 0");
}

TEST_F(AnswerCellsTest, EveryFillDropsThePreviousPictureAndTakesTheVoteFromTheRecord) {
    auto first = answer("5101", "一", {{"iszancai", "1"}});
    auto second =
        answer("5102", "二", {{"iszancai", "2"}, {"user", {{"HeadImage", "upload/head/no-such.jpg"}}}});
    auto third = answer("5103", "三", {{"iszancai", "x"}});
    showAnswers({first});
    auto cell = answerCell(0);
    // The picture must have arrived first, or the next fill would have nothing to drop and the
    // check would pass for no reason.
    waitUntil([&] { return cell->iconImage() != nullptr; });
    EXPECT_EQ(cell->isZanCai(), 1);
    EXPECT_EQ(imageOfTitle(*cell->agreeBTN()), "已赞.png");

    // A row whose picture never comes: nothing of the first answerer stays.
    cell->setCellInfoWithAnsWerModel(second);
    // Gone at once, before the new picture has even been asked for; otherwise the row would show
    // the face of another person while it loads.
    EXPECT_EQ(cell->iconImage(), nullptr);
    EXPECT_EQ(cell->icon()->imageName(), "loading.png");
    EXPECT_EQ(cell->isZanCai(), 2);
    EXPECT_EQ(imageOfTitle(*cell->againstBTN()), "已踩.png");
    // First the request for the missing picture must have gone out; then half a second lets its
    // failure arrive. Only after that does the empty picture say that the failure brought nothing
    // back.
    waitUntil([&] {
        for (const auto& r : server().requests())
            if (platform::contains(r.target, "no-such.jpg")) return true;
        return false;
    });
    ui().advance(0.5);
    EXPECT_EQ(cell->iconImage(), nullptr);

    // A state the cell does not know: not-voted images, the vote left as it was.
    cell->setCellInfoWithAnsWerModel(third);
    // The 2 comes from the record filled just before. The buttons already show no vote, so here
    // the images and the number differ.
    EXPECT_EQ(cell->isZanCai(), 2);
    EXPECT_EQ(imageOfTitle(*cell->agreeBTN()), "未赞.png");
    EXPECT_EQ(imageOfTitle(*cell->againstBTN()), "未踩.png");
}

// --- votes ---

TEST_F(AnswerCellsTest, VotesMoveTheCountsAndWriteTheStateBackIntoTheRecord) {
    // The steps build on one another: they start at 3 for and 1 against with no vote, and each row
    // of the table is the state after its tap.
    signIn(false);
    auto shown = answer("5101", "是麦长管蚜。");
    showAnswers({shown});
    auto cell = answerCell(0);
    struct Step {
        bool agree;
        const char* agreeTitle;
        const char* againstTitle;
        const char* agreeImage;
        const char* againstImage;
        int state;
    } steps[] = {
        {true, " 赞同 4", " 反对 1", "已赞.png", "未踩.png", 1},   // agree
        {true, " 赞同 3", " 反对 1", "未赞.png", "未踩.png", 0},   // agree again withdraws
        {true, " 赞同 4", " 反对 1", "已赞.png", "未踩.png", 1},   // agree
        {false, " 赞同 3", " 反对 2", "未赞.png", "已踩.png", 2},  // oppose moves the vote
        {false, " 赞同 3", " 反对 1", "未赞.png", "未踩.png", 0},  // oppose again withdraws
    };
    size_t sent = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.agreeTitle) + s.againstTitle);
        ui().tap(s.agree ? cell->agreeBTN() : cell->againstBTN());
        ++sent;
        // The counts and images are read only after the vote has changed, which happens when the
        // reply is in and not at the tap.
        waitUntil([&] { return cell->isZanCai() == s.state; });
        EXPECT_EQ(titleOf(*cell->agreeBTN()), kIcon + s.agreeTitle);
        EXPECT_EQ(titleOf(*cell->againstBTN()), kIcon + s.againstTitle);
        EXPECT_EQ(imageOfTitle(*cell->agreeBTN()), s.agreeImage);
        EXPECT_EQ(imageOfTitle(*cell->againstBTN()), s.againstImage);
        // The record keeps the state as text. It must follow the cell, since a later fill reads
        // the vote from the record alone.
        EXPECT_EQ(shown->isZanCai, std::to_string(s.state));
    }
    // Giving a vote and withdrawing it send the same action, so the three taps on agree make three
    // requests and the two on oppose make two.
    EXPECT_EQ(server().requestsTo("/ashx/sys/sys_zan2cai.ashx", "zan").size(), 3u);
    const auto cai = server().requestsTo("/ashx/sys/sys_zan2cai.ashx", "cai");
    ASSERT_EQ(cai.size(), 2u);
    EXPECT_EQ(cai[0].param("ZanID"), "5101");
    EXPECT_EQ(cai[0].param("UserID"), "20001");
    EXPECT_EQ(cai[0].param("flag"), "2");

    // Filled again from its record, the row shows what the user did.
    shown->isZanCai = "1";
    shown->agreeCount = "4";
    // The values are written straight into the record, so the title and the image can only come
    // from this fill and not from a leftover of the last step.
    cell->setCellInfoWithAnsWerModel(shown);
    EXPECT_EQ(imageOfTitle(*cell->agreeBTN()), "已赞.png");
    EXPECT_EQ(titleOf(*cell->agreeBTN()), kIcon + " 赞同 4");
}

// The server toggles a vote and may say what it left: the answer shows that vote, its counts moved from
// what the answer showed, even where that was the opposite (the account voted on another phone). An
// answer that says neither is read as the turn of the vote the answer showed.
TEST_F(AnswerCellsTest, AVoteShowsWhatTheServerSaysItLeft) {
    signIn(false);
    // Each case begins at 3 for and 1 against. Where an agreeing vote is shown and the server says
    // opposed, 3 becomes 2 and 1 becomes 2. Where it is shown and the server says agreed, nothing
    // moves. The text for a withdrawal contains the whole text for an agreement, so a plain search
    // for the latter would read the first case the wrong way round.
    const struct {
        const char* name;
        const char* shown;  // the answer's vote as the cell shows it
        bool agree;
        const char* action;
        const char* reply;
        int state;
        const char* agreeTitle;
        const char* againstTitle;
    } cases[] = {
        {"shown none, agree taken back", "0", true, "zan", R"({"code":"200","messge":"取消赞同成功"})", 0,
         " 赞同 3", " 反对 1"},
        {"shown agreed, agreed", "1", true, "zan", R"({"code":"200","messge":"赞同成功"})", 1, " 赞同 3",
         " 反对 1"},
        {"shown agreed, opposed", "1", false, "cai", R"({"code":"200","messge":"反对成功"})", 2, " 赞同 2",
         " 反对 2"},
        {"shown agreed, the record's own flag says none", "1", false, "cai",
         R"({"code":"200","datas":{"ID":5101,"iszancai":"0"}})", 0, " 赞同 2", " 反对 1"},
        {"shown none, an answer that says neither", "0", true, "zan", R"({"code":"200","messge":"操作成功"})",
         1, " 赞同 4", " 反对 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server().setReply("/ashx/sys/sys_zan2cai.ashx", c.action, c.reply);
        // A new record for each case, since the vote of the case before was written into the old
        // one.
        auto shown = answer("5101", "是麦长管蚜。", {{"iszancai", c.shown}});
        showAnswers({shown});
        auto cell = answerCell(0);
        ui().tap(c.agree ? cell->agreeBTN() : cell->againstBTN());
        // The button is busy until the reply has been handled. Waiting for a changed vote would
        // not do, because in some cases the vote stays as it was.
        waitUntil([&] { return !platform::isBusy(*cell->agreeBTN()); });
        EXPECT_EQ(cell->isZanCai(), c.state);
        EXPECT_EQ(shown->isZanCai, std::to_string(c.state));
        EXPECT_EQ(titleOf(*cell->agreeBTN()), kIcon + c.agreeTitle);
        EXPECT_EQ(titleOf(*cell->againstBTN()), kIcon + c.againstTitle);
    }
}

// A vote whose answer never came may have been taken: it is said as not known, and the answer keeps
// what it showed; a refusal shows nothing, as before.
TEST_F(AnswerCellsTest, AVoteWithoutAnAnswerIsSaidNotKnownAndChangesNothing) {
    signIn(false);
    // A failed status and a cut connection leave it open whether the vote was taken. A refusal in
    // the body is a clear answer, so it gets no such notice.
    const struct {
        const char* name;
        sampleserver::Reply reply;
        bool said;
    } cases[] = {
        {"HTTP 500", sampleserver::Reply{500, ""}, true},
        {"the connection cut", cutAfterHead(R"({"code":"200"})"), true},
        {"refused", sampleserver::Reply{200, R"({"code":"500"})"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server().setReply("/ashx/sys/sys_zan2cai.ashx", "zan", c.reply);
        auto shown = answer("5101", "是麦长管蚜。");
        showAnswers({shown});
        auto cell = answerCell(0);
        ui().tap(cell->agreeBTN());
        waitUntil([&] { return !platform::isBusy(*cell->agreeBTN()); });
        ui().runUntilIdle();
        // The notice must appear in the first two cases and be absent in the third.
        EXPECT_EQ(ui().exists(Query::text("未收到回应，投票结果暂未确认")), c.said);
        EXPECT_EQ(cell->isZanCai(), 0);
        EXPECT_EQ(shown->isZanCai, "0");
        EXPECT_EQ(titleOf(*cell->agreeBTN()), kIcon + " 赞同 3");
        // Longer than the notice stays on screen; one left over from the case before would make
        // the refusal look as if it had been announced.
        ui().advance(3);
    }
}

TEST_F(AnswerCellsTest, TapsBeforeAVoteIsAnsweredSendNoOtherVote) {
    signIn(false);
    auto shown = answer("5101", "是麦长管蚜。");
    showAnswers({shown});
    auto cell = answerCell(0);
    // The server takes the request and keeps its reply back, which holds the vote open for as long
    // as the test needs.
    server().holdReplies(true);
    ui().tap(cell->agreeBTN());
    // Only when the first vote has reached the server are the next taps surely made during its
    // wait.
    ASSERT_TRUE(server().waitForHeld(1));
    // Again, and the other button: both wait for the first vote's answer.
    ui().tap(cell->agreeBTN());
    ui().tap(cell->againstBTN());
    server().holdReplies(false);
    waitUntil([&] { return cell->isZanCai() == 1; });
    // Gives a vote that was merely put off the chance to go out now, so that the counts below
    // would show it.
    ui().runUntilIdle();
    EXPECT_EQ(server().requestsTo("/ashx/sys/sys_zan2cai.ashx", "zan").size(), 1u);
    EXPECT_TRUE(server().requestsTo("/ashx/sys/sys_zan2cai.ashx", "cai").empty());
    EXPECT_EQ(titleOf(*cell->agreeBTN()), kIcon + " 赞同 4");
    // Answered: the buttons take taps again.
    ui().tap(cell->againstBTN());
    // A normal vote again, and the change from 1 to 2 is reached with the first oppose request
    // ever sent here.
    waitUntil([&] { return cell->isZanCai() == 2; });
    EXPECT_EQ(server().requestsTo("/ashx/sys/sys_zan2cai.ashx", "cai").size(), 1u);
}

TEST_F(AnswerCellsTest, RefusedSignedOutAndOwnVotesChangeNothing) {
    auto other = answer("5101", "是麦长管蚜。");
    auto own = answer("5102", "我的回答", {{"user", {{"IsConcemed", "-1"}}}});
    showAnswers({other, own});
    auto cell = answerCell(0);
    // Cleared before the first tap, so that the counts at the end hold only the votes of this
    // test.
    server().clearRequests();

    ui().tap(cell->agreeBTN());
    // Without a sign-in the tap ends in this notice. The vote sent later is the only one counted
    // at the end, so this one did not go out.
    EXPECT_TRUE(ui().exists(Query::text("未登录")));
    ui().advance(2);

    signIn(false);
    server().setReply("/ashx/sys/sys_zan2cai.ashx", "zan", R"({"code":"500"})");
    ui().tap(cell->agreeBTN());
    waitForReply("/ashx/sys/sys_zan2cai.ashx", "zan");
    EXPECT_EQ(titleOf(*cell->agreeBTN()), kIcon + " 赞同 3");
    // The record must stay as it was too: a title left alone over a changed record would turn
    // wrong at the next fill.
    EXPECT_EQ(other->isZanCai, "0");

    auto mine = answerCell(1);
    ui().tap(mine->agreeBTN());
    // The own answer is refused on the phone, with a different text for each button and no
    // request.
    EXPECT_TRUE(ui().exists(Query::text("不能赞同自己哦")));
    ui().advance(2);
    ui().tap(mine->againstBTN());
    EXPECT_TRUE(ui().exists(Query::text("不能反对自己哦")));
    // The single agree request is the one the server refused above.
    EXPECT_EQ(server().requestsTo("/ashx/sys/sys_zan2cai.ashx", "zan").size(), 1u);
    EXPECT_TRUE(server().requestsTo("/ashx/sys/sys_zan2cai.ashx", "cai").empty());
}

TEST_F(AnswerCellsTest, VoteThatComesBackAfterTheCellShowsAnotherAnswerChangesOnlyItsOwnAnswer) {
    signIn(false);
    auto voted = answer("5101", "一");
    // Its counts differ from those of the first answer, so a vote written to the wrong record or
    // shown in the wrong row would be seen.
    auto next = answer("5102", "二", {{"zan", 7}, {"cai", 0}});
    showAnswers({voted});
    auto cell = answerCell(0);
    server().holdReplies(true);
    ui().tap(cell->agreeBTN());
    ASSERT_TRUE(server().waitForHeld(1));
    // The cell shows another answer while the vote of the first is still held, as happens when a
    // table reuses its cells.
    cell->setCellInfoWithAnsWerModel(next);
    server().releaseAll();
    // Waits on the record, because the cell no longer shows this answer and will not change.
    waitUntil([&] { return voted->isZanCai == "1"; });
    EXPECT_EQ(voted->agreeCount, "4");
    EXPECT_EQ(next->agreeCount, "7");
    // The cell keeps the state of the answer it shows now; a late reply must find its record and
    // not the row it was tapped in.
    EXPECT_EQ(cell->isZanCai(), 0);
    EXPECT_EQ(titleOf(*cell->agreeBTN()), kIcon + " 赞同 7");
}

// --- red packet, delete ---

TEST_F(AnswerCellsTest, RedPacketHandsTheAnswererToTheWallet) {
    signIn(false);
    showAnswers({answer("5101", "是麦长管蚜。")});
    // Both notifications are listened to, because the same button posts one or the other,
    // depending on whose answer it is.
    Posted posted{notification::kJumpToRedPacket, notification::kDeleteAnswer};
    auto cell = answerCell(0);
    // The wallet is given the picture the cell has at the moment of the tap, so it has to be
    // loaded first.
    waitUntil([&] { return cell->iconImage() != nullptr; });
    ui().tap(cell->follwBTN());
    ASSERT_EQ(posted.all.size(), 1u);
    EXPECT_EQ(posted.all[0].name, notification::kJumpToRedPacket);
    // The notification carries nothing; whoever receives it reads the person and the answer from
    // the wallet manager, so these must be set before it is posted.
    EXPECT_TRUE(posted.all[0].userInfo.empty());
    auto wallet = VKWalletManager::shareWalletManager();
    EXPECT_EQ(wallet->toUserID(), "20001");
    EXPECT_EQ(wallet->toUserName(), "张卫东");
    EXPECT_EQ(wallet->toUserIconUrlStr(), url("static/upload/head/expert-zhang.jpg"));
    EXPECT_EQ(wallet->replyID(), "5101");
    EXPECT_EQ(wallet->toUserIcon(), cell->iconImage());
}

TEST_F(AnswerCellsTest, RedPacketNeedsASignInAndTheCellsOwnButton) {
    showAnswers({answer("5101", "是麦长管蚜。")});
    Posted posted{notification::kJumpToRedPacket};
    auto cell = answerCell(0);
    ui().tap(cell->follwBTN());
    EXPECT_TRUE(ui().exists(Query::text("未登录")));
    signIn(false);
    // A sender that is not the button tagged with the cell's tag plus 100.
    auto stray = platform::View::create<platform::Button>(platform::Rect());
    // The cell has the tag 1000 and accepts only a sender tagged 1100. With 77 the call must end
    // without a notification and without touching the wallet.
    stray->setTag(77);
    cell->follwingHe(*stray);
    EXPECT_TRUE(posted.all.empty());
    // Neither the tap before the sign-in nor the stray button may leave a receiver behind.
    EXPECT_FALSE(VKWalletManager::shareWalletManager()->toUserID());
}

TEST_F(AnswerCellsTest, DeletingTheOwnAnswerSendsItLowersTheCountAndPostsTheRow) {
    signIn(false);
    showQuestion("1100", "4");
    std::vector<std::shared_ptr<AnswerModel>> rows;
    // Only the fourth answer is the user's own: id 5104, in the row tagged 1003. The notification
    // below has to carry both.
    for (int i = 0; i < 4; ++i)
        rows.push_back(
            answer(std::to_string(5101 + i), "回答", {{"user", {{"IsConcemed", i == 3 ? "-1" : "0"}}}}));
    showAnswers(rows);
    Posted posted{notification::kDeleteAnswer, notification::kJumpToRedPacket};
    server().clearRequests();

    auto cell = answerCell(3);
    ui().tap(cell->follwBTN());
    auto alert = ui().find<platform::AlertView>(Query::type<platform::AlertView>("AlertView"));
    EXPECT_EQ(alert->title(), "是否删除");
    EXPECT_EQ(alert->message(), "将会永久删除此条回复");
    // The first round ends with cancel and sends nothing; the alert has to be asked for again
    // before the deletion goes out.
    ui().pressAlertAction("取消");
    EXPECT_TRUE(server().requestsTo("/ashx/bbs_Card.ashx", "mydelreply").empty());

    ui().tap(cell->follwBTN());
    ui().pressAlertAction("确认");
    // The notification is the signal to wait for: once it is there, the request has been answered.
    waitUntil([&] { return !posted.all.empty(); });
    const auto deletes = server().requestsTo("/ashx/bbs_Card.ashx", "mydelreply");
    ASSERT_EQ(deletes.size(), 1u);
    EXPECT_EQ(deletes[0].param("ID"), "5104");
    EXPECT_EQ(deletes[0].param("CardID"), "1100");
    // The stored count falls from 4 to 3, so the question list shows the right number without a
    // reload.
    EXPECT_EQ(fetchRow("1100")->replayCount1(), "3");
    ASSERT_EQ(posted.all.size(), 1u);
    EXPECT_EQ(posted.all[0].name, notification::kDeleteAnswer);
    EXPECT_EQ(posted.all[0].userInfo,
              (std::map<std::string, std::string>{{"row", "1003"}, {"answerID", "5104"}}));
}

TEST_F(AnswerCellsTest, AnOwnAnswersDeleteOutFromAnotherCellKeepsItsButtonWaitingAndSendsNoSecond) {
    signIn(false);
    showQuestion("1100", "4");
    showAnswers({answer("5101", "我的回答", {{"user", {{"IsConcemed", "-1"}}}})});
    auto cell = answerCell(0);
    // The confirmation is opened before the other deletion begins. This is the order in which a
    // check made only at the tap on the button would be passed by.
    ui().tap(cell->follwBTN());
    // A delete of the answer sent meanwhile from a cell the list laid out before is the answer's:
    // the button waits, and the confirmation asked before sends no second (it would lower the
    // count twice).
    auto elsewhere = ActsUnderWay::shared().take(ItemAct::Kind::answerDelete, "5101");
    ASSERT_TRUE(elsewhere);
    EXPECT_TRUE(platform::isBusy(*cell->follwBTN()));
    ui().pressAlertAction("确认");
    // A second of the clock gives a wrong request time to leave before the server's list is read.
    ui().advance(1);
    EXPECT_TRUE(server().requestsTo("/ashx/bbs_Card.ashx", "mydelreply").empty());
    EXPECT_EQ(fetchRow("1100")->replayCount1(), "4");

    elsewhere->release();
    // The button follows the hold: it is free again as soon as the hold is released, without a new
    // fill.
    EXPECT_FALSE(platform::isBusy(*cell->follwBTN()));
    Posted posted{notification::kDeleteAnswer};
    ui().tap(cell->follwBTN());
    ui().pressAlertAction("确认");
    waitUntil([&] { return !posted.all.empty(); });
    EXPECT_EQ(server().requestsTo("/ashx/bbs_Card.ashx", "mydelreply").size(), 1u);
    EXPECT_EQ(fetchRow("1100")->replayCount1(), "3");
    // The deletion just made took a hold of its own, which must be given back once it has ended.
    EXPECT_FALSE(ActsUnderWay::shared().isUnderWay(ItemAct::Kind::answerDelete, "5101"));
}

TEST_F(AnswerCellsTest, RefusedDeletionKeepsTheCountAndPostsNothing) {
    signIn(false);
    showQuestion("1100", "4");
    showAnswers({answer("5101", "我的回答", {{"user", {{"IsConcemed", "-1"}}}})});
    Posted posted{notification::kDeleteAnswer};
    // Refused by the code in the body, so the reply does arrive and is handled, with no effect on
    // the store.
    server().setReply("/ashx/bbs_Card.ashx", "mydelreply", R"({"code":"403"})");
    ui().tap(answerCell(0)->follwBTN());
    ui().pressAlertAction("确认");
    // The reply must be in before the count is read, or an unchanged count would mean nothing.
    waitForReply("/ashx/bbs_Card.ashx", "mydelreply");
    EXPECT_EQ(fetchRow("1100")->replayCount1(), "4");
    EXPECT_TRUE(posted.all.empty());
}

TEST_F(AnswerCellsTest, ReplyAndTheAvatarPostTheAnswerer) {
    showAnswers({answer("5101", "是麦长管蚜。")});
    // Posted collects both names in one list, so their order there is the order of the taps.
    Posted posted{notification::kAnswer, notification::kJumpToUserInfoAnswer};
    auto cell = answerCell(0);
    ui().tap(cell->answerBTN());
    ui().tap(cell->icon());
    ASSERT_EQ(posted.all.size(), 2u);
    // The reply button passes the id and the name of the answerer; the picture passes the id
    // alone.
    EXPECT_EQ(posted.all[0].userInfo,
              (std::map<std::string, std::string>{{"key", "20001"}, {"name", "张卫东"}}));
    EXPECT_EQ(posted.all[1].name, notification::kJumpToUserInfoAnswer);
    EXPECT_EQ(posted.all[1].userInfo, (std::map<std::string, std::string>{{"key", "20001"}}));
}

// --- moderator panel ---

TEST_F(AnswerCellsTest, ModeratorButtonNeedsTheLoginKeyAndTheReplyRight) {
    // The three steps take the conditions one by one: the right without a sign-in, a sign-in
    // without the right, then both.
    User::shareUserInfo()->setRePlyManager("1");
    showAnswers({answer("5101", "一")});
    EXPECT_TRUE(answerCell(0)->managerButton()->isHidden());
    signIn(false);
    User::shareUserInfo()->setRePlyManager("0");
    // Whether the button shows is decided during the fill, so the row is filled again after each
    // change of the user.
    answerCell(0)->setCellInfoWithAnsWerModel(answers_->rows[0]);
    EXPECT_TRUE(answerCell(0)->managerButton()->isHidden());
    User::shareUserInfo()->setRePlyManager("1");
    answerCell(0)->setCellInfoWithAnsWerModel(answers_->rows[0]);
    EXPECT_FALSE(answerCell(0)->managerButton()->isHidden());
}

TEST_F(AnswerCellsTest, PanelOpensUnderTheAvatarTogglesAndClosesOnScroll) {
    signInAsReplyManager();
    // Both flags are already set on this person, so the entries must offer to undo them.
    showAnswers({answer("5101", "一", {{"user", {{"IsRecommended", 1}, {"ForbiddenFlag", 1}}}})});
    auto cell = answerCell(0);
    ui().tap(cell->managerButton());
    auto panel = cell->managerView();
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->firstButton()->titleForState(platform::ControlStateNormal), "删除");
    EXPECT_EQ(panel->secoundButton()->titleForState(platform::ControlStateNormal), "取消禁言");
    EXPECT_EQ(panel->thirdButton()->titleForState(platform::ControlStateNormal), "取消推荐");
    EXPECT_EQ(panel->width(), 240);
    EXPECT_EQ(panel->height(), 40);
    EXPECT_EQ(panel->centerX(), 375 / 2.0);
    // The panel is 40 high and its centre lies 20 below that of the picture, so its upper edge
    // runs through the middle of the picture.
    EXPECT_EQ(panel->centerY(), cell->icon()->centerY() + 20);

    // "取消" keeps it open; a second press closes it; scrolling closes it.
    ui().tap(panel->thirdButton());
    auto alert = ui().find<platform::AlertView>(Query::type<platform::AlertView>("AlertView"));
    EXPECT_EQ(alert->title(), "是否取消推荐");
    EXPECT_EQ(alert->message(), "将会取消此人在首页推荐专家显示!");
    // A cancelled confirmation leaves the panel as it was, so another entry can be chosen.
    ui().pressAlertAction("取消");
    EXPECT_TRUE(cell->managerView());
    ui().tap(cell->managerButton());
    EXPECT_FALSE(cell->managerView());
    ui().tap(cell->managerButton());
    // Scrolling is stood in for by the notification that closes such panels; the table itself does
    // not move.
    platform::NotificationCenter::defaultCenter().post(notification::kHiddinMoreView);
    EXPECT_FALSE(cell->managerView());
}

TEST_F(AnswerCellsTest, MuteSucceedsAndTheNextOpeningOffersUnmuteAFailureChangesNothing) {
    signInAsReplyManager();
    auto author = answer("5101", "一");
    showAnswers({author});
    auto cell = answerCell(0);
    // Cleared so that the mute requests can be counted from here on.
    server().clearRequests();

    ui().tap(cell->managerButton());
    ui().tap(Query::text("禁言"));
    auto alert = ui().find<platform::AlertView>(Query::type<platform::AlertView>("AlertView"));
    EXPECT_EQ(alert->title(), "是否禁言");
    EXPECT_EQ(alert->message(), "将会禁止此人发送问题!");
    ui().pressAlertAction("确认");
    waitUntil([&] { return ui().exists(Query::text("操作成功！")); });
    const auto mutes = server().requestsTo("/ashx/bbs_Card.ashx", "setforbid");
    ASSERT_EQ(mutes.size(), 1u);
    EXPECT_EQ(mutes[0].param("UserID"), "20001");
    // A flag of 1 mutes and 0, further down, lifts it again: one action serves both directions.
    EXPECT_EQ(mutes[0].param("ForbidFlag"), "1");
    // The record changes with the success, and the next opening of the panel takes its entry from
    // there.
    EXPECT_FALSE(author->isAllowAnswer);
    EXPECT_FALSE(cell->managerView());
    // Lets the notice of success end before the second round.
    ui().advance(2);

    ui().tap(cell->managerButton());
    EXPECT_EQ(cell->managerView()->secoundButton()->titleForState(platform::ControlStateNormal), "取消禁言");
    server().setReply("/ashx/bbs_Card.ashx", "setforbid", R"({"code":"500"})");
    ui().tap(Query::text("取消禁言"));
    EXPECT_EQ(ui().find<platform::AlertView>(Query::type<platform::AlertView>("AlertView"))->message(),
              "将会取消禁止此人发送问题!");
    ui().pressAlertAction("确认");
    waitUntil([&] { return ui().exists(Query::text("操作失败！")); });
    // The last request is the one to lift the mute. It was sent but refused.
    EXPECT_EQ(server().requestsTo("/ashx/bbs_Card.ashx", "setforbid").back().param("ForbidFlag"), "0");
    // A refusal must not turn the flag, or the panel would offer to mute someone who still is
    // muted. The panel closes in either case.
    EXPECT_FALSE(author->isAllowAnswer);
    EXPECT_FALSE(cell->managerView());
}

TEST_F(AnswerCellsTest, RecommendTurnsTheFlagAndModeratorDeleteLowersTheCountAndPostsTheRow) {
    signInAsReplyManager();
    showQuestion("1100", "2");
    auto author = answer("5101", "一");
    // The answer acted on stands in the second row, so the notification must say 1001 and not the
    // tag of the first row.
    showAnswers({answer("5100", "零"), author});
    Posted posted{notification::kDeleteAnswer};
    auto cell = answerCell(1);
    server().clearRequests();

    ui().tap(cell->managerButton());
    ui().tap(Query::text("推荐"));
    ui().pressAlertAction("确认");
    waitUntil([&] { return ui().exists(Query::text("操作成功！")); });
    EXPECT_EQ(server().requestsTo("/ashx/bbs/bbs_RecommendedExpert.ashx", "add").size(), 1u);
    // The recommendation is noted on the record once the server has agreed.
    EXPECT_TRUE(author->isBeeInvite);
    // The notice of success must be gone by the last check, which requires that a deletion shows
    // none.
    ui().advance(2);

    // A refused deletion closes the panel without a word.
    server().setReply("/ashx/bbs_card.ashx", "deletereply", R"({"code":500})");
    // Here the moderator's action is answered with a refusal. It differs from the user's own
    // deletion in both its path and its action, so the reply set here does not touch the other.
    ui().tap(cell->managerButton());
    ui().tap(Query::text("删除"));
    EXPECT_EQ(ui().find<platform::AlertView>(Query::type<platform::AlertView>("AlertView"))->message(),
              "此条回复将会被永久删除!");
    ui().pressAlertAction("确认");
    // The closing of the panel is the only sign that the refusal has been handled.
    waitUntil([&] { return !cell->managerView(); });
    EXPECT_TRUE(posted.all.empty());
    EXPECT_EQ(fetchRow("1100")->replayCount1(), "2");

    // Takes back the refusal, so the server answers the next deletion in its usual way.
    server().clearReplies();
    ui().tap(cell->managerButton());
    ui().tap(Query::text("删除"));
    ui().pressAlertAction("确认");
    waitUntil([&] { return !posted.all.empty(); });
    const auto deletes = server().requestsTo("/ashx/bbs_card.ashx", "deletereply");
    // Two requests, the refused one first, so the one that succeeded is at index 1.
    ASSERT_EQ(deletes.size(), 2u);
    EXPECT_EQ(deletes[1].param("ID"), "5101");
    EXPECT_EQ(deletes[1].param("CardID"), "1100");
    // Lowered by one only, although the deletion was asked for twice.
    EXPECT_EQ(fetchRow("1100")->replayCount1(), "1");
    ASSERT_EQ(posted.all.size(), 1u);
    EXPECT_EQ(posted.all[0].userInfo,
              (std::map<std::string, std::string>{{"row", "1001"}, {"answerID", "5101"}}));
    EXPECT_FALSE(ui().exists(Query::text("操作成功！")));
}

// --- the markup label on its own ---

namespace {

// A screen with one answer label and, beside it, a view whose long press shows an edit menu of its own.
class LabelHost : public platform::ViewControllerBase {
  public:
    void viewDidLoad() override {
        label = MarkupLabel::create(platform::Rect(20, 100, 300, 60));
        label->setNumberOfLines(0);
        // The text becomes 防治霜霉病 with a link over characters 2 to 4. The u tag gives the colour,
        // and the help tag names the tap action that the label looks up in the next statement.
        label->setAttributedText(
            platform::attributedStringFromMarkup(
                "防治<u><help>霜霉病</help></u>",
                {{"u", platform::MarkupStyle(kGreen)}, {"help", platform::MarkupStyle::tapAction("help")}})
                .text);
        // The handler only notes the index, so a test sees both whether it ran and where the tap
        // fell.
        label->setTapAction("help", [this](int64_t index) { tapped.push_back(index); });
        view()->addSubview(label);
        other = platform::View::create<platform::View>(platform::Rect(20, 300, 300, 60));
        view()->addSubview(other);
    }
    std::shared_ptr<MarkupLabel> label;
    std::shared_ptr<platform::View> other;
    std::vector<int64_t> tapped;
};

}  // namespace

TEST_F(AnswerCellsTest, LongPressThatGoesOnKeepsTheMenuAndAnyMenuHidingWhitensTheLabel) {
    auto host = platform::ViewControllerBase::create<LabelHost>();
    launch(host);
    const platform::Color grey = WnsUtils::colorWithHexString("efeff4");
    auto& menu = platform::MenuController::shared();
    const platform::Point at = ui().visibleRect(*host->label).center();

    ui().window()->touchDown(at);
    // The menu opens while the finger is still down; the touch ends only further below.
    ui().advance(1);
    ASSERT_TRUE(menu.isMenuVisible());
    // Kept so that a menu opened a second time, at another place, would be noticed.
    const auto target = menu.targetRectInWindow();
    EXPECT_EQ(target, ui().visibleRect(*host->label));
    // The finger moves on: grey again, the same menu where it was.
    host->label->setBackgroundColor(platform::Color::white());
    // A small move within the same long press. The label was made white just before, so the grey
    // seen next can only have been set by this move.
    ui().window()->touchMove(platform::Point(at.x + 3, at.y));
    ui().runUntilIdle();
    EXPECT_EQ(host->label->backgroundColor(), grey);
    EXPECT_EQ(menu.visibleTitles(), (std::vector<std::string>{platform::MenuController::kCopyTitle, "收藏"}));
    EXPECT_EQ(menu.targetRectInWindow(), target);
    ui().window()->touchUp(platform::Point(at.x + 3, at.y));
    ui().runUntilIdle();

    // Without a collect handler "收藏" only turns the label white.
    EXPECT_TRUE(menu.performItem("收藏"));
    // The entry can be chosen without a handler behind it; the label must return to white all the
    // same.
    EXPECT_EQ(host->label->backgroundColor(), platform::Color::white());
    // The long press lay over the label but must not count as a tap on the link.
    EXPECT_TRUE(host->tapped.empty());

    // Another view's menu hiding turns the label white as well.
    host->label->setBackgroundColor(grey);
    // This menu belongs to the other view. The label was made grey by hand and can turn white only
    // by noticing that the shared menu was hidden.
    menu.setMenuItems({{"别的", [] {}}});
    menu.setTargetRect(host->other->bounds(), host->other);
    menu.setMenuVisible(true);
    menu.setMenuVisible(false);
    EXPECT_EQ(host->label->backgroundColor(), platform::Color::white());
}

TEST_F(AnswerCellsTest, LabelTapsReachTheRunsActionWithTheIndexAndNothingElse) {
    auto host = platform::ViewControllerBase::create<LabelHost>();
    launch(host);
    // The rectangles are those of the label as it is shown, so the points built from them hit the
    // characters on screen.
    const auto layout = host->label->textLayout();
    const auto tapAt = [&](platform::Point local) {
        ui().window()->tap(host->label->convertPointTo(local, nullptr));
        ui().runUntilIdle();
    };
    // The index must be that of a character that is laid out, since the result is used without a
    // check.
    const auto leftOf = [&](size_t index) {
        const auto box = *layout.characterRect(index);
        return platform::Point(box.minX() + 1, box.midY());
    };
    tapAt(leftOf(3));
    // Index 3 is the middle character of the link, and the handler gets it as an index into the
    // plain text, where the tags do not count.
    EXPECT_EQ(host->tapped, (std::vector<int64_t>{3}));
    // A character without an action: the index moves, nothing runs.
    tapAt(leftOf(0));
    // The label notes where a tap fell even when no action is there, which tells this case from
    // the next.
    EXPECT_EQ(host->label->index(), 0);
    EXPECT_EQ(host->tapped.size(), 1u);
    // Below the last line: no index, nothing runs.
    host->label->setIndex(42);
    tapAt(platform::Point(5, host->label->height() - 1));
    // The 42 serves as a marker: the text is a single line in a label 60 points high, so a point
    // near the lower edge belongs to no character and must leave the marker alone.
    EXPECT_EQ(host->label->index(), 42);
    EXPECT_EQ(host->tapped.size(), 1u);
}

// An answer's act is out until its answer and what follows from it have ended: the same tap again
// meanwhile (the delete button, the panel's entry while the panel is open or the panel button once
// more, the menu's 收藏) sends nothing, and the control works again once the answer is in.
TEST_F(AnswerCellsTest, AnAnswersActTappedAgainWhileItIsOutSendsNothing) {
    signInAsReplyManager();
    // A count of 9 leaves room for both deletions among the cases.
    showQuestion("1100", "9");
    const struct {
        const char* name;
        bool own;
        const char* entry;  // the panel's entry, or none
        const char* path;
        const char* action;
    } cases[] = {{"own delete", true, nullptr, "/ashx/bbs_Card.ashx", "mydelreply"},
                 {"moderator's delete", false, "删除", "/ashx/bbs_card.ashx", "deletereply"},
                 {"mute", false, "禁言", "/ashx/bbs_Card.ashx", "setforbid"},
                 {"recommend", false, "推荐", "/ashx/bbs/bbs_RecommendedExpert.ashx", "add"},
                 {"collect", false, nullptr, "/ashx/bbs_Card.ashx", "fav"}};
    // One row for each act, with its own id from 5301 on, so a hold left by one case cannot block
    // the next.
    std::vector<std::shared_ptr<AnswerModel>> rows;
    for (size_t i = 0; i < std::size(cases); ++i)
        rows.push_back(answer(std::to_string(5301 + i), "回答",
                              {{"user", {{"IsConcemed", cases[i].own ? "-1" : "0"}}}}));
    showAnswers(rows);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.name);
        auto cell = answerCell(i);
        ASSERT_TRUE(cell);
        server().clearRequests();
        // Asks only if there is an alert, because the second tap is expected to open none.
        // Pressing a button that is not there would fail the test for the wrong reason.
        const auto confirm = [&] {
            if (ui().exists(Query::type<platform::AlertView>("AlertView"))) ui().pressAlertAction("确认");
        };
        const auto act = [&] {
            if (c.own) {
                ui().tap(cell->follwBTN());
                confirm();
            } else if (c.entry) {
                // The panel may still be open from the first tap. Pressing its button again would
                // close it, so it is pressed only when there is no panel.
                if (!cell->managerView()) ui().tap(cell->managerButton());
                // On the second run the entry may be missing, since the panel button is waiting
                // too. That is a right outcome, so the step just ends.
                if (!ui().exists(Query::text(c.entry))) return;
                ui().tap(Query::text(c.entry));
                confirm();
            } else {
                longPress(cell->text());
                if (ui().exists(Query::text("收藏"))) ui().tap(Query::text("收藏"));
            }
        };
        // Replies are held from this point on. The value returned is the number already held, so
        // the wait below asks for one more than that.
        const size_t held = holdFromHere();
        act();
        ASSERT_TRUE(server().waitForHeld(held + 1));
        act();
        // Lets anything the second tap has started go out before the requests are counted.
        ui().runUntilIdle();
        EXPECT_EQ(server().requestsTo(c.path, c.action).size(), 1u) << "a second tap while the first is out";
        server().holdReplies(false);
        // Three conditions, because the reply alone is not the end: the buttons stay busy until
        // what follows from the reply is done as well.
        waitUntil([&] {
            return manager().requestsInFlight() == 0 && !platform::isBusy(*cell->follwBTN()) &&
                   !platform::isBusy(*cell->managerButton());
        });
        // Counted again after the reply, so that a second tap that was only stored and sent later
        // is found too.
        EXPECT_EQ(server().requestsTo(c.path, c.action).size(), 1u);
        ui().advance(3);
        // Panel and menu would lie over the next row or catch its taps. The deleted rows stay in
        // the table, since this host does not listen for the notification, so the row numbers
        // remain right.
        if (cell->managerView()) ui().tap(cell->managerButton());
        if (platform::MenuController::shared().isMenuVisible())
            ui().tap(Query::text(platform::MenuController::kCopyTitle));
    }
}

// Two copies of one answer (as a reload or a second screen of the question shows it): an act tapped on
// one is the answer's (or its writer's), so the other copy's control waits and a tap on it sends
// nothing while the first is out; once answered, the act can be asked again.
TEST_F(AnswerCellsTest, AnActOutFromOneCopyOfTheAnswerKeepsTheOtherCopysControlWaiting) {
    signInAsReplyManager();
    // The copies share the id 5101 and the person 20001 but are separate records, so a hold kept
    // on the record or in the cell would not be seen by the other row.
    showQuestion("1100", "9");
    const struct {
        const char* name;
        const char* entry;  // the panel's entry; none for a vote or the collect
        bool vote;
        const char* path;
        const char* action;
    } cases[] = {{"vote", nullptr, true, "/ashx/sys/sys_zan2cai.ashx", "zan"},
                 {"collect", nullptr, false, "/ashx/bbs_Card.ashx", "fav"},
                 {"moderator's delete", "删除", false, "/ashx/bbs_card.ashx", "deletereply"},
                 {"mute", "禁言", false, "/ashx/bbs_Card.ashx", "setforbid"},
                 {"recommend", "推荐", false, "/ashx/bbs/bbs_RecommendedExpert.ashx", "add"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The same answer twice, each copy its own record; a mute or a recommendation is of the writer.
        showAnswers({answer("5101", "回答"), answer("5101", "回答")});
        // The rows were laid out anew for this case; requests of the case before must not count in
        // it.
        server().clearRequests();
        const auto act = [&](size_t row) {
            auto cell = answerCell(row);
            if (c.vote) {
                ui().tap(cell->agreeBTN());
            } else if (c.entry) {
                if (!cell->managerView()) ui().tap(cell->managerButton());
                // Both rows can have a panel open at the same time with the same texts, so the
                // search is limited to the panel of this row.
                ui().tap(Query::text(c.entry).within(cell->managerView()));
                if (ui().exists(Query::type<platform::AlertView>("AlertView"))) ui().pressAlertAction("确认");
            } else {
                longPress(cell->text());
                if (ui().exists(Query::text("收藏"))) ui().tap(Query::text("收藏"));
            }
            ui().runUntilIdle();
        };
        const size_t held = holdFromHere();
        act(0);
        ASSERT_TRUE(server().waitForHeld(held + 1));
        // The act on the second copy comes while the reply to the first is surely held, and must
        // not lead to a request.
        act(1);
        EXPECT_EQ(server().requestsTo(c.path, c.action).size(), 1u) << "the other copy sent it again";
        if (c.vote) {
            // Either vote button waits, not just the one that was tapped, because a vote for and
            // one against change the same state.
            EXPECT_TRUE(platform::isBusy(*answerCell(1)->agreeBTN()));
            EXPECT_TRUE(platform::isBusy(*answerCell(1)->againstBTN()));
        }
        server().holdReplies(false);
        waitUntil([&] { return manager().requestsInFlight() == 0; });
        ui().runUntilIdle();
        EXPECT_EQ(server().requestsTo(c.path, c.action).size(), 1u);
        // The other copy's button is free again without a new fill, although it was never the one
        // that sent the vote.
        EXPECT_FALSE(platform::isBusy(*answerCell(1)->agreeBTN()));
        ui().advance(3);
        // A menu left open by the collect case is closed through its copy entry before new rows
        // are launched.
        if (platform::MenuController::shared().isMenuVisible())
            ui().tap(Query::text(platform::MenuController::kCopyTitle));
    }
}

// A vote whose sign-in ended while it was out: its end is dropped (it is its doer's mark), the answer
// keeps its vote and counts, and neither the hold nor the buttons stay busy, whatever cells a memory
// warning or a new list made meanwhile.
TEST_F(AnswerCellsTest, AVoteOfASignInThatEndedWhileItWasOutMarksNothingAndLetsItsButtonsGo) {
    signIn(false);
    auto voted = answer("5101", "一");
    showAnswers({voted});
    const size_t held = holdFromHere();
    ui().tap(answerCell(0)->agreeBTN());
    ASSERT_TRUE(server().waitForHeld(held + 1));
    // The sign-in ends and another one begins while the vote is held, so the reply will arrive
    // under a user who did not vote.
    manager().setUid(std::nullopt);
    manager().setUid("k-502");
    // Meant to make the interface drop what it can build again, so the cell that sent the vote may
    // no longer exist when the reply comes.
    platform::Application::shared().receiveMemoryWarning();
    // The list is laid out again in new cells: the answer's buttons still wait for its vote.
    auto again = answer("5101", "一");
    showAnswers({again});
    // These cells have not sent anything. They are busy because the hold goes by the answer's id
    // and is looked up when they are filled.
    EXPECT_TRUE(platform::isBusy(*answerCell(0)->agreeBTN()));
    server().holdReplies(false);
    waitUntil([&] { return manager().requestsInFlight() == 0; });
    ui().runUntilIdle();
    // The hold must be released even though the result is dropped, or the answer could not be
    // voted on again.
    EXPECT_FALSE(ActsUnderWay::shared().isUnderWay(ItemAct::Kind::answerVote, "5101"));
    EXPECT_FALSE(platform::isBusy(*answerCell(0)->agreeBTN()));
    // The record that was voted on and the one loaded later must both be as the server first sent
    // them: no vote and a count of 3.
    for (const auto& record : {voted, again}) {
        EXPECT_EQ(record->isZanCai, "0");
        EXPECT_EQ(record->agreeCount, "3");
    }
    EXPECT_EQ(titleOf(*answerCell(0)->agreeBTN()), kIcon + " 赞同 3");
}
