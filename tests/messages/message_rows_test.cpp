// The rows of the messages lists: chat times, the unread badge and its drag, like and follow texts,
// identity badges, notices with and without reply or picture, and what a reused row resets.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/notification_names.h"
#include "messages/messages_scenes.h"
#include "messages/vk_note_message_view_cell.h"
#include "messages/vk_notify_message_view_cell.h"
#include "platform/foundation/date_format.h"
#include "platform/foundation/run_loop.h"
#include "platform/net/http_client.h"
#include "platform/net/reachability.h"
#include "platform/ui/busy.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"
#include "platform/ui/storyboard.h"
#include "platform/ui/testing/text_measure_record.h"
#include "service/store_entities.h"
#include "tests/app/app_screen_fixture.h"

using namespace platform;

namespace {

// Fixture for the rows of the messages lists. Each test builds a cell from its nib, puts a model
// in `context_` and fills the cell with setCellInfoWithModel. Text and images can be read straight
// after the fill, the unread badge only once the run loop has gone idle, and frames once the cell
// has a frame and layoutIfNeeded has run.
class MessageRowsTest : public AppScreenTest {
  protected:
    void SetUp() override {
        AppScreenTest::SetUp();
        // The frames expected in most layout tests are worked out for a width of 375. A test for
        // another phone sets its own size after this, as the 320-point one does.
        Screen::setSize({375, 667});
        registerMessagesScenes();
    }
    std::shared_ptr<VKNoteMessageViewCell> noteCell() {
        // The nib name has a small "n" in "VKnote", unlike the class. The cast gives null for a
        // cell of another type, which is why several tests assert the cell before using it.
        return std::dynamic_pointer_cast<VKNoteMessageViewCell>(Nib::instantiate("VKnoteMessageViewCell"));
    }
    std::shared_ptr<VKNotifyMessageViewCell> notifyCell() {
        return std::dynamic_pointer_cast<VKNotifyMessageViewCell>(
            Nib::instantiate("VKNotifyMessageViewCell"));
    }
    // Makes a note row of the given message type with the values the tests share: person 30112 is
    // the targetId expected when a chat is marked read, and otherKey3 "0" is an identity code that
    // shows a badge. Message, time and unread count are left for each test to set.
    std::shared_ptr<NoteMessageModel> noteRow(const std::string& kind) {
        auto row = context_->insertNewObject<NoteMessageModel>();
        row->setMessageType(kind);
        row->setName("种菜的老李");
        row->setPersonID(std::string("30112"));
        row->setHeadImage(baseUrl() + "/static/h.jpg");
        row->setOtherKey3(std::string("0"));
        return row;
    }
    // Makes a notice that has both a reply and a picture, with identity code "2", shown as 专家. It
    // sets neither name nor head image, so tests about those set them themselves.
    std::shared_ptr<NotifyMessageModel> noticeRow() {
        auto row = context_->insertNewObject<NotifyMessageModel>();
        row->setMessageType(std::string("note"));
        row->setMessage(std::string("回答了我的提问"));
        row->setReplyText(std::string("是霜霉病"));
        row->setText(std::string("黄瓜叶片发黄"));
        row->setTime(std::string("2016-05-12 10:20:00"));
        row->setImage(baseUrl() + "/static/q.png");
        row->setOtherKey3(std::string("2"));
        return row;
    }
    // The network down (every request fails at once, reachability says so) or back up.
    void setOffline(bool offline) {
        // The client and the reachability status are shared by the whole process, so a test that
        // goes offline must call this again with false before its next request is meant to
        // succeed.
        HttpClient::shared().setOffline(offline);
        if (offline)
            Reachability::shared().forceStatus(Reachability::Status::NotReachable);
        else
            Reachability::shared().clearForcedStatus();
    }
    // The time text, `minutes` before now, as the chat row writes it.
    std::string timeText(double minutesAgo) {
        // Uses the run loop's clock, the same one the tests take their dates from. A negative age
        // gives a time in the future.
        return formatDate(RunLoop::main().now() - minutesAgo * 60, "yyyy-MM-dd HH:mm:ss");
    }
};

TEST_F(MessageRowsTest, ChatTimesReadByTheirAgeInMinutes) {
    // The cases sit on both sides of each change of unit. An hour is 60 minutes, a day 1440, a
    // month 30 days (43200) and a year twelve such months (518400). Ages round down: 43199 / 1440
    // is 29.99 and reads as 29 days, 518399 / 43200 is 11.99 and reads as 11 months.
    const struct {
        double minutes;
        std::string shown;  // empty: the hour and minute of the time text
    } cases[] = {{-30, ""},         {59, ""},         {60, "1小时前"},    {1439, "23小时前"}, {1440, "1天前"},
                 {43199, "29天前"}, {43200, "1月前"}, {518399, "11月前"}, {518400, "1年前"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.minutes);
        const double date = RunLoop::main().now() - c.minutes * 60;
        const std::string text = timeText(c.minutes);
        // In "2016-05-12 10:20:00" the five characters from index 11 are "10:20". This form is
        // expected below one hour and also for the time 30 minutes ahead.
        const std::string expected = c.shown.empty() ? text.substr(11, 5) : c.shown;
        EXPECT_EQ(VKNoteMessageViewCell::compareCurrentTime_WithTimeStr(date, text), expected);
    }
}

TEST_F(MessageRowsTest, AChatRowRunsItsWordsTogetherAndPutsTheUnreadBadgeAtTheRightBottom) {
    auto cell = noteCell();
    ASSERT_TRUE(cell);
    cell->setFrame(Rect(0, 0, 375, 80));
    auto row = noteRow("chat");
    row->setMessage(std::string("把 病叶 拍清楚"));
    row->setMessageTime(timeText(120));
    row->setUnReadMessages(std::string("12"));
    cell->setCellInfoWithModel(row);
    // The accessor names mislead here: in a note row message() is the label with the sender's
    // name, while text() carries the chat's last message with its spaces taken out.
    EXPECT_EQ(cell->message()->text(), "种菜的老李");
    EXPECT_EQ(cell->text()->attributedText()->string(), "把病叶拍清楚");
    EXPECT_EQ(cell->timelabel()->text(), "2小时前");
    EXPECT_TRUE(cell->moreMessagesLabel()->isHidden());
    EXPECT_EQ(cell->icon()->imageURL(), baseUrl() + "/static/h.jpg@1e_1c_100w_100h");
    EXPECT_FALSE(cell->unreadMessageView()) << "the badge comes on the next turn";
    // Filling the cell only schedules the badge, so the run loop has to turn before it can be
    // looked up. The same wait is needed after the refill below, where the old badge has to go.
    RunLoop::main().runUntilIdle();
    auto badge = cell->unreadMessageView();
    ASSERT_TRUE(badge);
    // The badge is placed from the cell's right and bottom edges: x is 335 and y is 50, which
    // leaves 20 points on its right and 10 below it. The cell therefore needs its frame before the
    // turn that adds the badge.
    EXPECT_EQ(badge->frame(), Rect(375 - 40, 80 - 30, 20, 20));
    EXPECT_EQ(badge->text(), "12");

    row->setUnReadMessages(std::string("0"));
    cell->setCellInfoWithModel(row);
    RunLoop::main().runUntilIdle();
    EXPECT_FALSE(cell->unreadMessageView()) << "\"0\" shows no badge";
}

// A reused row is filled several times in one turn (a page reload, then a scroll), each time with
// another partner: once the turn has passed it shows one badge, the last partner's count, or none.
TEST_F(MessageRowsTest, ARowFilledSeveralTimesInOneTurnShowsExactlyItsLastPartnersBadge) {
    const struct {
        const char* name;
        std::vector<const char*> fills;  // unread counts, in the order the row is filled
        const char* shown;               // the badge's text; null: no badge
    } cases[] = {
        {"three partners with unread messages", {"1", "3", "2"}, "2"},
        {"unread, then nothing unread", {"1", "0"}, nullptr},
        {"nothing unread, then unread", {"0", "4"}, "4"},
        {"the same partner twice", {"3", "3"}, "3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto cell = noteCell();
        cell->setFrame(Rect(0, 0, 375, 80));
        // The first pass starts from a cell without a badge. The second starts from whatever the
        // first one left, so it also covers replacing or removing a badge from an earlier turn.
        for (int turn = 0; turn < 2; ++turn) {  // the row is reused a second time, on a later turn
            for (const char* count : c.fills) {
                auto row = noteRow("chat");
                row->setUnReadMessages(std::string(count));
                cell->setCellInfoWithModel(row);
            }
            RunLoop::main().runUntilIdle();
            // Counts the badges among the content view's children, because unreadMessageView()
            // returns a single view and would not reveal a second badge left behind it.
            size_t badges = 0;
            for (const auto& view : cell->contentView()->subviews())
                badges += std::dynamic_pointer_cast<DraggableBadge>(view) != nullptr;
            EXPECT_EQ(badges, c.shown ? 1u : 0u);
            auto badge = cell->unreadMessageView();
            ASSERT_EQ(badge != nullptr, c.shown != nullptr);
            if (badge) {
                EXPECT_EQ(badge->text(), c.shown);
            }
        }
    }
}

// The icon then shows what the server counts, whatever it showed before.
TEST_F(MessageRowsTest, DraggingTheBadgeAwayMarksTheChatReadThenAsksForTheUnreadCounts) {
    useBundledData();
    showTheIconBadge();
    // The two counts come as a number and as a string, and the icon must show their sum: 1 + 2 =
    // 3.
    server().setReply("/ashx/sys/sys_message.ashx", "message", R"({"code":200,"data":{"chat":1,"tz":"2"}})");
    manager().setUid(std::string("k1"));
    auto cell = noteCell();
    cell->setFrame(Rect(0, 0, 375, 80));
    auto row = noteRow("chat");
    row->setUnReadMessages(std::string("2"));
    cell->setCellInfoWithModel(row);
    RunLoop::main().runUntilIdle();
    // Starts the icon at 5, a number that the reply's counts do not add up to, so the 3 awaited at
    // the end shows that the icon was set anew.
    Application::shared().setApplicationIconBadgeNumber(5);
    auto badge = cell->unreadMessageView();
    ASSERT_TRUE(badge);
    badge->dragTo(Point(100, 0), false);
    badge->dragTo(Point(100, 0), true);
    // The request for the counts is expected after the one that marks the chat read, so once it
    // has arrived both can be checked for their order.
    waitUntil([&] { return !server().requestsTo("ashx/sys/sys_message.ashx", "message").empty(); });
    std::vector<std::string> actions;
    // Keeps just the two actions under test, since the app may send other requests that have no
    // place in this order.
    for (const auto& r : server().requests())
        if (r.action == "delhasread" || r.action == "message") actions.push_back(r.action);
    EXPECT_THAT(actions, ::testing::ElementsAre("delhasread", "message"));
    EXPECT_EQ(server().requestsTo("ashx/sys/sys_message.ashx", "delhasread")[0].param("targetId"), "30112");
    // The request reaching the server does not mean its reply has been handled, so the icon needs
    // a wait of its own.
    waitUntil([&] { return Application::shared().applicationIconBadgeNumber() == 3; });
}

TEST_F(MessageRowsTest, LikeAndFollowRowsColourTheirActionWordAndShowAddressAndTime) {
    // `coloured` is the length of the action word at the start of the text: one character for 赞,
    // two for 关注.
    const struct {
        const char* kind;
        const char* action;
        size_t coloured;
    } cases[] = {{"zan", "赞了我的回复", 1}, {"concern", "关注了我", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        auto cell = noteCell();
        auto row = noteRow(c.kind);
        row->setMessage(std::string(c.action));
        row->setAdress(std::string("河北邯郸"));
        row->setMessageTime(timeText(5));
        cell->setCellInfoWithModel(row);
        EXPECT_TRUE(cell->timelabel()->isHidden());
        EXPECT_TRUE(cell->marksView()->isHidden());
        // Like and follow rows use the labels differently from chat rows: text() joins address and
        // age with two spaces, the separate time label is hidden, and the action goes in
        // moreMessagesLabel(), which a chat row hides.
        EXPECT_EQ(cell->text()->text(), "河北邯郸  5分钟前");
        const auto& runs = cell->moreMessagesLabel()->attributedText()->runs();
        ASSERT_FALSE(runs.empty());
        EXPECT_EQ(runs[0].range.length, c.coloured);
        EXPECT_EQ(runs[0].attributes.foregroundColor, Color::rgb255(0x46, 0xBC, 0x62));
    }
}

TEST_F(MessageRowsTest, IdentityBadgesByCodeAndAReusedRowGetsItsWidthBack) {
    // One cell goes through the codes in this order. An unknown code and a missing one both hide
    // the badge and set its width to -33; the last "1" then checks that the width returns to 26
    // and does not stay at the hidden value.
    const struct {
        std::optional<std::string> code;
        const char* text;  // null: hidden
    } cases[] = {{"0", "地主"},    {"1", "商家"},           {"2", "专家"},
                 {"100", nullptr}, {std::nullopt, nullptr}, {"1", "商家"}};
    auto cell = noteCell();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code.value_or("none"));
        auto row = noteRow("zan");
        row->setOtherKey3(c.code);
        cell->setCellInfoWithModel(row);
        EXPECT_EQ(cell->identity()->isHidden(), c.text == nullptr);
        EXPECT_EQ(cell->identityWidth()->constant(), c.text ? 26 : -33);
        if (c.text) {
            EXPECT_EQ(cell->identity()->text(), c.text);
        }
    }
}

// A name of megabytes from the server, stored with its notice (so every launch shows it again): the
// row shows the name's start in its share of the line, and lays out no more of it than that line shows.
TEST_F(MessageRowsTest, ALongNameShowsItsStartAndCostsWhatItsLineShows) {
    // Five characters of three bytes each are added until the name passes 2 MiB, which makes about
    // 700,000 characters. Whole copies are added, so no character is cut in two.
    std::string name = "植保站王工";
    while (name.size() < (2u << 20)) name += "植保站王工";
    auto notice = notifyCell();
    auto row = noticeRow();
    row->setName(name);
    // The record has to exist before the row is filled, so that text measured during the fill
    // counts as well as text measured during layout.
    platform::testing::TextMeasureRecord record;
    notice->setCellInfoWithModel(row);
    notice->setFrame(Rect(0, 0, 375, 200));
    notice->layoutIfNeeded();
    EXPECT_LE(record.longest(), 10000u) << "laid out no further than one line shows";
    // A bound on the measured length alone would also hold for an empty label, so the checks below
    // require that the line starts at the first character, is marked as truncated and has a width
    // inside the row.
    const TextLayout shown = notice->name()->textLayout();
    ASSERT_FALSE(shown.lines.empty());
    EXPECT_EQ(shown.lines[0].range.location, 0u);
    EXPECT_TRUE(shown.truncated);
    EXPECT_GT(notice->name()->width(), 0);
    EXPECT_LE(notice->name()->frame().maxX(), 375);
}

// Both rows start with the avatar, the name and the identity badge after it; a notice's action
// follows the badge, or the name where the badge is hidden, and its address sits under the name.
TEST_F(MessageRowsTest, TheNameBadgeAndActionFollowEachOtherWhetherTheBadgeShowsOrNot) {
    // Code "2" shows a badge 26 points wide. Code "9" shows none, and its frame must be 0 wide,
    // though it still sits 5 points after the name.
    for (const auto& [code, badgeWidth] : {std::pair{"2", 26.0}, std::pair{"9", 0.0}}) {
        SCOPED_TRACE(code);
        auto note = noteCell();
        auto chat = noteRow("chat");
        chat->setOtherKey3(std::string(code));
        note->setCellInfoWithModel(chat);
        auto notice = notifyCell();
        auto row = noticeRow();
        row->setName(std::string("植保站王工"));
        row->setOtherKey3(std::string(code));
        notice->setCellInfoWithModel(row);
        // The element type is spelled out because the two cells are of different classes, and a
        // plain braced list could not deduce a common one.
        for (const auto& cell : std::initializer_list<std::shared_ptr<TableViewCell>>{note, notice}) {
            cell->setFrame(Rect(0, 0, 375, 200));
            cell->layoutIfNeeded();
        }

        const std::shared_ptr<Label> names[] = {note->message(), notice->name()};
        const std::shared_ptr<Label> badges[] = {note->identity(), notice->identity()};
        const std::shared_ptr<ImageView> icons[] = {note->icon(), notice->icon()};
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(icons[i]->frame(), Rect(12, 12, 36, 36)) << i;
            const Rect name = names[i]->frame();
            // The name starts 10 points after the avatar: 12 + 36 + 10 = 58. It spans 12 to 30
            // vertically and the badge 14 to 28, so both are centred on 21.
            EXPECT_EQ(name.origin, Point(58, 12)) << i;
            EXPECT_EQ(name.height(), 18) << i;
            EXPECT_GT(name.width(), 0) << i;
            EXPECT_EQ(badges[i]->frame(), Rect(name.maxX() + 5, 14, badgeWidth, 14)) << i;
        }
        EXPECT_EQ(note->text()->frame().minY(), 12 + 18 + 6) << "the chat's last message under the name";
        const double action = notice->message()->frame().minX();
        // With the badge hidden the action is measured from the name, so one 5-point gap is left
        // between them and not two.
        EXPECT_EQ(action, badgeWidth > 0 ? notice->identity()->frame().maxX() + 5
                                         : notice->name()->frame().maxX() + 5);
        // The address takes the rest of the row up to a right margin of 12: 375 - 12 - 58 = 305
        // points wide, starting at y 33.
        EXPECT_EQ(notice->adress()->frame(), Rect(58, 12 + 18 + 3, 375 - 12 - 58, 14));
    }
}

TEST_F(MessageRowsTest, AReusedChatRowKeepsNoTimeAndShowsThePlaceholderFirst) {
    auto cell = noteCell();
    auto row = noteRow("chat");
    row->setMessageTime(timeText(120));
    cell->setCellInfoWithModel(row);
    ASSERT_EQ(cell->timelabel()->text(), "2小时前");
    EXPECT_EQ(cell->icon()->imageURL(), baseUrl() + "/static/h.jpg@1e_1c_100w_100h");
    auto other = noteRow("chat");
    // "2016" is too short to be a time. The label must come out empty, where a fill that merely
    // skipped the bad text would leave the former partner's "2小时前" standing.
    other->setMessageTime(std::string("2016"));
    other->setHeadImage(std::string(""));
    cell->setCellInfoWithModel(other);
    EXPECT_EQ(cell->timelabel()->text(), "");
    EXPECT_EQ(cell->icon()->imageName(), "loading.png");
}

// A sender without a head picture keeps the placeholder; the size suffix alone is no address to ask.
TEST_F(MessageRowsTest, RowsWithoutAHeadPictureAskForNoPicture) {
    for (const std::optional<std::string>& head :
         {std::optional<std::string>(""), std::optional<std::string>()}) {
        SCOPED_TRACE(head.value_or("(none)"));
        auto note = noteCell();
        auto chat = noteRow("chat");
        chat->setHeadImage(head);
        note->setCellInfoWithModel(chat);
        EXPECT_EQ(note->icon()->imageURL(), "");
        EXPECT_EQ(note->icon()->imageName(), "loading.png");

        auto notify = notifyCell();
        auto notice = noticeRow();
        notice->setHeadImage(head);
        notify->setCellInfoWithModel(notice);
        EXPECT_EQ(notify->icon()->imageURL(), "");
        EXPECT_EQ(notify->icon()->imageName(), "loading.png");
    }
}

TEST_F(MessageRowsTest, NoticeRowsShowReplyAndPictureButAMovedPostHidesTheReply) {
    auto cell = notifyCell();
    ASSERT_TRUE(cell);
    auto row = noticeRow();
    cell->setCellInfoWithModel(row);
    EXPECT_EQ(cell->text()->attributedText()->string(), "是霜霉病");
    EXPECT_EQ(cell->textToButtomDistance()->constant(), 10);
    EXPECT_EQ(cell->questImageV()->imageURL(), baseUrl() + "/static/q.png@1e_1c_400w_300h");
    EXPECT_EQ(cell->questText()->attributedText()->string(), "黄瓜叶片发黄");
    EXPECT_EQ(cell->identity()->text(), "专家");

    // The model still holds its reply text, so the empty label comes from this message alone.
    row->setMessage(std::string("帖子被迁移"));
    cell->setCellInfoWithModel(row);
    EXPECT_EQ(cell->text()->attributedText()->string(), "");

    // Puts the ordinary message back before removing the reply, so that the distance of 0 can be
    // laid to the missing reply. With a reply the distance was 10.
    row->setMessage(std::string("回答了我的提问"));
    row->setReplyText(std::nullopt);
    cell->setCellInfoWithModel(row);
    EXPECT_EQ(cell->textToButtomDistance()->constant(), 0);

    // The length of the address decides: up to five characters count as no picture and give
    // note.png, while six are taken as an address and get the size suffix. "abcde" and "abcdef"
    // are the two sides of that bound.
    const struct {
        std::string image;
        bool placeholder;
    } pictures[] = {{"abcde", true}, {"", true}, {"abcdef", false}};
    for (const auto& p : pictures) {
        SCOPED_TRACE(p.image);
        row->setImage(p.image);
        cell->setCellInfoWithModel(row);
        if (p.placeholder) {
            EXPECT_EQ(cell->questImageV()->imageName(), "note.png");
        } else {
            EXPECT_EQ(cell->questImageV()->imageURL(), p.image + "@1e_1c_400w_300h");
        }
    }
}

// A notice's answer or question may come megabytes long: the row keeps only the head its labels
// show (a character cut at the bound stays whole) and shows what it would with the whole text.
TEST_F(MessageRowsTest, ANoticeWithAVeryLongAnswerKeepsOnlyTheHeadItShows) {
    std::string answer(Label::kMostListRowUnits, 'a');
    answer += "😀";  // two units at the bound
    while (answer.size() < 5 * 1024 * 1024) answer += "叶片背面有霉层就是霜霉病，先摘除病叶。";
    // Each "a" is one byte and one unit, while the emoji is four bytes and two units. The expected
    // head is therefore the bound plus four bytes, ending just after the emoji that straddles it.
    const std::string head = answer.substr(0, Label::kMostListRowUnits + 4);
    auto row = noticeRow();
    row->setReplyText(answer);
    row->setText(answer);
    auto cell = notifyCell();
    ASSERT_TRUE(cell);
    cell->setCellInfoWithModel(row);
    EXPECT_EQ(cell->text()->attributedText()->string(), head);
    EXPECT_EQ(cell->questText()->attributedText()->string(), head);

    // The same label given the whole text shows the same lines.
    auto whole = notifyCell();
    // Filled like the first cell so that everything else matches, then given the full answer
    // directly on the label, which bypasses the cut made by the fill. The attributes are copied
    // from the first cell, as another font would change the lines.
    whole->setCellInfoWithModel(row);
    whole->text()->setAttributedText(
        AttributedString(answer, cell->text()->attributedText()->attributesAt(0)));
    for (const auto& c : {cell, whole}) {
        // The first frame gives the cell its width, and the second the height it asks for at that
        // width. Both cells get the same treatment so that their frames can be compared.
        c->setFrame(Rect(0, 0, 375, 100));
        c->setFrame(Rect(0, 0, 375, c->sizeThatFits(Size(375, 0)).height));
        c->layoutIfNeeded();
    }
    EXPECT_EQ(cell->text()->frame(), whole->text()->frame());
    EXPECT_EQ(cell->text()->displayedText(), whole->text()->displayedText());
    // Lays the kept text out again with the label's own options. It must still be too long for the
    // label: a head that fitted whole would show no sign that the answer goes on.
    const auto shown = TextMeasurer::shared().layout(
        cell->text()->displayedText(), cell->text()->layoutOptions(cell->text()->bounds().width()));
    EXPECT_TRUE(shown.truncated);
}

TEST_F(MessageRowsTest, ANoticesActionReadsWholeBesideTheNameOnASmallPhone) {
    // Replaces the 375-point screen from SetUp before any cell is made. The cells below are framed
    // 320 wide to match.
    Screen::setSize({320, 568});
    const std::string names[] = {"植保站王工", "寿光市蔬菜种植专业合作社老王"};
    const std::string actions[] = {"回答了我的提问", "回答了我的回复", "回答了我关注的问题"};
    for (const auto& name : names)
        for (const auto& action : actions) {
            SCOPED_TRACE(name + " " + action);
            auto cell = notifyCell();
            ASSERT_TRUE(cell);
            auto row = noticeRow();
            row->setName(name);
            row->setMessage(action);
            cell->setCellInfoWithModel(row);
            cell->setFrame(Rect(0, 0, 320, 200));
            cell->layoutIfNeeded();
            const auto message = cell->message();
            EXPECT_FALSE(message->textLayout().truncated) << "the action's last characters show";
            // The action may shrink to fit, but to no less than 0.8 of its font size. The long
            // name has to give way for the rest, while keeping some width.
            EXPECT_GE(message->fontScale(), 0.8);
            EXPECT_GE(message->frame().minX(), cell->name()->frame().maxX());
            EXPECT_LE(message->frame().maxX(), cell->time()->frame().minX());
            EXPECT_GT(cell->name()->width(), 0);
        }
}

TEST_F(MessageRowsTest, TappingTheQuestionPostsWhetherTheQuestionWasFound) {
    manager().setUid(std::string("k1"));
    server().setReply("ashx/bbs_Card.ashx", "show", R"({"code":"404"})");
    std::vector<std::string> posted;
    // `posted` is declared before the observers that write to it by reference, so it is destroyed
    // after them.
    auto a = NotificationCenter::defaultCenter().addObserver(
        notification::kInputAnAlert,
        [&](const Notification&) { posted.push_back(notification::kInputAnAlert); });
    auto b = NotificationCenter::defaultCenter().addObserver(
        notification::kJumpToQuestionInfo,
        [&](const Notification&) { posted.push_back(notification::kJumpToQuestionInfo); });
    auto cell = notifyCell();
    auto row = noticeRow();
    row->setQuestionID(std::string("3310"));
    row->setCropID(std::string("4"));
    cell->setCellInfoWithModel(row);
    cell->questButton()->sendActionsForControlEvents(ControlEvent::TouchUpInside);
    waitUntil([&] { return !posted.empty(); });
    EXPECT_THAT(posted, ::testing::ElementsAre(notification::kInputAnAlert));
    // A question that is gone hands no circle over.
    EXPECT_NE(manager().cropID(), "4");

    // A question that came: its circle is handed over with it, when its reply comes.
    server().setReply("ashx/bbs_Card.ashx", "show", R"({"code":"200","datas":[{"ID":3310,"CropID":4}]})");
    posted.clear();
    // A value other than the question's circle "4" tells the two moments apart: it must still be
    // "9" right after the tap and become "4" once the reply has come.
    manager().setCropID(std::string("9"));
    cell->questButton()->sendActionsForControlEvents(ControlEvent::TouchUpInside);
    EXPECT_EQ(manager().cropID(), "9") << "not at the tap";
    waitUntil([&] { return !posted.empty(); });
    EXPECT_THAT(posted, ::testing::ElementsAre(notification::kJumpToQuestionInfo));
    EXPECT_EQ(manager().cropID(), "4");
    ASSERT_TRUE(manager().model());
    // The reply carries the ID as the number 3310, and the model hands it out as a string.
    EXPECT_EQ(manager().model()->questionID(), "3310");
}

TEST_F(MessageRowsTest, OnlyAReplyThatSaysSoMeansTheQuestionIsGoneAndAFailureIsSaid) {
    manager().setUid(std::string("k1"));
    std::vector<std::string> posted;
    auto a = NotificationCenter::defaultCenter().addObserver(
        notification::kInputAnAlert,
        [&](const Notification&) { posted.push_back(notification::kInputAnAlert); });
    auto b = NotificationCenter::defaultCenter().addObserver(
        notification::kJumpToQuestionInfo,
        [&](const Notification&) { posted.push_back(notification::kJumpToQuestionInfo); });
    // The same 404 body appears with HTTP 200, with HTTP 500 and offline, and only the first may
    // open the alert. The failures post nothing and put a text on screen, with a different one
    // when the network is down.
    const struct {
        const char* what;
        sampleserver::Reply reply;
        bool offline;
        const char* posted;  // none: nothing opens
        const char* said;    // none: no failure is said
    } cases[] = {
        {"refused",
         {200, R"({"code":"404","message":"不存在"})"},
         false,
         notification::kInputAnAlert,
         nullptr},
        // A "200" without the question's record read nothing: a failed read, never "deleted".
        {"no question", {200, R"({"code":200,"datas":[]})"}, false, nullptr, "网络失去连接"},
        {"no record", {200, R"({"code":200,"datas":null})"}, false, nullptr, "网络失去连接"},
        {"HTTP 500", {500, R"({"code":"404"})"}, false, nullptr, "网络失去连接"},
        {"offline", {200, R"({"code":"404"})"}, true, nullptr, "网络异常！"},
        {"a proxy's page",
         {200, "<html><body>502 Bad Gateway</body></html>", "text/html"},
         false,
         nullptr,
         "网络失去连接"},
        {"a cut-off reply", {200, R"({"code":"40)"}, false, nullptr, "网络失去连接"},
    };
    // The cell has to be in a launched screen here, because the taps go through the interface and
    // the failure text is looked up on it.
    auto screen = ViewControllerBase::create<ViewControllerBase>();
    launch(screen);
    auto cell = notifyCell();
    auto row = noticeRow();
    row->setQuestionID(std::string("3310"));
    row->setCropID(std::string("4"));
    cell->setFrame(Rect(0, 0, 375, 300));
    screen->view()->addSubview(cell);
    cell->setCellInfoWithModel(row);
    cell->layoutIfNeeded();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        posted.clear();
        server().setReply("ashx/bbs_Card.ashx", "show", c.reply);
        setOffline(c.offline);
        ui().tap(cell->questButton());
        // Most of these cases post no notification, so the end of the request is what can be
        // waited for. The run loop then settles before the network is put back and the results are
        // read.
        waitUntil([&] { return manager().requestsInFlight() == 0; });
        ui().runUntilIdle();
        setOffline(false);
        if (c.posted) {
            EXPECT_THAT(posted, ::testing::ElementsAre(c.posted));
        } else {
            EXPECT_TRUE(posted.empty());
        }
        if (c.said) {
            EXPECT_TRUE(ui().exists(platform::testing::Query::text(c.said)));
        }
        EXPECT_FALSE(isBusy(*cell->questButton())) << "the question can be tapped again";
        // Moves time on between cases. Several in a row expect the same failure text, and one
        // still on screen would satisfy the next case's check.
        ui().advance(2);
    }
}

TEST_F(MessageRowsTest, ASecondTapOnTheQuestionBeforeItsAnswerAsksNothingAndOpensNothing) {
    manager().setUid(std::string("k1"));
    // Each answer of the question request opens a screen: the question, or the alert that it is gone.
    int opened = 0;
    // Both observers add to one counter, so the test holds whichever of the two screens the answer
    // opens.
    auto found = NotificationCenter::defaultCenter().addObserver(notification::kJumpToQuestionInfo,
                                                                 [&](const Notification&) { ++opened; });
    auto gone = NotificationCenter::defaultCenter().addObserver(notification::kInputAnAlert,
                                                                [&](const Notification&) { ++opened; });
    auto screen = ViewControllerBase::create<ViewControllerBase>();
    launch(screen);
    auto cell = notifyCell();
    auto row = noticeRow();
    row->setQuestionID(std::string("1101"));
    row->setCropID(std::string("4"));
    cell->setFrame(Rect(0, 0, 375, 300));
    screen->view()->addSubview(cell);
    cell->setCellInfoWithModel(row);
    cell->layoutIfNeeded();
    // Holding the replies keeps the first request unanswered, and waiting until the server has it
    // makes sure that the next two taps fall before its answer.
    server().holdReplies(true);
    ui().tap(cell->questButton());
    ASSERT_TRUE(server().waitForHeld(1));
    ui().tap(cell->questButton());
    ui().tap(cell->questButton());
    server().holdReplies(false);
    // Waits for the requests to end as well as for the first opening, then lets the run loop
    // settle, so that a second request or screen would be counted by the checks below.
    waitUntil([&] { return opened > 0 && manager().requestsInFlight() == 0; });
    ui().runUntilIdle();
    EXPECT_EQ(server().requestsTo("ashx/bbs_Card.ashx", "show").size(), 1u);
    EXPECT_EQ(opened, 1) << "one screen opened";
    // Answered: the next tap asks again.
    ui().tap(cell->questButton());
    // The count goes from 1 to 2 only if the button works again after its answer. A button left
    // blocked would never reach this.
    waitUntil([&] { return opened == 2; });
    EXPECT_EQ(server().requestsTo("ashx/bbs_Card.ashx", "show").size(), 2u);
}

}  // namespace
