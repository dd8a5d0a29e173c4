// One user article (info, read count, comments, likes, delete, comment, thanks, reprint) and the
// sponsored article of the main article detail, over real HTTP; and every read that asks for an item
// by its id, answered with the record of the item asked or of another.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/service/content_fixture.h"

namespace {

using platform::Json;

// One address serves several actions, so replies are set and requests looked up by address and
// action together.
const char* kNews = "/ashx/news/sys_FriendNews.ashx";
const char* kComment = "/ashx/sys/sys_Comment.ashx";
const char* kZan = "/ashx/sys/sys_zan2cai.ashx";
const char* kMaterial = "/ashx/ad/ad_Material.ashx";

using ArticleDetailTest = ContentTest;

}  // namespace

// Neither call is given an article id; both send the 812 set on the manager. They also share the
// action add, and CommentFlag tells them apart: 203 for the thanks, 201 for the comment. Waiting
// for the thanks before commenting fixes which request comes first in `adds`.
TEST_F(ArticleDetailTest, ThanksAndCommentsGoToTheArticleInHand) {
    signIn("key-5");
    manager().setArticleID(std::string("812"));
    server().setReply(kComment, "add", R"({"code":"200","datas":3})");

    BlockLog thanks;
    manager().postThanksArticleBlockHandleIsSuccess(thanks.flag());
    waitFor(thanks);
    BlockLog comment;
    // The & and = would split the field if the text went into the form unescaped; the server has
    // to read back the very same words.
    manager().postReplayArticleWithAnswer_BlockHandleIsSuccess(std::string("用多菌灵 & 甲基托布津=有效"),
                                                               comment.flag());
    waitFor(comment);
    EXPECT_EQ(thanks.flags, std::vector<bool>{true});
    EXPECT_EQ(comment.flags, std::vector<bool>{true});

    auto adds = server().requestsTo(kComment, "add");
    ASSERT_EQ(adds.size(), 2u);
    for (const auto& add : adds) {
        EXPECT_EQ(add.method, "POST");
        EXPECT_EQ(add.param("key"), "key-5");
    }
    const platform::Parameters thanksForm = {
        {"Content", "thanks"}, {"CommentID", "812"}, {"CommentFlag", "203"}};
    EXPECT_EQ(adds[0].form, thanksForm);
    // targetID "0" belongs to the comment only. The thanks form is compared whole as well, so it
    // must stay without that field.
    const platform::Parameters commentForm = {{"Content", "用多菌灵 & 甲基托布津=有效"},
                                              {"CommentID", "812"},
                                              {"CommentFlag", "201"},
                                              {"targetID", "0"}};
    EXPECT_EQ(adds[1].form, commentForm);
}

// A refused comment reports nothing to a caller that reads only the flag; a refused thanks is a
// thanks not given and reports NO, as a failed one does, so that the screen says it.
TEST_F(ArticleDetailTest, ARefusedThanksReportsNoACommentNothingAndAFailureNo) {
    signIn();
    manager().setArticleID(std::string("812"));
    server().setReply(kComment, "add", R"({"code":"-100","message":"已感谢过"})");
    BlockLog refusedThanks, refusedComment;
    manager().postThanksArticleBlockHandleIsSuccess(refusedThanks.flag());
    manager().postReplayArticleWithAnswer_BlockHandleIsSuccess(std::string("好文"), refusedComment.flag());
    waitFor(refusedThanks);
    // The refused comment gives no signal to wait for. Both requests are let through first, so
    // that its empty log means silence and not a reply still under way.
    settle(2);
    EXPECT_EQ(refusedThanks.flags, std::vector<bool>{false});
    EXPECT_FALSE(refusedComment.any());

    // With a failed request the two calls agree again: the comment, silent on a refusal, does
    // report NO here.
    server().setReply(kComment, "add", sampleserver::Reply{502, ""});
    BlockLog failedThanks, failedComment;
    manager().postThanksArticleBlockHandleIsSuccess(failedThanks.flag());
    manager().postReplayArticleWithAnswer_BlockHandleIsSuccess(std::string("好文"), failedComment.flag());
    waitFor(failedThanks);
    waitFor(failedComment);
    EXPECT_EQ(failedThanks.flags, std::vector<bool>{false});
    EXPECT_EQ(failedComment.flags, std::vector<bool>{false});
}

TEST_F(ArticleDetailTest, ArticleInfoHandsOverOnlyAnArticleUnderCode200) {
    signIn("key-5");
    // The reply is chosen by the ID in the request, so the answers for several articles can be set
    // up together before the first read.
    server().setReplyWhen(
        kNews, "show", "ID", "812",
        {200, R"({"code":200,"datas":{"ID":812,"title":"番茄晚疫病","contents":"<p>…</p>"}})"});
    server().setReplyWhen(kNews, "show", "ID", "813", {200, R"({"code":"-1"})"});
    server().setReplyWhen(kNews, "show", "ID", "815",
                          {200, R"({"code":"-1","datas":{"ID":815,"title":"旧"}})"});
    server().setReplyWhen(kNews, "show", "ID", "816", {200, R"({"code":"200","datas":"文章不存在"})"});

    BlockLog found;
    manager().requestArticleInfoWithArticleID_BlockHandleArticleMessageDic_BlockHandleIsSuccess(
        std::string("812"), found.payload(), found.flag());
    waitFor(found, 2);
    // The article comes before the flag. In the log, "payload:none" stands for a block called
    // without a value, and the digit after "flag:" is 1 for YES and 0 for NO.
    EXPECT_EQ(found.calls, (std::vector<std::string>{"payload", "flag:1"}));
    ASSERT_TRUE(manager().articleInfoDic());
    EXPECT_EQ((*manager().articleInfoDic())["title"], "番茄晚疫病");

    BlockLog missing;
    manager().requestArticleInfoWithArticleID_BlockHandleArticleMessageDic_BlockHandleIsSuccess(
        std::string("813"), missing.payload(), missing.flag());
    waitFor(missing, 2);
    EXPECT_EQ(missing.calls, (std::vector<std::string>{"payload:none", "flag:1"}));
    EXPECT_FALSE(manager().articleInfoDic()) << "a reply without datas clears the kept article";

    // A refusal with a record, and a text in the record's place, hand over no article either.
    for (const char* id : {"815", "816"}) {
        // 815 has a record but the code -1, and 816 has code 200 but a text for its record. Both
        // still end in flag YES, because the server did answer; a caller learns from the empty
        // payload that there is no article.
        BlockLog notArticle;
        manager().requestArticleInfoWithArticleID_BlockHandleArticleMessageDic_BlockHandleIsSuccess(
            std::string(id), notArticle.payload(), notArticle.flag());
        waitFor(notArticle, 2);
        EXPECT_EQ(notArticle.calls, (std::vector<std::string>{"payload:none", "flag:1"})) << id;
    }

    auto shows = server().requestsTo(kNews, "show");
    // Articles 812, 813, 815 and 816, one request each; 814 is read only after this count.
    ASSERT_EQ(shows.size(), 4u);
    EXPECT_EQ(shows[0].method, "GET");
    EXPECT_EQ(shows[0].param("key"), "key-5");

    // 814 has no reply of its own and gets this general 404. A failed request gives the flag NO
    // and does not call the article block at all, unlike a reply without an article.
    server().setReply(kNews, "show", sampleserver::Reply{404, ""});
    BlockLog failed;
    manager().requestArticleInfoWithArticleID_BlockHandleArticleMessageDic_BlockHandleIsSuccess(
        std::string("814"), failed.payload(), failed.flag());
    waitFor(failed);
    EXPECT_EQ(failed.calls, std::vector<std::string>{"flag:0"});
}

// The reply is ignored, even a refusal with -100. The article id stands outside the body, which is
// empty although the request is a POST.
TEST_F(ArticleDetailTest, ReadCountSendsNoFieldsAndNeverAnswers) {
    server().setReply(kNews, "readtimes", R"({"code":"-100"})");
    BlockLog log;
    manager().postReadArticleWithArticleId_BlockHandleIsSuccess(std::string("812"), log.flag());
    settle(1);
    EXPECT_FALSE(log.any());
    auto reads = server().requestsTo(kNews, "readtimes");
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_EQ(reads[0].method, "POST");
    EXPECT_TRUE(reads[0].body.empty());
    EXPECT_EQ(reads[0].param("ID"), "812");
    EXPECT_FALSE(reads[0].param("key")) << "signed out, the formatted key is left out";
}

TEST_F(ArticleDetailTest, CommentListPassesDatasOnlyAfterTheCodeTest) {
    signIn();
    // The first argument, LastPersonID, is sent as ID and so selects the reply; the article's id
    // goes out as CommentID.
    server().setReplyWhen(kComment, "list", "ID", "0",
                          {200, R"({"code":200,"datas":[{"ID":9,"Content":"学到了","user":{"ID":3}}]})"});
    // This `datas` is a proper empty list, so nothing but the code can refuse it. If the list were
    // looked at first, a refusal would pass for an article without comments.
    server().setReplyWhen(kComment, "list", "ID", "9", {200, R"({"code":"500","datas":[]})"});

    BlockLog page;
    manager().requestArticleAnswerListWithLastPersonID_ArticleID_BlockHandleMassges_BlockHandleIsSuccess(
        std::string("0"), std::string("812"), page.payload(), page.flag());
    waitFor(page, 2);
    EXPECT_EQ(page.calls, (std::vector<std::string>{"payload", "flag:1"}));
    // The block receives the `datas` array itself, not the whole reply, hence the first [0] for
    // the call and the second for the comment.
    EXPECT_EQ((*page.payloads[0])[0]["Content"], "学到了");

    BlockLog refused;
    manager().requestArticleAnswerListWithLastPersonID_ArticleID_BlockHandleMassges_BlockHandleIsSuccess(
        std::string("9"), std::string("812"), refused.payload(), refused.flag());
    waitFor(refused);
    EXPECT_EQ(refused.calls, std::vector<std::string>{"flag:0"});

    auto lists = server().requestsTo(kComment, "list");
    ASSERT_EQ(lists.size(), 2u);
    EXPECT_EQ(lists[0].param("CommentID"), "812");
    EXPECT_EQ(lists[0].param("CommentFlag"), "201");
}

// A "200" without the comments' list read nothing: the screen is told the read failed and is handed
// no list, so the comments it shows stay (never an empty list and "热门评论（ 0 ）").
TEST_F(ArticleDetailTest, ACommentListReplyWithoutItsListIsAFailedReadNotAnEmptyList) {
    signIn();
    // Null, absent, empty text and an object: each comes under code 200, as number or as text, so
    // the shape of `datas` alone decides.
    for (const char* body : {R"({"code":200,"datas":null})", R"({"code":200})",
                             R"({"code":"200","datas":""})", R"({"code":200,"datas":{"ID":9}})"}) {
        SCOPED_TRACE(body);
        server().setReply(kComment, "list", body);
        BlockLog page;
        manager().requestArticleAnswerListWithLastPersonID_ArticleID_BlockHandleMassges_BlockHandleIsSuccess(
            std::string("0"), std::string("812"), page.payload(), page.flag());
        // One call is all that is expected, the flag. A payload before it would show up in the log
        // and fail the comparison.
        waitFor(page);
        EXPECT_EQ(page.calls, std::vector<std::string>{"flag:0"});
    }
    // An empty list is a list: no comments.
    server().setReply(kComment, "list", R"({"code":200,"datas":[]})");
    BlockLog empty;
    manager().requestArticleAnswerListWithLastPersonID_ArticleID_BlockHandleMassges_BlockHandleIsSuccess(
        std::string("0"), std::string("812"), empty.payload(), empty.flag());
    waitFor(empty, 2);
    EXPECT_EQ(empty.calls, (std::vector<std::string>{"payload", "flag:1"}));
}

// The comments are everyone's, and a page asked with a key carries the viewer's like marks. One that
// comes after the viewer's sign-in ended is asked again for who is signed in now: the list handed on
// is the signed-out viewer's, never the marks of the sign-in that ended.
TEST_F(ArticleDetailTest, ACommentPageOfASignInThatEndedIsAskedAgainForTheViewerNow) {
    signIn("key-1");
    // The reply depends on the key: key-1 gets a list marked as liked, a request with no key the
    // general reply with iszan "0". The mark in the payload thus tells which request the list came
    // from.
    server().setReplyWhen(kComment, "list", "key", "key-1",
                          {200, R"({"code":"200","datas":[{"ID":9,"iszan":"1","user":{"ID":3}}]})"});
    server().setReply(kComment, "list", R"({"code":"200","datas":[{"ID":9,"iszan":"0","user":{"ID":3}}]})");
    // Replies are held back so that the sign-in can end while the page is under way. The count is
    // taken before sending, so held + 1 can only be reached by this request.
    server().holdReplies(true);
    const size_t held = server().heldCount();
    BlockLog page;
    manager().requestArticleAnswerListWithLastPersonID_ArticleID_BlockHandleMassges_BlockHandleIsSuccess(
        std::string("0"), std::string("812"), page.payload(), page.flag());
    ASSERT_TRUE(server().waitForHeld(held + 1));
    // Must come after the server holds the request and before the replies are let go. Earlier, the
    // page would be asked without a key from the start; later, the reply could arrive while the
    // sign-in still stood.
    manager().setUid(std::nullopt);
    server().holdReplies(false);
    // Two requests are made, but the caller hears a single answer: one payload and one flag.
    waitFor(page, 2);
    EXPECT_EQ(page.calls, (std::vector<std::string>{"payload", "flag:1"}));
    EXPECT_EQ((*page.payloads[0])[0]["iszan"], "0");
    const auto lists = server().requestsTo(kComment, "list");
    ASSERT_EQ(lists.size(), 2u);
    EXPECT_EQ(lists[0].param("key"), "key-1");
    // The second request has no key and asks for the same article 812, so the repeat changes the
    // viewer and nothing else.
    EXPECT_EQ(lists[1].param("key"), std::nullopt);
    EXPECT_EQ(lists[1].param("CommentID"), "812");
}

TEST_F(ArticleDetailTest, LikesAndDeleteSendTheirFieldsAndReportTheCode) {
    signIn("key-5");
    // One row for each operation: how to call it, where it should arrive, and the exact form it
    // should send. A new operation needs an action of its own, because the requests are counted by
    // address and action.
    struct Case {
        std::string name;
        std::function<void(RequestManager&, RequestManager::BlockHandleIsSuccess)> call;
        const char* path;
        const char* action;
        platform::Parameters form;
    };
    const std::vector<Case> cases = {
        {"like article",
         [](RequestManager& m, auto block) {
             m.postToZanArticleWithUserID_ArticleID_BlockHandleIsSuccess(std::string("501"),
                                                                         std::string("812"), block);
         },
         kZan,
         "zandt",
         {{"UserID", "501"}, {"ZanID", "812"}, {"flag", "1"}, {"type", "4"}}},
        {"like comment",
         [](RequestManager& m, auto block) {
             m.postToZanArticleAnswerWithUserID_AnswerID_BlockHandleIsSuccess(std::string("502"),
                                                                              std::string("9"), block);
         },
         kZan,
         "zanwzpl",
         {{"UserID", "502"}, {"ZanID", "9"}, {"flag", "2"}}},
        {"delete own article",
         [](RequestManager& m, auto block) {
             m.postDeleteSelfArticleWithArticleID_BlockHandleIsSuccess(std::string("812"), block);
         },
         kNews,
         "mydel",
         {}},
    };
    // Each operation runs twice, answered with "200" and then with "-100". Unlike a vote on an
    // answer, a refused like or delete does report, with NO, so waiting for the log works in both
    // runs.
    for (const auto& c : cases) {
        for (const char* code : {"200", "-100"}) {
            server().setReply(c.path, c.action, std::string(R"({"code":")") + code + "\"}");
            BlockLog log;
            c.call(manager(), log.flag());
            waitFor(log);
            EXPECT_EQ(log.flags, std::vector<bool>{std::string(code) == "200"}) << c.name << " " << code;
        }
        auto requests = server().requestsTo(c.path, c.action);
        // Two requests, one for each code. Both likes go to the same address, but zandt and
        // zanwzpl keep their counts apart.
        ASSERT_EQ(requests.size(), 2u) << c.name;
        EXPECT_EQ(requests[0].method, "POST") << c.name;
        // An exact match: the comment like has no `type`, and the form of the delete is empty. The
        // key is checked separately because it is not among the form's fields.
        EXPECT_EQ(requests[0].form, c.form) << c.name;
        EXPECT_EQ(requests[0].param("key"), "key-5") << c.name;
    }
}

TEST_F(ArticleDetailTest, ReprintSendsTheCommentIntactAsAFormField) {
    signIn("key-5");
    server().setReply(kNews, "share", R"({"code":200})");
    // The first text holds & and =, which must not split the form; the second is empty and must
    // still be sent as an empty ReplyContent rather than be left out.
    const std::vector<std::string> comments = {"转给种番茄的朋友 a&b=c", ""};
    for (const auto& words : comments) {
        BlockLog log;
        manager().postToTakeArticleWithArticleID_MoreWords_BlockHandelSuccess(std::string("812"), words,
                                                                              log.flag());
        waitFor(log);
        EXPECT_EQ(log.flags, std::vector<bool>{true});
    }
    auto shares = server().requestsTo(kNews, "share");
    ASSERT_EQ(shares.size(), 2u);
    for (size_t i = 0; i < comments.size(); ++i) {
        // ReplyContent is the only form field; the article's id is found on the request but not in
        // the form.
        EXPECT_EQ(shares[i].form, (platform::Parameters{{"ReplyContent", comments[i]}}));
        EXPECT_EQ(shares[i].param("ID"), "812");
    }

    // The status is 200, but a reply that cannot be parsed counts as no success.
    server().setReply(kNews, "share", "not json");
    BlockLog refused;
    manager().postToTakeArticleWithArticleID_MoreWords_BlockHandelSuccess(std::string("812"), "好",
                                                                          refused.flag());
    waitFor(refused);
    EXPECT_EQ(refused.flags, std::vector<bool>{false});
}

TEST_F(ArticleDetailTest, SponsoredArticleIsOnlyAnObjectUnderCode200) {
    signIn("key-5");
    struct Case {
        sampleserver::Reply reply;
        std::vector<std::string> calls;
    };
    // Code 200 passes as a number or a text, and a null `ad` or an empty cover does no harm. Then
    // each condition fails in turn: a refusal with a complete record, a list, a text, no `datas`,
    // and a failed request. Every failure looks the same to the caller, one error and no payload.
    const std::vector<Case> cases = {
        {{200, R"({"code":200,"datas":{"ad":{},"cover":"a.jpg","contents":"玉米螟"}})"}, {"payload"}},
        {{200, R"({"code":"200","datas":{"ad":null,"cover":"","contents":"玉米螟"}})"}, {"payload"}},
        {{200, R"({"code":"-1","datas":{"ad":{},"cover":"a.jpg","contents":"玉米螟"}})"}, {"error"}},
        {{200, R"({"code":200,"datas":[{"contents":"玉米螟"}]})"}, {"error"}},
        {{200, R"({"code":200,"datas":"玉米螟"})"}, {"error"}},
        {{200, R"({"code":200})"}, {"error"}},
        {{500, ""}, {"error"}},
    };
    for (const auto& c : cases) {
        server().setReply(kMaterial, "show", c.reply);
        BlockLog article;
        manager().requestMainArticleDetailWithArticleId_BlockHandleWithSuccess_BlockHandleWithfailure(
            std::string("33"), article.payload(), article.failure());
        waitFor(article);
        EXPECT_EQ(article.calls, c.calls) << c.reply.body;
        // The payload is read only where one is expected; in the error cases the log holds none to
        // index.
        if (c.calls == std::vector<std::string>{"payload"}) {
            EXPECT_EQ((*article.payloads[0])["contents"], "玉米螟");
        }
    }
}

TEST_F(ArticleDetailTest, RemarksPassTheirDatasWithoutACodeTest) {
    signIn("key-5");
    server().setReply(kComment, "listbypage", R"({"code":"500"})");
    BlockLog remarks;
    // Called without a last block for failures, this read does not look at the code: the refusal
    // 500 arrives as a payload without a value, and the error block is not called. The next test
    // passes that block and gets a different reading.
    manager()
        .requestMainArticleDetailRemarkListWithCommentId_WithRemarkId_BlockHandleWithSuccess_BlockHandleWithfailure(
            std::string("33"), std::string("0"), remarks.payload(), remarks.failure());
    waitFor(remarks);
    EXPECT_EQ(remarks.calls, std::vector<std::string>{"payload:none"});
    auto pages = server().requestsTo(kComment, "listbypage");
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].param("CommentID"), "33");
    // Remarks on a sponsored article are asked for with the flag 101, where comments on a user's
    // article use 201 at the same address.
    EXPECT_EQ(pages[0].param("CommentFlag"), "101");
    EXPECT_EQ(pages[0].param("ID"), "0");
}

// A caller that tells refusals apart hears a page without its list as a failed read, never an
// empty page: the remarks it shows stay.
TEST_F(ArticleDetailTest, ARemarkPageWithoutItsListIsAFailedRead) {
    signIn("key-5");
    struct Case {
        const char* reply;
        std::vector<std::string> calls;
    };
    // Three replies under code 200 lack a list and count as "no reply". The refusal is told apart
    // and brings the server's message along. The empty list is a page like any other, so it is
    // handed over.
    const std::vector<Case> cases = {
        {R"({"code":200,"datas":null})", {"no reply"}},
        {R"({"code":200})", {"no reply"}},
        {R"({"code":200,"datas":"x"})", {"no reply"}},
        {R"({"code":"500","message":"系统繁忙"})", {"refused:系统繁忙"}},
        {R"({"code":200,"datas":[]})", {"payload"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        server().setReply(kComment, "listbypage", c.reply);
        BlockLog remarks;
        // The fifth argument, remarks.failed(), is what changes the reading: the same code 500
        // that gave "payload:none" in the test above is now a refusal.
        manager()
            .requestMainArticleDetailRemarkListWithCommentId_WithRemarkId_BlockHandleWithSuccess_BlockHandleWithfailure(
                std::string("33"), std::string("0"), remarks.payload(), remarks.failure(), remarks.failed());
        waitFor(remarks);
        EXPECT_EQ(remarks.calls, c.calls);
    }
}

TEST_F(ArticleDetailTest, RemarkPostPassesOnlyOnTheNumber200) {
    signIn("key-5");
    struct Case {
        const char* reply;
        std::vector<std::string> calls;
    };
    // Only the number 200 passes. The text "200", good enough for most calls in these tests, calls
    // neither block here, and neither does -100.
    const std::vector<Case> cases = {
        {R"({"code":200,"datas":15})", {"payload"}},
        {R"({"code":"200","datas":15})", {}},
        {R"({"code":-100})", {}},
    };
    for (const auto& c : cases) {
        server().setReply(kComment, "add", c.reply);
        // Two of the three cases answer with silence, so there is no call to wait for. The count
        // before sending lets each round wait for its own request.
        const size_t before = server().requestCount();
        BlockLog log;
        manager()
            .requestMainArticleDetailCommitRemarkWithContent_WithCommentId_WithCommentFlag_BlockHandleWithSuccess_BlockHandleWithfailure(
                std::string("写得好"), std::string("33"), std::string("101"), log.payload(), log.failure());
        settle(before + 1);
        EXPECT_EQ(log.calls, c.calls) << c.reply;
    }
    auto posts = server().requestsTo(kComment, "add");
    ASSERT_EQ(posts.size(), 3u);
    EXPECT_EQ(posts[0].form,
              (platform::Parameters{{"Content", "写得好"}, {"CommentID", "33"}, {"CommentFlag", "101"}}));
}

TEST_F(ArticleDetailTest, SponsoredReadCountIgnoresTheReplyAndReportsAFailure) {
    server().setReply(kMaterial, "readtimes", R"({"code":200})");
    BlockLog counted;
    manager()
        .requestMainArticleDetailCommitReadTimesWithCommentId_BlockHandleWithSuccess_BlockHandleWithfailure(
            std::string("33"), counted.payload(), counted.failure());
    // A counted read calls neither block, so the test waits for the request itself. Only the 503
    // further down reaches a block, the one for failures.
    settle(1);
    EXPECT_FALSE(counted.any());
    auto reads = server().requestsTo(kMaterial, "readtimes");
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_EQ(reads[0].method, "GET");
    EXPECT_EQ(reads[0].param("CommentID"), "33");

    server().setReply(kMaterial, "readtimes", sampleserver::Reply{503, ""});
    BlockLog failed;
    manager()
        .requestMainArticleDetailCommitReadTimesWithCommentId_BlockHandleWithSuccess_BlockHandleWithfailure(
            std::string("33"), failed.payload(), failed.failure());
    waitFor(failed);
    EXPECT_EQ(failed.calls, std::vector<std::string>{"error"});
}

namespace {

// A read that asks for an item by its id takes the record its reply carries only when that record is
// of the item asked (or names none): a record of another item is a failed read, and a toggle's reply
// whose record names another item says nothing of the toggle.
using ItemAskedTest = ContentTest;

// How a read went: what its blocks received, in order, and what it left behind.
using Outcome = std::vector<std::string>;

// An empty value means that the reply did not say how the like was left. It gets a word of its
// own, so a test cannot mistake it for a like taken back.
std::string likeText(std::optional<bool> liked) {
    return liked ? (*liked ? "left:on" : "left:off") : "left:unsaid";
}

// Writes the number of the vote that was left, such as "vote:2", or "vote:unsaid" if the reply did
// not tell.
std::string voteText(std::optional<int> vote) {
    return vote ? "vote:" + std::to_string(*vote) : "vote:unsaid";
}

}  // namespace

TEST_F(ItemAskedTest, ARecordOfAnotherItemIsAFailedReadOfTheItemAsked) {
    signIn("key-5");
    // One read and its two outcomes. `reply` is a printf pattern with a single %s for the id; some
    // rows quote it and some do not, so ids come back as text and as numbers.
    struct Case {
        const char* name;
        const char* path;
        const char* action;
        const char* asked;
        // The reply, its record naming `%s`.
        const char* reply;
        // Sends the read for `asked`, answered with the record of `answered`, and waits for what it gives.
        std::function<Outcome(const std::string& asked, const std::string& answered)> read;
        Outcome whenAsked;
        Outcome whenAnother;
    };
    // Also notes whether the manager kept an article: a record of another must neither be handed
    // over nor remain in articleInfoDic. This read still says flag YES for it, and the empty
    // payload carries the news.
    const auto article = [this](const std::string& id, const std::string&) {
        BlockLog log;
        manager().requestArticleInfoWithArticleID_BlockHandleArticleMessageDic_BlockHandleIsSuccess(
            id, log.payload(), log.flag());
        waitFor(log, 2);
        Outcome out = log.calls;
        out.push_back(manager().articleInfoDic() ? "kept" : "none kept");
        return out;
    };
    // Reports through two separate blocks, a record or a failure. Another's record has to come out
    // as "not read" and not as "gone", since it proves nothing about the article asked for.
    const auto ownArticle = [this](const std::string& id, const std::string&) {
        Outcome out;
        manager().requestOwnArticleForChange(
            id, [&](const std::optional<Json>& record) { out.push_back(record ? "article" : "none"); },
            [&](const RequestFailure&, bool gone) { out.push_back(gone ? "gone" : "not read"); });
        waitUntil([&] { return !out.empty(); });
        return out;
    };
    const auto sponsored = [this](const std::string& id, const std::string&) {
        BlockLog log;
        manager().requestMainArticleDetailWithArticleId_BlockHandleWithSuccess_BlockHandleWithfailure(
            id, log.payload(), log.failure());
        waitFor(log);
        return log.calls;
    };
    // Clears the current question first, so that an "opened" can only come from this read and not
    // from the round before. The row count is made under the id that was answered, to show that
    // another question's record, such as 11009 for 1100, is not stored either.
    const auto question = [this](const std::string& id, const std::string& answered) {
        BlockLog log;
        manager().setModel(nullptr);
        manager().requestQuestInfoWithQuestionID_BlockHandleIsSuccess(id, log.flag(), log.failed());
        waitFor(log);
        Outcome out = log.calls;
        out.push_back(manager().model() ? "opened " + manager().model()->questionID().value_or("")
                                        : "nothing opened");
        out.push_back(std::to_string(storedRows<ListModel>(
                                         platform::Predicate::where(ListModel::Key::questionID, answered))
                                         .size()) +
                      " rows of the question answered");
        return out;
    };
    // Another's record brings no call at all, so this read waits for its request and returns the
    // log as it then stands, possibly empty.
    const auto questionThere = [this](const std::string& id, const std::string&) {
        BlockLog log;
        // Counted before it is sent: the request may reach the server before the next line runs.
        const size_t before = server().requests().size();
        manager().requestQusestionIsDeleteWithQuestionID_BlockHandleIsSuccess(id, log.flag());
        settle(before + 1);
        return log.calls;
    };
    const auto registration = [this](const std::string& id, const std::string&) {
        BlockLog log;
        manager()
            .requestTrueAndFalseQueryResultDetailDataWith_withtype_BlockHandleWithSuccess_BlockHandleWithfailure(
                id, std::string("pesticideshow"), log.payload(), log.failed());
        waitFor(log);
        return log.calls;
    };
    // Here another's record is reported as a refusal with an empty message, "refused:", where the
    // registration read above says "no reply".
    const auto pesticide = [this](const std::string& id, const std::string&) {
        BlockLog log;
        manager().requestPesticideListDetailDataWithPesticideId_BlockHandleWithSuccess_BlockHandleWithfailure(
            id, log.payload(), log.failed());
        waitFor(log);
        return log.calls;
    };
    // Passes empty blocks for the other results and listens only to the last one, which tells how
    // the like was left. The wait keeps `out` alive until that block has written to it.
    const auto likeArticle = [this](const std::string& id, const std::string&) {
        Outcome out;
        manager().postToZanArticleWithUserID_ArticleID_BlockHandleIsSuccess(
            std::string("20031"), id, {}, {},
            [&](std::optional<bool> liked) { out.push_back(likeText(liked)); });
        waitUntil([&] { return !out.empty(); });
        return out;
    };
    const auto likeComment = [this](const std::string& id, const std::string&) {
        Outcome out;
        manager().postToZanArticleAnswerWithUserID_AnswerID_BlockHandleIsSuccess(
            std::string("30112"), id, {}, {},
            [&](std::optional<bool> liked) { out.push_back(likeText(liked)); });
        waitUntil([&] { return !out.empty(); });
        return out;
    };
    // A vote is left as a number and not as on or off, hence voteText here.
    const auto vote = [this](const std::string& id, const std::string&) {
        Outcome out;
        manager().postZanOrCaiWithPersonID_AnswerID_Flag_BlockHandleIsSuccess(
            std::string("20001"), id, std::string("1"), {}, {},
            [&](std::optional<int> left) { out.push_back(voteText(left)); });
        waitUntil([&] { return !out.empty(); });
        return out;
    };

    // In the two likes the record and the message contradict each other on purpose. For article
    // 1208 the record says on and the words say taken back: its own record gives "left:on",
    // another's is passed over and the words give "left:off". The comment like is the mirror
    // image. The vote's words say just that it worked, so without its own record the result stays
    // unsaid.
    const Case cases[] = {
        {"an article",
         kNews,
         "show",
         "1208",
         R"({"code":200,"datas":{"ID":%s,"title":"t"}})",
         article,
         {"payload", "flag:1", "kept"},
         {"payload:none", "flag:1", "none kept"}},
        {"one's own article for editing",
         kNews,
         "show",
         "1208",
         R"({"code":200,"datas":{"ID":"%s","title":"t"}})",
         ownArticle,
         {"article"},
         {"not read"}},
        {"a sponsored article",
         "/ashx/ad/ad_Material.ashx",
         "show",
         "601",
         R"({"code":200,"datas":{"ID":%s,"title":"t"}})",
         sponsored,
         {"payload"},
         {"error"}},
        {"a question",
         "/ashx/bbs_Card.ashx",
         "show",
         "1100",
         R"({"code":"200","datas":[{"ID":%s,"contents":"c"}]})",
         question,
         {"flag:1", "opened 1100", "1 rows of the question answered"},
         {"no reply", "nothing opened", "0 rows of the question answered"}},
        {"a question still there",
         "/ashx/bbs_Card.ashx",
         "show",
         "1100",
         R"({"code":"200","datas":[{"ID":%s}]})",
         questionThere,
         {"flag:1"},
         {}},
        {"a registration record",
         "/ashx/Cert.ashx",
         "pesticideshow",
         "72",
         R"({"code":"200","datas":{"ID":%s,"registerid":"PD1"}})",
         registration,
         {"payload"},
         {"no reply"}},
        {"a pesticide",
         "/ashx/bk/bk_Pest.ashx",
         "show",
         "301",
         R"({"code":200,"datas":{"ID":%s,"Name":"n"}})",
         pesticide,
         {"payload"},
         {"refused:"}},
        // The record says liked, the words say taken back: only the item's own record is read.
        {"a like of an article",
         kZan,
         "zandt",
         "1208",
         R"({"code":200,"message":"取消点赞成功","datas":{"ID":%s,"iszancai":"1"}})",
         likeArticle,
         {"left:on"},
         {"left:off"}},
        {"a like of a comment",
         kZan,
         "zanwzpl",
         "5521",
         R"({"code":200,"message":"点赞成功","datas":{"ID":%s,"iszancai":"0"}})",
         likeComment,
         {"left:off"},
         {"left:on"}},
        {"a vote on an answer",
         kZan,
         "zan",
         "5101",
         R"({"code":"200","messge":"操作成功","datas":{"ID":%s,"iszancai":"2"}})",
         vote,
         {"vote:2"},
         {"vote:unsaid"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool another : {false, true}) {
            SCOPED_TRACE(another ? "answered for another" : "answered for the item asked");
            // Another id is the asked one with a 9 added, 1208 becoming 12089. An id that starts
            // with the one asked would slip through a comparison of beginnings, so the whole id
            // has to match.
            const std::string answered = another ? std::string(c.asked) + "9" : c.asked;
            char reply[256];
            // snprintf cuts the text at the buffer's size, so a pattern too long for 256 bytes
            // would reach the client as broken JSON and fail as an unreadable reply. Chinese
            // characters take three bytes each in UTF-8.
            std::snprintf(reply, sizeof reply, c.reply, answered.c_str());
            // Set anew before each read, because rows share an address and action: the article and
            // one's own article both use show.
            server().setReply(c.path, c.action, reply);
            EXPECT_EQ(c.read(c.asked, answered), another ? c.whenAnother : c.whenAsked);
        }
    }
}

// A record that names no item is taken as the item asked, as before: the check refuses only a record
// that names another.
TEST_F(ItemAskedTest, TheCheckTellsTheItemAskedNoneAndAnother) {
    // The number 1208 and the text "1208" are the same item, while "12080" is another although it
    // begins alike. A null, an empty text, an absent ID and a list all name nothing, even when the
    // list contains the right number.
    const struct {
        const char* record;
        ItemNamed named;
    } cases[] = {
        {R"({"ID":1208})", ItemNamed::asked},   {R"({"ID":"1208"})", ItemNamed::asked},
        {R"({"ID":1205})", ItemNamed::another}, {R"({"ID":"12080"})", ItemNamed::another},
        {R"({"ID":null})", ItemNamed::none},    {R"({"ID":""})", ItemNamed::none},
        {R"({"title":"t"})", ItemNamed::none},  {R"({"ID":[1208]})", ItemNamed::none},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.record);
        const Json record = *platform::parseJson(c.record);
        EXPECT_EQ(itemNamedBy(record, "1208"), c.named);
        // The two functions have to agree: a record is given back for `asked` and for `none`, and
        // nullptr for `another`. The reads that rely on the pointer therefore treat a record
        // without an ID as the item's own.
        EXPECT_EQ(recordOfItemAsked(&record, "1208") != nullptr, c.named != ItemNamed::another);
    }
    const Json named = *platform::parseJson(R"({"ID":1208})");
    EXPECT_EQ(itemNamedBy(named, ""), ItemNamed::another) << "nothing asked is no record of an item";
    // No record at all gives nullptr, the same result as a record of another item, so a caller
    // needs one test for both.
    EXPECT_EQ(recordOfItemAsked(nullptr, "1208"), nullptr);
}
