// The five message lists and the message requests of the messages tab, over real HTTP with a real
// store file.

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "platform/foundation/run_loop.h"
#include "service/user.h"
#include "service/vk_unread_messages_manager.h"
#include "tests/service/content_fixture.h"

namespace {

using platform::Json;

const char* kListZan = "/ashx/sys/sys_zan2cai.ashx";
const char* kConcern = "/ashx/sys/sys_concern.ashx";
// Serves both notices and invitations. An invitations request adds type=3 to its query, while a
// notices request sends no type, and the canned replies below rely on that difference.
const char* kListMessage = "/ashx/sys/sys_message.ashx";
// Unlike the other lists, this one is asked with the action "listuser", and its entries sit one
// level deeper, under datas.ds.
const char* kChat = "/ashx/sys/sys_chat.ashx";

// The type is passed as Json so that a test can send it as text or as a number. UserID is 600 +
// id, so like 1 must be stored with person 601. The date carries a fraction of a second that the
// stored time has to lose.
Json like(int id, const Json& type) {
    return {{"ID", id},
            {"UserID", 600 + id},
            {"HeadImage", "upload/head/" + std::to_string(id) + ".png"},
            {"OperateDate", "2016-05-03T10:20:30.507"},
            {"type", type},
            {"NickName", "种植户" + std::to_string(id)},
            {"Identities", 0},
            {"Province", "新疆维吾尔自治区"},
            {"City", "乌鲁木齐市"}};
}

// `n` likes with the ids first, first + 1, ...
Json likes(int n, int first = 1) {
    Json items = Json::array();
    for (int i = first; i < first + n; ++i) items.push_back(like(i, "4"));
    return items;
}

// Builds notices and invitations alike; type "3" is what makes an entry an invitation. contentID
// is query-like text from which the question and crop ids are read. UserID is 700 + id, which
// keeps it distinct from the message id in the checks.
Json notice(int id, const std::string& type, const std::string& contentID, const std::string& path = "") {
    return {{"ID", id},
            {"UserID", 700 + id},
            {"NickName", "李专家"},
            {"HeadImage", "upload/head/li.png"},
            {"ContentID", contentID},
            {"ReceiveDate", "2016-06-01T09:30:00"},
            {"contents", "黄瓜叶片背面有白霉"},
            {"ReplyContent", "是霜霉病，用烯酰吗啉"},
            {"type", type},
            {"path", path},
            {"Identities", 2},
            {"Province", "北京市"},
            {"City", "北京市"}};
}

// The reply has no code member, and the lists still accept it as a good page. Only a code that
// refuses, or entries that are no list, turn a reply down.
std::string listReply(const Json& items) {
    return Json{{"datas", items}}.dump();
}

// Runs the manager's list requests against the test server and reads the results back from the
// store, so a check covers request, parsing, deletion and insertion together.
class MessageListsTest : public ContentTest {
  protected:
    std::shared_ptr<VKUnreadMessagesManager> unread() { return manager().unReadMessagesManager(); }
    // Rows of one kind, ordered by otherKey1, the message's id as text. Tests that index into the
    // result use ids of equal length, so text order and number order agree.
    std::vector<std::shared_ptr<NoteMessageModel>> notes(const std::string& type) {
        return storedRows<NoteMessageModel>(platform::Predicate::where("messageType", type),
                                            {{"otherKey1", true}});
    }
    // Has no filter, so it returns notices and invitations together; tests tell them apart by
    // messageType.
    std::vector<std::shared_ptr<NotifyMessageModel>> notices() {
        return storedRows<NotifyMessageModel>({}, {{"otherKey1", true}});
    }
    // Starts one load and waits for its answer before returning, so consecutive calls never
    // overlap. Each call gets a log of its own, which lets a test compare the flags with a single
    // expected value and notice a second answer.
    void run(const std::function<void(RequestManager::BlockHandleIsSuccess)>& call, BlockLog& log) {
        call(log.flag());
        waitFor(log);
    }
};

}  // namespace

TEST_F(MessageListsTest, SignedOutEveryListReportsYesWithoutARequest) {
    std::vector<bool> flags;
    // Pushes straight into the vector without running the loop, so the check after the five calls
    // proves that the answers came synchronously. On another thread a signed-out load answers
    // later, on the main thread.
    auto record = [&](bool f) { flags.push_back(f); };
    manager().requestPrivateMessagePageIndex_BlockHandleIsSuccess("1", record);
    manager().requestZanMessagePageIndex_BlockHandleIsSuccess("1", record);
    manager().requestConcernMessagePageIndex_BlockHandleIsSuccess("1", record);
    manager().requestNoteMessagePageIndex_WithLastMessageID_BlockHandleIsSuccess("1", "0", record);
    manager().requestInviteMessagePageIndex_WithLastMessageID_BlockHandleIsSuccess("1", "0", record);
    EXPECT_EQ(flags, std::vector<bool>(5, true)) << "all answered before returning";
    // Gives a request that was wrongly started time to reach the server before the count is read.
    settle();
    EXPECT_EQ(server().requestCount(), 0u);
}

TEST_F(MessageListsTest, LikePagesSetTheMorePagesFlagByTheirSize) {
    signIn("key-4");
    struct Case {
        int items;
        bool more;
    };
    int firstID = 1;
    // The flag is set when the item count is a multiple of 20, the page size: 20, 0 and 40 give
    // true, 7 gives false. An empty page therefore also counts as having more.
    for (const Case c : {Case{20, true}, Case{7, false}, Case{0, true}, Case{40, true}}) {
        // Starts from the opposite value, so the check passes only if the load really writes the
        // flag.
        unread()->setFouthTableCanReloadMore(!c.more);
        server().setReply(kListZan, "list", listReply(likes(c.items, firstID)));
        // Keeps the ids of all pages distinct (1, then 21, then 28). A repeated id would not be
        // stored again, and the total at the end would fall short.
        firstID += c.items;
        BlockLog log;
        run([&](auto b) { manager().requestZanMessagePageIndex_BlockHandleIsSuccess("2", b); }, log);
        EXPECT_EQ(log.flags, std::vector<bool>{true});
        EXPECT_EQ(unread()->fouthTableCanReloadMore(), c.more) << c.items << " items";
    }
    auto requests = server().requestsTo(kListZan, "list");
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests[0].method, "GET");
    // The key is the one given to signIn, and the page index is passed on unchanged as text.
    EXPECT_EQ(
        requests[0].query,
        (platform::Parameters{{"action", "list"}, {"key", "key-4"}, {"pagSize", "20"}, {"pagIndex", "2"}}));
    // 20 + 7 + 0 + 40 = 67, since a page after the first deletes nothing, even when it is empty.
    EXPECT_EQ(notes("zan").size(), 67u) << "later pages add their rows";
}

TEST_F(MessageListsTest, LikeRowsTellWhatWasLiked) {
    signIn();
    // One old row of each kind: page 1 of the likes must remove the first and leave the second.
    insertRow<NoteMessageModel>({{"messageType", "zan"}, {"otherKey1", "0"}});
    insertRow<NoteMessageModel>({{"messageType", "concern"}, {"otherKey1", "0"}});
    // Types 2 to 5 have texts of their own; anything else falls back to the reply text, shown by
    // 0, 1 and the unknown 9. The 9 is sent as a number, so a type that is not text must be
    // handled as well.
    const std::vector<std::pair<Json, std::string>> types = {
        {"2", "赞了我的文章评论"}, {"3", "赞了我的配方绝活"}, {"4", "赞了我的文章"}, {"5", "赞了我的说说"},
        {"0", "赞了我的回复"},     {"1", "赞了我的回复"},     {9, "赞了我的回复"},
    };
    Json items = Json::array();
    // Ids run from 1 to 7, so the sorted rows line up with the entries of the types table.
    for (size_t i = 0; i < types.size(); ++i) items.push_back(like(static_cast<int>(i + 1), types[i].first));
    server().setReply(kListZan, "list", listReply(items));
    BlockLog log;
    run([&](auto b) { manager().requestZanMessagePageIndex_BlockHandleIsSuccess("1", b); }, log);
    ASSERT_EQ(log.flags, std::vector<bool>{true});

    auto rows = notes("zan");
    ASSERT_EQ(rows.size(), types.size()) << "page 1 replaced the old like";
    for (size_t i = 0; i < types.size(); ++i)
        EXPECT_EQ(rows[i]->message(), types[i].second) << types[i].first;
    EXPECT_EQ(rows[0]->personID(), "601");
    // The server sends a relative path, and the stored address has the static host put in front.
    EXPECT_EQ(rows[0]->headImage(), staticAddress() + "upload/head/1.png");
    // Sent as 2016-05-03T10:20:30.507: the T becomes a space and the fraction is cut off.
    EXPECT_EQ(rows[0]->messageTime(), "2016-05-03 10:20:30");
    // The province is shortened from its full official name to 新疆 and joined to the city with a
    // space.
    EXPECT_EQ(rows[0]->adress(), "新疆 乌鲁木齐市");
    EXPECT_EQ(rows[0]->otherKey3(), "0");
    // Unset rather than zero: only chats carry an unread count.
    EXPECT_FALSE(rows[0]->unReadMessages());
    EXPECT_EQ(notes("concern").size(), 1u) << "other kinds stay";
}

TEST_F(MessageListsTest, FollowPageOneWithNoItemsClearsTheFollowRows) {
    signIn();
    insertRow<NoteMessageModel>({{"messageType", "concern"}, {"otherKey1", "3"}});
    server().setReply(kConcern, "list", listReply(Json::array()));
    BlockLog log;
    run([&](auto b) { manager().requestConcernMessagePageIndex_BlockHandleIsSuccess("1", b); }, log);
    EXPECT_EQ(log.flags, std::vector<bool>{true});
    EXPECT_TRUE(notes("concern").empty());
    // Zero items is a multiple of 20, so an empty first page leaves the flag true; the single
    // follower loaded next turns it false.
    EXPECT_TRUE(unread()->fifthTableCanReloadMore());

    Json follower = like(5, "0");
    // A follower's time comes in ConcernTime. Removing OperateDate proves that the stored time is
    // not read from the field the likes use.
    follower.erase("OperateDate");
    follower["ConcernTime"] = "2016-07-08T20:00:00";
    // With province and city both empty, the address falls back to a fixed text instead of staying
    // blank.
    follower["Province"] = "";
    follower["City"] = "";
    server().setReply(kConcern, "list", listReply(Json::array({follower})));
    BlockLog second;
    run([&](auto b) { manager().requestConcernMessagePageIndex_BlockHandleIsSuccess("1", b); }, second);
    auto rows = notes("concern");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]->message(), "关注了我");
    EXPECT_EQ(rows[0]->messageTime(), "2016-07-08 20:00:00");
    EXPECT_EQ(rows[0]->adress(), "岚禾网友");
    EXPECT_FALSE(unread()->fifthTableCanReloadMore());
}

// Every page's partners carry their identity (the 专家/商家/地主 badge), not only page 1's.
TEST_F(MessageListsTest, ChatPageOneReplacesThePartnersAndEveryPageKeepsItsPartnersIdentity) {
    signIn("key-4");
    insertRow<NoteMessageModel>({{"messageType", "chat"}, {"otherKey1", "old"}});
    // idd and ID are different numbers: idd identifies the row, and ID, here 900 + idd, becomes
    // personID.
    auto chat = [](int idd, const std::string& time) {
        return Json{{"idd", idd},        {"ID", 900 + idd},    {"HeadImage", "h.png"}, {"time", time},
                    {"message", "在吗"}, {"NickName", "老王"}, {"UnReadMSG", 2},       {"Identities", 1}};
    };
    // The second partner's time, "2016-05", has 7 characters and tests the lower limit on length.
    server().setReplyWhen(
        kChat, "listuser", "pagIndex", "1",
        {200, Json{{"datas", {{"ds", {chat(1, "2016-05-03T10:20:30.507"), chat(2, "2016-05")}}}}}.dump()});
    server().setReplyWhen(kChat, "listuser", "pagIndex", "2",
                          {200, Json{{"datas", {{"ds", {chat(3, "2016-05-01T08:00:00")}}}}}.dump()});

    BlockLog first, second;
    run([&](auto b) { manager().requestPrivateMessagePageIndex_BlockHandleIsSuccess("1", b); }, first);
    // Page 2 is asked only after page 1 has been stored; a later page that answers while page 1 is
    // still out would be discarded.
    run([&](auto b) { manager().requestPrivateMessagePageIndex_BlockHandleIsSuccess("2", b); }, second);
    EXPECT_EQ(first.flags, std::vector<bool>{true});
    EXPECT_EQ(second.flags, std::vector<bool>{true});

    auto rows = notes("chat");
    ASSERT_EQ(rows.size(), 3u) << "the old partner is gone";
    EXPECT_EQ(rows[0]->personID(), "901");
    EXPECT_EQ(rows[0]->messageTime(), "2016-05-03 10:20:30");
    EXPECT_EQ(rows[0]->unReadMessages(), "2");
    EXPECT_EQ(rows[0]->otherKey3(), "1");
    EXPECT_FALSE(rows[1]->messageTime()) << "a time of fewer than 11 characters is not kept";
    EXPECT_EQ(rows[2]->otherKey3(), "1") << "a partner of page 2 keeps the identity it came with";
    // Chat entries carry no province or city, and the address stays unset instead of taking the
    // fallback text that followers get.
    EXPECT_FALSE(rows[0]->adress());
}

TEST_F(MessageListsTest, EntriesThatAreNoMessagesMakeNoRowsAndObjectsNoText) {
    signIn("key-4");
    // The message is an object and the nickname a boolean. Neither is text, so both must be stored
    // as empty strings, while the well-formed ID is still kept.
    Json chat = {{"idd", 1},
                 {"ID", 901},
                 {"HeadImage", "h.png"},
                 {"time", "2016-05-03T10:20:30"},
                 {"message", {{"x", {1, 2}}}},
                 {"NickName", true},
                 {"UnReadMSG", 2}};
    // A string, a number, a null and an array surround the one object; each must be passed over
    // without spoiling the rest of the page.
    server().setReplyWhen(kChat, "listuser", "pagIndex", "1",
                          {200, Json{{"datas", {{"ds", {"在吗", 7, nullptr, Json::array(), chat}}}}}.dump()});
    BlockLog log;
    run([&](auto b) { manager().requestPrivateMessagePageIndex_BlockHandleIsSuccess("1", b); }, log);
    EXPECT_EQ(log.flags, std::vector<bool>{true});
    auto rows = notes("chat");
    ASSERT_EQ(rows.size(), 1u) << "only the object is a chat";
    EXPECT_EQ(rows[0]->message(), "");
    EXPECT_EQ(rows[0]->name(), "");
    EXPECT_EQ(rows[0]->personID(), "901");

    Json odd = notice(11, "1", "ID=1024&CropID=7");
    // Same rule for notices: an object or an array where text belongs gives an empty string, not
    // its JSON form, and the entry itself is still stored.
    odd["contents"] = {{"x", {1, 2}}};
    odd["ReplyContent"] = Json::array({"是霜霉病"});
    server().setReplyWhen(kListMessage, "list", "pagIndex", "1", {200, listReply({"通知", odd})});
    // This local hides the fixture's notes() for the rest of the test, so the chat rows have to be
    // read before this point.
    BlockLog notes;
    run(
        [&](auto b) {
            manager().requestNoteMessagePageIndex_WithLastMessageID_BlockHandleIsSuccess("1", "0", b);
        },
        notes);
    auto stored = notices();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0]->text(), "");
    EXPECT_EQ(stored[0]->replyText(), "");
    EXPECT_EQ(stored[0]->name(), "李专家");
}

TEST_F(MessageListsTest, ChatPageOneWhoseDeleteFailsReportsNo) {
    signIn();
    insertRow<NoteMessageModel>({{"messageType", "chat"}, {"otherKey1", "old"}});
    server().setReply(kChat, "listuser", Json{{"datas", {{"ds", {{{"idd", 1}}}}}}}.dump());
    // Armed after the old row has been inserted, so that the save that fails is the one made by
    // the request.
    context().failNextSaveForTesting();
    BlockLog log;
    run([&](auto b) { manager().requestPrivateMessagePageIndex_BlockHandleIsSuccess("1", b); }, log);
    EXPECT_EQ(log.flags, std::vector<bool>{false});
    // The old partner is still there and partner 1 is not: once the deletion fails, nothing from
    // the new page may be added.
    auto rows = notes("chat");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]->otherKey1(), "old");
}

TEST_F(MessageListsTest, FailedListsReportNoAndKeepTheirRows) {
    signIn();
    insertRow<NoteMessageModel>({{"messageType", "zan"}, {"otherKey1", "1"}});
    insertRow<NotifyMessageModel>({{"messageType", "invite"}, {"otherKey1", "1"}});
    // An HTTP error carries no page at all, so page 1 must not delete the old rows before a usable
    // reply is in hand.
    server().setReply(kListZan, "list", sampleserver::Reply{500, ""});
    server().setReply(kListMessage, "list", sampleserver::Reply{500, ""});
    server().setReply(kChat, "listuser", sampleserver::Reply{500, ""});
    BlockLog zan, invite, chat;
    run([&](auto b) { manager().requestZanMessagePageIndex_BlockHandleIsSuccess("1", b); }, zan);
    run(
        [&](auto b) {
            manager().requestInviteMessagePageIndex_WithLastMessageID_BlockHandleIsSuccess("1", "0", b);
        },
        invite);
    run([&](auto b) { manager().requestPrivateMessagePageIndex_BlockHandleIsSuccess("1", b); }, chat);
    EXPECT_EQ(zan.flags, std::vector<bool>{false});
    EXPECT_EQ(invite.flags, std::vector<bool>{false});
    EXPECT_EQ(chat.flags, std::vector<bool>{false});
    EXPECT_EQ(notes("zan").size(), 1u);
    EXPECT_EQ(notices().size(), 1u);
}

TEST_F(MessageListsTest, OnlyAReadablePageReplacesTheRows) {
    // A refusal, a body that is no JSON, or entries that are no list is no page: page 1 keeps the
    // rows and the paging flag and reports NO, as a request without a reply does.
    signIn();
    insertRow<NoteMessageModel>({{"messageType", "zan"}, {"otherKey1", "kept"}});
    insertRow<NoteMessageModel>({{"messageType", "chat"}, {"otherKey1", "kept"}});
    insertRow<NotifyMessageModel>({{"messageType", "note"}, {"otherKey1", "kept"}});
    struct Case {
        const char* name;
        sampleserver::Reply reply;
    };
    // The code may come as text or as a number, and 500 refuses in both forms. The first case even
    // brings two good likes: had they been accepted, the count would be 2 instead of 1. The last
    // three cases have an accepted code or none to refuse them, yet lack a list.
    const Case cases[] = {
        {"refused with a list", {200, Json{{"code", "500"}, {"datas", likes(2)}}.dump()}},
        {"refused as a number", {200, R"({"code":500,"message":"系统繁忙"})"}},
        {"not JSON", {200, "<html>维护中</html>", "text/html"}},
        {"a JSON text", {200, R"("ok")"}},
        {"entries that are an object", {200, R"({"code":200,"datas":{"ID":1}})"}},
        {"no entries member", {200, R"({"code":200})"}},
        {"null entries", {200, R"({"code":"200","datas":null})"}},
    };
    // The kept rows are inserted once and must survive every case, so one case that deletes them
    // makes the following ones fail too.
    for (const auto& c : cases) {
        server().setReply(kListZan, "list", c.reply);
        server().setReply(kListMessage, "list", c.reply);
        server().setReply(kChat, "listuser", c.reply);
        // Set to false because a page wrongly read as empty would turn the flag true, zero items
        // being a multiple of 20.
        unread()->setFouthTableCanReloadMore(false);
        unread()->setSecondTbleCanReloadMore(false);
        BlockLog zan, note, chat;
        run([&](auto b) { manager().requestZanMessagePageIndex_BlockHandleIsSuccess("1", b); }, zan);
        run(
            [&](auto b) {
                manager().requestNoteMessagePageIndex_WithLastMessageID_BlockHandleIsSuccess("1", "0", b);
            },
            note);
        run([&](auto b) { manager().requestPrivateMessagePageIndex_BlockHandleIsSuccess("1", b); }, chat);
        EXPECT_EQ(zan.flags, std::vector<bool>{false}) << c.name;
        EXPECT_EQ(note.flags, std::vector<bool>{false}) << c.name;
        EXPECT_EQ(chat.flags, std::vector<bool>{false}) << c.name;
        EXPECT_EQ(notes("zan").size(), 1u) << c.name;
        EXPECT_EQ(notes("chat").size(), 1u) << c.name;
        EXPECT_EQ(notices().size(), 1u) << c.name;
        EXPECT_FALSE(unread()->fouthTableCanReloadMore()) << c.name;
        EXPECT_FALSE(unread()->secondTbleCanReloadMore()) << c.name;
    }

    // A chat reply whose partners are not a list is no page either.
    server().setReply(kChat, "listuser", R"({"code":200,"datas":{"ds":"none"}})");
    BlockLog chat;
    run([&](auto b) { manager().requestPrivateMessagePageIndex_BlockHandleIsSuccess("1", b); }, chat);
    EXPECT_EQ(chat.flags, std::vector<bool>{false});
    EXPECT_EQ(notes("chat").size(), 1u);

    // A well-formed page with no entries is a loaded page: it empties page 1.
    server().setReply(kListZan, "list", R"({"code":200,"datas":[]})");
    BlockLog empty;
    run([&](auto b) { manager().requestZanMessagePageIndex_BlockHandleIsSuccess("1", b); }, empty);
    EXPECT_EQ(empty.flags, std::vector<bool>{true});
    EXPECT_TRUE(notes("zan").empty());
    EXPECT_TRUE(unread()->fouthTableCanReloadMore());
}

TEST_F(MessageListsTest, NoticesPageOneDeletesInvitationsTooAndStoresTypeThreeAsInvitations) {
    signIn("key-4");
    insertRow<NotifyMessageModel>({{"messageType", "note"}, {"otherKey1", "1"}});
    insertRow<NotifyMessageModel>({{"messageType", "invite"}, {"otherKey1", "2"}});
    // Four shapes of entry: a full notice, an invitation, one without content id whose path is
    // only 9 characters long, and one whose id follows a page address instead of starting the
    // text.
    Json items = Json::array({notice(11, "1", "ID=1024&CropID=7&Type=2", "upload/q/1024_1.jpg"),
                              notice(12, "3", "ID=1025&CropID=8"), notice(13, "8", "", "short.jpg"),
                              notice(14, "6", "pages/topic.html?ID=1026")});
    server().setReplyWhen(kListMessage, "list", "pagIndex", "1", {200, listReply(items)});

    BlockLog log;
    run(
        [&](auto b) {
            manager().requestNoteMessagePageIndex_WithLastMessageID_BlockHandleIsSuccess("1", "0", b);
        },
        log);
    EXPECT_EQ(log.flags, std::vector<bool>{true});
    EXPECT_FALSE(unread()->secondTbleCanReloadMore()) << "4 items";

    auto rows = notices();
    // Both old rows go although only notices were asked for, because this list brings its own
    // invitations with it.
    ASSERT_EQ(rows.size(), 4u) << "the stored notice and invitation are both gone";
    EXPECT_EQ(rows[0]->messageType(), "note");
    EXPECT_EQ(rows[0]->message(), "回答了我的提问");
    // Read from "ID=1024&CropID=7&Type=2": the ID part gives the question, the CropID part the
    // crop, and the rest is ignored.
    EXPECT_EQ(rows[0]->questionID(), "1024");
    EXPECT_EQ(rows[0]->cropID(), "7");
    EXPECT_EQ(rows[0]->image(), staticAddress() + "upload/q/1024_1.jpg");
    EXPECT_EQ(rows[0]->replyText(), "是霜霉病，用烯酰吗啉");
    EXPECT_EQ(rows[0]->time(), "2016-06-01 09:30:00");
    // Province and city are both 北京市, so the name is written once; the separating space stays at
    // the end.
    EXPECT_EQ(rows[0]->otherKey2(), "北京市 ");
    EXPECT_EQ(rows[0]->otherKey3(), "2");
    EXPECT_EQ(rows[0]->personID(), "711");
    EXPECT_EQ(rows[1]->messageType(), "invite");
    EXPECT_EQ(rows[1]->message(), "邀请我回答问题");
    // The builder does send a reply text with this entry; it is left out because of the type.
    EXPECT_FALSE(rows[1]->replyText()) << "an invitation has no reply text";
    EXPECT_EQ(rows[2]->message(), "推荐了我");
    EXPECT_EQ(rows[2]->image(), "") << "a path shorter than 11 characters gives no picture";
    EXPECT_FALSE(rows[2]->questionID());
    EXPECT_FALSE(rows[2]->cropID());
    EXPECT_FALSE(rows[3]->message()) << "type 6 has no text";
    // The id is found after the question mark of "pages/topic.html?ID=1026", and with no CropID
    // part the crop stays unset.
    EXPECT_EQ(rows[3]->questionID(), "1026");
    EXPECT_FALSE(rows[3]->cropID());

    auto requests = server().requestsTo(kListMessage, "list");
    ASSERT_EQ(requests.size(), 1u);
    // ID carries the last message id given by the caller, and without a type parameter the server
    // returns every kind.
    EXPECT_EQ(requests[0].param("ID"), "0");
    EXPECT_FALSE(requests[0].param("type"));
}

TEST_F(MessageListsTest, InvitationsPageOneKeepsTheOtherNotices) {
    signIn();
    insertRow<NotifyMessageModel>({{"messageType", "note"}, {"otherKey1", "1"}});
    insertRow<NotifyMessageModel>({{"messageType", "invite"}, {"otherKey1", "2"}});
    Json items = Json::array();
    for (int i = 0; i < 20; ++i)
        items.push_back(notice(100 + i, "3", "ID=" + std::to_string(i) + "&CropID=7"));
    // This reply is given only to a request with type=3, so the 20 stored rows also show that the
    // parameter was sent.
    server().setReplyWhen(kListMessage, "list", "type", "3", {200, listReply(items)});

    BlockLog log;
    run(
        [&](auto b) {
            manager().requestInviteMessagePageIndex_WithLastMessageID_BlockHandleIsSuccess("1", "57", b);
        },
        log);
    EXPECT_EQ(log.flags, std::vector<bool>{true});
    EXPECT_TRUE(unread()->thirdTableCanReloadMore());
    auto invites = storedRows<NotifyMessageModel>(platform::Predicate::where("messageType", "invite"));
    EXPECT_EQ(invites.size(), 20u);
    // Deletion is one-sided: page 1 of the notices removes invitations, but page 1 of the
    // invitations leaves notices alone.
    auto others = storedRows<NotifyMessageModel>(platform::Predicate::where("messageType", "note"));
    ASSERT_EQ(others.size(), 1u);
    EXPECT_EQ(others[0]->otherKey1(), "1");
    EXPECT_EQ(server().requestsTo(kListMessage, "list")[0].param("ID"), "57");
}

TEST_F(MessageListsTest, AChatPageSetsTheMorePagesFlagByItsSize) {
    // A full page of 20 partners may be followed by another: the list asks for it.
    signIn("key-4");
    auto partners = [](int n, int first) {
        Json ds = Json::array();
        for (int i = first; i < first + n; ++i)
            ds.push_back({{"idd", i}, {"ID", 900 + i}, {"time", "2016-05-03T10:20:30"}, {"UnReadMSG", 1}});
        return Json{{"datas", {{"ds", ds}}}}.dump();
    };
    struct Case {
        const char* page;
        int items;
        bool more;
    };
    int firstID = 1;
    // The rule matches the likes: 20 and 0 set the flag, 3 and 19 clear it. Page 1 appears three
    // times, so the rows are also replaced along the way.
    for (const Case c :
         {Case{"1", 20, true}, Case{"2", 3, false}, Case{"1", 0, true}, Case{"1", 19, false}}) {
        unread()->setFirstTableCanReloadMore(!c.more);
        server().setReply(kChat, "listuser", partners(c.items, firstID));
        firstID += c.items;
        BlockLog log;
        run([&](auto b) { manager().requestPrivateMessagePageIndex_BlockHandleIsSuccess(c.page, b); }, log);
        EXPECT_EQ(log.flags, std::vector<bool>{true});
        EXPECT_EQ(unread()->firstTableCanReloadMore(), c.more) << "page " << c.page << ", " << c.items;
    }
    // Page 1 stores 20, page 2 makes it 23, the empty page 1 clears them all, and the last page 1
    // leaves its own 19.
    EXPECT_EQ(notes("chat").size(), 19u);

    // A refused page changes no flag.
    unread()->setFirstTableCanReloadMore(true);
    server().setReply(kChat, "listuser", R"({"code":"500"})");
    BlockLog refused;
    run([&](auto b) { manager().requestPrivateMessagePageIndex_BlockHandleIsSuccess("2", b); }, refused);
    EXPECT_EQ(refused.flags, std::vector<bool>{false});
    EXPECT_TRUE(unread()->firstTableCanReloadMore());
}

TEST_F(MessageListsTest, AMessageStoredUnderItsKindAndIdIsNotStoredAgain) {
    signIn("key-4");
    // Loads one page of notices to its end, so that each step below starts from what the previous
    // one stored.
    const auto loadNotices = [&](const char* page) {
        BlockLog log;
        run(
            [&](auto b) {
                manager().requestNoteMessagePageIndex_WithLastMessageID_BlockHandleIsSuccess(page, "0", b);
            },
            log);
        EXPECT_EQ(log.flags, std::vector<bool>{true});
    };
    // 通知, then 邀请 (which stores the invitation 12), then 通知's page 2 holding the same invitation.
    server().setReplyWhen(kListMessage, "list", "type", "3",
                          {200, listReply(Json::array({notice(12, "3", "ID=2&CropID=7")}))});
    server().setReply(kListMessage, "list", listReply(Json::array({notice(11, "1", "ID=1&CropID=7")})));
    loadNotices("1");
    BlockLog invites;
    run(
        [&](auto b) {
            manager().requestInviteMessagePageIndex_WithLastMessageID_BlockHandleIsSuccess("1", "0", b);
        },
        invites);
    // Page 2 also repeats the notice 11, holds 13 twice, and two notices without an id.
    Json noID = notice(0, "1", "ID=5&CropID=7");
    noID.erase("ID");
    Json nullID = notice(0, "1", "ID=6&CropID=7");
    nullID["ID"] = nullptr;
    // Of these seven entries 12 and 11 are already stored, and 13 is added once. The two without
    // an ID are both added, since a message that has no id cannot be recognised as a repeat. With
    // the null one, that is four new rows, six in all.
    server().setReplyWhen(
        kListMessage, "list", "pagIndex", "2",
        {200, listReply(Json::array({notice(12, "3", "ID=2&CropID=7"), notice(11, "1", "ID=1&CropID=7"),
                                     notice(13, "1", "ID=3&CropID=7"), notice(13, "1", "ID=3&CropID=7"), noID,
                                     noID, nullID}))});
    loadNotices("2");

    std::vector<std::pair<std::string, std::string>> stored;
    for (const auto& row : notices())
        stored.emplace_back(row->messageType().value_or("?"), row->otherKey1().value_or("?"));
    // Sorted as text, so "(null)" comes before the digits and "<null>" after them, as in the
    // expected list.
    std::sort(stored.begin(), stored.end());
    EXPECT_EQ(stored, (std::vector<std::pair<std::string, std::string>>{{"invite", "12"},
                                                                        {"note", "(null)"},
                                                                        {"note", "(null)"},
                                                                        {"note", "11"},
                                                                        {"note", "13"},
                                                                        {"note", "<null>"}}));
    // The same id under another kind is another message.
    insertRow<NoteMessageModel>({{"messageType", "zan"}, {"otherKey1", "5"}});
    // The follower has the same id, 5, as the stored like. Both must exist afterwards, because a
    // repeat is judged by kind and id together.
    server().setReply(kConcern, "list", listReply(Json::array({like(5, "0")})));
    BlockLog follows;
    run([&](auto b) { manager().requestConcernMessagePageIndex_BlockHandleIsSuccess("2", b); }, follows);
    EXPECT_EQ(notes("concern").size(), 1u);
    EXPECT_EQ(notes("zan").size(), 1u);
    // A later like page repeating a stored like adds only the new ones.
    server().setReply(kListZan, "list", listReply(likes(3, 4)));
    BlockLog more;
    run([&](auto b) { manager().requestZanMessagePageIndex_BlockHandleIsSuccess("2", b); }, more);
    EXPECT_EQ(notes("zan").size(), 3u) << "5 was stored; 4 and 6 are new";
}

TEST_F(MessageListsTest, ALoadStartedOffTheMainThreadAnswersOnTheMainThread) {
    std::vector<bool> onMain;
    // Notes which thread each answer runs on. As answers run on the main thread, the vector is not
    // touched by the worker.
    auto record = [&](bool) { onMain.push_back(platform::RunLoop::main().isMainThread()); };
    // Joining at once means the call has returned before the check, so an answer given on the
    // worker would already be in the vector.
    std::thread([&] { manager().requestZanMessagePageIndex_BlockHandleIsSuccess("1", record); }).join();
    EXPECT_TRUE(onMain.empty()) << "signed out, the answer still waits for the main thread";
    waitUntil([&] { return onMain.size() == 1; });

    signIn();
    server().setReply(kConcern, "list", listReply(Json::array({like(3, "0")})));
    // Now a real request goes out from the worker, and its answer, after parsing and storing, must
    // also arrive on the main thread.
    std::thread([&] { manager().requestConcernMessagePageIndex_BlockHandleIsSuccess("1", record); }).join();
    waitUntil([&] { return onMain.size() == 2; });
    EXPECT_EQ(onMain, (std::vector<bool>{true, true}));
    EXPECT_EQ(notes("concern").size(), 1u);
}

// 私信 with page 2 out when a pull to refresh asks page 1, page 2 answering first, and another pull
// past the end before page 1 returns. A later page asked before the page 1 that is out, or answering
// while it is out, adds nothing (page 1 would replace it) and is no loaded page, so it is asked
// again; once page 1 is in, page 2 joins it: partners 21-40 are there, each with its badge.
TEST_F(MessageListsTest, ChatPagesInAnyOrderEndWithEveryPagesPartners) {
    signIn("key-4");
    // Builds a full page of 20. i % 3 + 1 gives each partner an identity from 1 to 3, so a row
    // without a badge means that it was lost on the way.
    auto partners = [](int first) {
        Json items = Json::array();
        for (int i = first; i < first + 20; ++i)
            items.push_back({{"idd", i},
                             {"ID", 900 + i},
                             {"time", "2016-05-03T10:20:30"},
                             {"NickName", "老王"},
                             {"Identities", i % 3 + 1}});
        return Json{{"datas", {{"ds", items}}}}.dump();
    };
    server().setReplyWhen(kChat, "listuser", "pagIndex", "1", {200, partners(1)});
    server().setReplyWhen(kChat, "listuser", "pagIndex", "2", {200, partners(21)});
    // Records the kind of each ending, because a plain yes or no would not tell a replaced page
    // from a failed one. The vector is held by reference and must outlive the request.
    auto record = [&](std::vector<LoadEnd::Kind>& into) {
        return [&into](LoadEnd end) { into.push_back(end.kind()); };
    };
    std::vector<LoadEnd::Kind> page1, page2;
    manager().requestPrivateMessagePageIndex_BlockHandleIsSuccess("1", record(page1));
    waitUntil([&] { return !page1.empty(); });
    manager().requestPrivateMessagePageIndex_BlockHandleIsSuccess("2", record(page2));
    waitUntil([&] { return !page2.empty(); });
    ASSERT_EQ(notes("chat").size(), 40u);

    // From here replies wait on the server until released by number: held is page 3, held + 1 the
    // refresh of page 1, held + 2 page 2 asked again.
    const size_t held = holdFromHere();
    std::vector<LoadEnd::Kind> more, refresh, again;
    manager().requestPrivateMessagePageIndex_BlockHandleIsSuccess("3", record(more));
    // Waiting for each request to arrive before sending the next one fixes these numbers;
    // otherwise two requests could reach the server in either order.
    ASSERT_TRUE(server().waitForHeld(held + 1));
    manager().requestPrivateMessagePageIndex_BlockHandleIsSuccess("1", record(refresh));
    ASSERT_TRUE(server().waitForHeld(held + 2));
    // Page 3 was asked before the refresh and answers while the refresh is still out, so its
    // partners must not be added.
    server().release(held);
    waitUntil([&] { return !more.empty(); });
    EXPECT_EQ(more, std::vector<LoadEnd::Kind>{LoadEnd::replaced});
    manager().requestPrivateMessagePageIndex_BlockHandleIsSuccess("2", record(again));
    ASSERT_TRUE(server().waitForHeld(held + 3));
    // Released ahead of the refresh although it was asked later, so page 2 also meets a page 1
    // that is still out.
    server().release(held + 2);
    waitUntil([&] { return !again.empty(); });
    EXPECT_EQ(again, std::vector<LoadEnd::Kind>{LoadEnd::replaced}) << "page 1 is still out";
    server().release(held + 1);
    waitUntil([&] { return !refresh.empty(); });
    // Replies flow freely again, as nobody would release the next request.
    server().holdReplies(false);
    EXPECT_EQ(refresh, std::vector<LoadEnd::Kind>{LoadEnd::loaded});

    std::vector<LoadEnd::Kind> next;
    // The same page that was turned away a moment ago loads now, because page 1 has come in.
    manager().requestPrivateMessagePageIndex_BlockHandleIsSuccess("2", record(next));
    waitUntil([&] { return !next.empty(); });
    EXPECT_EQ(next, std::vector<LoadEnd::Kind>{LoadEnd::loaded});
    const auto rows = notes("chat");
    // The refresh cut the 40 rows down to its own 20, and page 2 adds 21 to 40 again.
    ASSERT_EQ(rows.size(), 40u) << "partners 1-40, none twice and none missing";
    for (const auto& row : rows) EXPECT_TRUE(row->otherKey3()) << "partner " << *row->otherKey1();
    settleRequests();
}

// A message page the server refuses is a failure with the server's reason, for the screen to say.
TEST_F(MessageListsTest, ARefusedPageIsAFailureWithTheServersReason) {
    signIn("key-4");
    // The refusal sits in the body's code, not in the HTTP status, and its message must reach the
    // caller unchanged.
    server().setReply(kListZan, "list", R"({"code":"403","message":"登录已过期"})");
    // Empty until the callback runs, which gives the wait below something to test.
    std::optional<LoadEnd> end;
    manager().requestZanMessagePageIndex_BlockHandleIsSuccess("1", [&](LoadEnd e) { end = e; });
    waitUntil([&] { return end.has_value(); });
    EXPECT_EQ(end->kind(), LoadEnd::failed);
    EXPECT_TRUE(end->failure().isRefusal());
    EXPECT_EQ(end->failure().message, "登录已过期");
}

TEST_F(MessageListsTest, NoticesPageOneThatDeletesTheInvitationsLeavesTheInvitationsListToAskItsPageOne) {
    // The invitations list shows its page 1 (20 invitations, the last 119). Page 1 of the notices
    // deletes every invitation row and brings back only its own: the invitations list shows none of
    // its pages any more, so its next pull asks its page 1, not page 2 after invitation 119.
    signIn();
    Json invites = Json::array();
    for (int i = 0; i < 20; ++i)
        invites.push_back(notice(100 + i, "3", "ID=" + std::to_string(i) + "&CropID=7"));
    server().setReplyWhen(kListMessage, "list", "type", "3", {200, listReply(invites)});
    BlockLog invitesLog;
    run(
        [&](auto b) {
            manager().requestInviteMessagePageIndex_WithLastMessageID_BlockHandleIsSuccess("1", "0", b);
        },
        invitesLog);
    // Position 2 is the invitations list and position 1 the notices. It is kept as a reference so
    // that the checks at the end see what the notices load changed; a copy would stay at page 2.
    const ListLoads& position = manager().messageListPosition(2);
    ASSERT_EQ(position.nextPageOf(""), 2);
    // The cursor is the id of the last entry, 100 + 19.
    ASSERT_EQ(position.cursor(), "119");

    // Set only after the invitations have loaded: their request also asks for page 1 and would
    // match this condition as well as the one on type.
    server().setReplyWhen(
        kListMessage, "list", "pagIndex", "1",
        {200,
         listReply(Json::array({notice(11, "1", "ID=1024&CropID=7"), notice(12, "3", "ID=1025&CropID=8")}))});
    BlockLog noticesLog;
    run(
        [&](auto b) {
            manager().requestNoteMessagePageIndex_WithLastMessageID_BlockHandleIsSuccess("1", "0", b);
        },
        noticesLog);
    ASSERT_EQ(noticesLog.flags, std::vector<bool>{true});
    // The 20 old invitations are gone, and the one left is entry 12, which came with the notices
    // page.
    EXPECT_EQ(storedRows<NotifyMessageModel>(platform::Predicate::where("messageType", "invite")).size(), 1u);
    // One invitation is in the store, yet the position starts over, because that row came from
    // another list's page and says nothing about which invitation pages were loaded.
    EXPECT_EQ(position.nextPageOf(""), 1);
    EXPECT_EQ(position.cursor(), "0");
    // The reset touches only the invitations; the notices count their own page 1 as loaded, even
    // with just two entries.
    EXPECT_EQ(manager().messageListPosition(1).nextPageOf(""), 2) << "the notices' own position moved";
}
