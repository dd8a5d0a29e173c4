// Every operation of RequestManager, HttpService and DataService against each reply of a hostile
// set, over real HTTP: each completes at most once per block, leaves no unsaved change in the store,
// and (under the sanitizer build) does nothing undefined.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "platform/foundation/app_folders.h"
#include "platform/foundation/json.h"
#include "service/data_service.h"
#include "service/http_service.h"
#include "service/item_acts.h"
#include "service/second_path_models.h"
#include "tests/service/operations_fixture.h"

namespace {

using platform::Json;
using T = RequestManager::Text;

// One row of the parameter list: what the local server sends for each request of a test, and which
// outcome the tests then expect. The rows fill the members by position, so their order matters,
// and a row that leaves out the third value counts as a reply that was received, however odd its
// content is.
struct HostileReply {
    // Also the last part of the generated test name, so it has to be unique in the list and made
    // of letters, digits or underscores only, as GoogleTest demands. The rows pass string
    // literals, so the bare pointer stays valid for the whole run.
    const char* name;
    sampleserver::Reply reply;
    // No reply to read: a transport failure, or a body that is no JSON object. Every operation takes
    // its failure path, and the operations that a screen waits for must answer NO.
    bool noReply = false;
};

// Builds an object whose "datas" is `levels` arrays, one inside the other, the innermost empty:
// two levels give "datas":[[]]. The brackets balance, so the text is well-formed JSON and depth is
// the only unusual thing about it. The row that uses it, with 7000 levels, is marked noReply: the
// suite expects such a reply to count as unreadable, not as a success.
std::string deeplyNested(size_t levels) {
    return R"({"code":200,"status":200,"datas":)" + std::string(levels, '[') + std::string(levels, ']') + "}";
}

// Large for a reply, yet quick to read for every operation in the unoptimised sanitizer builds.
std::string quarterMegabyte() {
    // 256 * 1024 is 262144 letters in one text value. Code and status say success, so this row is
    // not marked noReply: the operations meet a received reply whose "datas" is a long text where
    // others hold a list.
    return R"({"code":200,"status":200,"datas":")" + std::string(256 * 1024, 'x') + "\"}";
}

// Test names and failure messages show the reply by its name rather than its bytes.
void PrintTo(const HostileReply& reply, std::ostream* out) {
    *out << reply.name;
}

// Sets the body only and leaves the status and hangUp at the defaults of the server's Reply type.
// A row that needs a failing transport changes those members afterwards, as the last two rows do.
sampleserver::Reply body(std::string text) {
    sampleserver::Reply reply;
    reply.body = std::move(text);
    return reply;
}

// The list is built at the first call and then shared, so its use as the parameter source at the
// end of the file does not depend on the order in which static objects are initialised. The lambda
// lets a const vector be put together in steps, since the last two rows need their replies
// adjusted before they are added.
const std::vector<HostileReply>& hostileReplies() {
    static const std::vector<HostileReply> replies = [] {
        // The first rows cannot be read as a JSON object; valid JSON such as [..], "200" or 200
        // belongs to them because its top level is no object. Later rows parse but carry wrong
        // types, nulls or extreme numbers. 1e999 lies beyond a double, whose largest value is
        // about 1.8e308, so its row is marked noReply. 1e308 and -1e300 fit a double but no 64-bit
        // integer, and 18446744073709551615 is 2^64 - 1, too large for a signed one.
        // CodeOkNumbersOutOfRange keeps both codes at 200, so such numbers also come with a reply
        // that claims success.
        std::vector<HostileReply> list = {
            {"NotJson", body("<html>服务器忙</html>"), true},
            {"SignInPage",
             body("<!DOCTYPE html><html><body><form action=\"/login\">请登录 Wi-Fi</form></body></html>"),
             true},
            {"EmptyBody", body(""), true},
            {"InvalidUtf8",
             body("{\"code\":200,\"status\":200,\"datas\":[{\"ID\":1,\"contents\":\"\xff\"}]}"), true},
            {"NumberBeyondDouble", body(R"({"code":200,"status":200,"datas":[{"ID":1e999}]})"), true},
            {"CutShort", body(R"({"code":200,"status":200,"datas":[{"ID":1,)"), true},
            {"TopLevelArray", body(R"([{"code":200}])"), true},
            {"TopLevelString", body(R"("200")"), true},
            {"TopLevelNumber", body("200"), true},
            {"DatasText", body(R"({"code":200,"status":200,"datas":"x","data":"x"})")},
            {"DatasNumber", body(R"({"code":"200","status":"200","datas":42,"data":42})")},
            {"ItemsOfEveryType",
             body(R"({"code":200,"status":200,"datas":[1,"a",null,true,[],{}],"data":[1]})")},
            {"MembersOfTheWrongType",
             body(R"({"code":200,"status":200,"message":[],"datas":{"ds":"x","list":7,"ID":{},"Name":[],)"
                  R"("PaySN":{},"MyFee":"x","wz":[],"info":1,"question":"x","answer":[1]},)"
                  R"("data":{"count":[],"list":{}}})")},
            {"ItemMembersOfTheWrongType",
             body(R"({"code":200,"status":200,"datas":[{"ID":{},"Name":[],"NickName":1,"Content":{},)"
                  R"("CreateDate":"x","ImgUrls":7,"HeadImage":[],"TotelMoney":"x","CropID":[]}]})")},
            {"NullMembers", body(R"({"code":null,"status":null,"message":null,"datas":null,"data":null})")},
            {"NullItemMembers",
             body(
                 R"({"code":200,"status":200,"datas":[{"ID":null,"Name":null,"NickName":null,)"
                 R"("Content":null,"CreateDate":null,"ImgUrls":null,"HeadImage":null}],"data":{"count":null}})")},
            {"NumbersOutOfRange",
             body(R"({"code":66666666666666666666,"status":1e30,"datas":[{"ID":1e30,"UserID":-1e300,)"
                  R"("CreateDate":1e308,"TotelMoney":18446744073709551615,"ReadCount":-1e30}]})")},
            {"CodeOkNumbersOutOfRange",
             body(R"({"code":200,"status":200,"datas":[{"ID":66666666666666666666,"UserID":1e30,)"
                  R"("CreateDate":-1e308,"TotelMoney":1e30,"ReadCount":1e30,"SubTime":1e30}],)"
                  R"("data":{"count":1e30}})")},
            {"DeepNesting", body(deeplyNested(7000)), true},
            {"QuarterMegabyte", body(quarterMegabyte())},
        };
        // Both transport failures carry a body that reads as a success. Only the HTTP status, or
        // the closed connection, tells that the request failed, so an operation that trusted the
        // body alone would report YES and fail the flag check in the test.
        sampleserver::Reply failed = body(R"({"code":200,"status":200,"datas":[]})");
        failed.status = 500;
        list.push_back({"Http500", failed, true});
        sampleserver::Reply closed = body(R"({"code":200})");
        // The body text itself stays readable, and Call::parsed is made from that text and not
        // from the connection. Operations that are handed JSON directly therefore still get
        // {"code":200} under this row, and may succeed, because they read no reply from the
        // server.
        closed.hangUp = true;
        list.push_back({"ClosedConnection", closed, true});
        return list;
    }();
    return replies;
}

// What one operation's blocks received.
struct Call {
    // Null until the test sets it. m() dereferences it without a check, so it must be assigned
    // before Operation::run is called.
    RequestManager* manager = nullptr;
    std::optional<Json> parsed;  // the hostile body as JSON, for the operations that take reply pieces
    // One counter per block position. The largest rows hand over three blocks, so four slots are
    // enough; block() does not check its index, so a row with more than four blocks needs a longer
    // vector here. The parentheses matter: vector<int>(4, 0) is four zeros, whereas {4, 0} would
    // be the two numbers 4 and 0.
    std::vector<int> counts = std::vector<int>(4, 0);
    // Empty as long as no block was called with a single bool. The test compares it with an
    // optional holding true, so both an empty value and NO pass, and only a YES fails.
    std::optional<bool> lastFlag;  // the flag of the last block that took one

    RequestManager& m() { return *manager; }
    // Gives a JSON null when the body could not be parsed. The operations that take a piece of a
    // reply directly thus run under every row, with a null in place of an unreadable body.
    Json json() const { return parsed.value_or(Json()); }
    // Unlike json(), this keeps "no reply" apart from "a reply that is null", for an operation
    // whose parameter is itself optional.
    const std::optional<Json>& reply() const { return parsed; }
    PictureList pictures() const { return {std::string("upload/a.jpg"), std::string("upload/b.jpg")}; }

    // One callable that fits the differing block signatures of the operations. A call with exactly
    // one bool picks the plain overload, which is preferred to the template when both match
    // equally well, and records the flag. Any other call, with no argument, with a list or with a
    // flag plus a message, goes to the template and is only counted, so lastFlag then keeps what
    // it had.
    struct Block {
        // A plain pointer, so copies of a Block made while it is stored or passed on all count
        // into the same Call. The Call must outlive each of those copies that may still be
        // invoked, which is one reason why the test settles all requests before the Call leaves
        // its scope.
        Call* call;
        size_t index;
        void operator()(bool flag) const {
            ++call->counts[index];
            call->lastFlag = flag;
        }
        template <class... Args>
        void operator()(Args&&...) const {
            ++call->counts[index];
        }
    };
    // The index is the position of the block among the operation's block parameters, starting at
    // 0. Operation::blocks and NoReplyDecision::block count in the same way, so a row must hand
    // out 0, 1, 2 in parameter order or the checks look at the wrong counter.
    Block block(size_t index) { return Block{this, index}; }
    bool completed() const {
        for (int n : counts)
            if (n > 0) return true;
        return false;
    }
};

// One row of the operation table: how to start a RequestManager operation with blocks that count.
// The run function only starts the work; the completions arrive later, while the test runs the
// loop.
struct Operation {
    // Must be spelled exactly like the method. The decisions are matched to rows by this text, and
    // the table test compares it with the names it reads from the service sources.
    const char* name;
    // How many counters the test checks, from slot 0 upwards. With 0, as for insertZanListWithArr,
    // the counter loops do nothing, and what is left to check is the store and that nothing
    // undefined happens.
    size_t blocks;
    std::function<void(Call&)> run;
};

// All rows run in this order inside one test, on the same fixture, so objects that an earlier row
// saved may still be in the store when a later one starts. A row that must have something in
// place, such as a question to post or an order number, prepares it in its own run function.
const std::vector<Operation>& operations() {
    // The arguments are minimal values such as "1", because the hostile part comes from the
    // server's reply. A new operation needs a row here; if it can be left without a reply and a
    // screen depends on the outcome, it needs one in noReplyDecisions() as well.
    static const std::vector<Operation> table = {
        {"requestWithTelCodeWithTel_type_BlockHandleIsSuccess", 1,
         [](Call& c) { c.m().requestWithTelCodeWithTel_type_BlockHandleIsSuccess("1", "1", c.block(0)); }},
        {"checkVerificationCodeWithPhoneNumber_Type_verificationCode_BlockHandleIsSuccess", 1,
         [](Call& c) {
             c.m().checkVerificationCodeWithPhoneNumber_Type_verificationCode_BlockHandleIsSuccess(
                 "1", "1", "1", c.block(0));
         }},
        {"resetUserPassWordWithPhoneNumber_passWord_verificationCode_passWordTo_BlockHandleIsSuccess", 1,
         [](Call& c) {
             c.m().resetUserPassWordWithPhoneNumber_passWord_verificationCode_passWordTo_BlockHandleIsSuccess(
                 "1", "1", "1", "1", c.block(0));
         }},
        {"requestBeforLoginWithTel_Password_PasswordSecound_TelCode_ident_uname_BlockHandleIsSuccess", 1,
         [](Call& c) {
             c.m().requestBeforLoginWithTel_Password_PasswordSecound_TelCode_ident_uname_BlockHandleIsSuccess(
                 "1", "1", "1", "1", "1", "1", c.block(0));
         }},
        {"requestWithTel_PassWord_BlockHandleIsSuccess", 1,
         [](Call& c) { c.m().requestWithTel_PassWord_BlockHandleIsSuccess("1", "1", c.block(0)); }},
        {"requestSelfInfoBlockHandleIsSuccess", 1,
         [](Call& c) { c.m().requestSelfInfoBlockHandleIsSuccess(c.block(0)); }},
        {"requestManagerInfoWithCropID_BlockHandleIsSuccess", 1,
         [](Call& c) { c.m().requestManagerInfoWithCropID_BlockHandleIsSuccess(T("1"), c.block(0)); }},
        {"requestUserKeyCanUseBlockHandleIsSuccess", 1,
         [](Call& c) { c.m().requestUserKeyCanUseBlockHandleIsSuccess(c.block(0)); }},
        {"requestListWithPageIndex_WithCropID_URLBlockHanleMessages_BlockHandleIsSuccess", 2,
         [](Call& c) {
             // With two blocks each has its own counter. An operation may therefore hand over its
             // data through one and its flag through the other, giving the counts 1 and 1, and
             // still pass; two calls of the same block give 2 and fail.
             c.m().requestListWithPageIndex_WithCropID_URLBlockHanleMessages_BlockHandleIsSuccess(
                 1, T("1"), c.block(0), c.block(1));
         }},
        {"getTheTopQuestionTme", 0, [](Call& c) { c.m().getTheTopQuestionTme(c.json()); }},
        {"insertQuestionModelWithArr", 0, [](Call& c) { c.m().insertQuestionModelWithArr(c.json()); }},
        {"insertOneListModelBlockHandleIsSuccess", 1,
         [](Call& c) { c.m().insertOneListModelBlockHandleIsSuccess(c.block(0)); }},
        {"requestQuestInfoWithQuestionID_BlockHandleIsSuccess", 2,
         [](Call& c) {
             // The second block, index 1, is the one the decision table expects when no reply
             // comes. Swapping the two arguments would make that check look at the data block.
             c.m().requestQuestInfoWithQuestionID_BlockHandleIsSuccess(T("1"), c.block(0), c.block(1));
         }},
        {"requestQusestionIsDeleteWithQuestionID_BlockHandleIsSuccess", 1,
         [](Call& c) {
             c.m().requestQusestionIsDeleteWithQuestionID_BlockHandleIsSuccess(T("1"), c.block(0));
         }},
        {"requestExpertBlockHandleIsSuccess", 1,
         [](Call& c) { c.m().requestExpertBlockHandleIsSuccess(c.block(0)); }},
        {"postConcernSomeBodyDoConcern_WithPersonID_BlockHandleIsSuccess", 1,
         [](Call& c) {
             c.m().postConcernSomeBodyDoConcern_WithPersonID_BlockHandleIsSuccess(true, T("1"), c.block(0));
         }},
        {"requestAnswersListWithIndex_BlockHandleMassges_BlockHandleIsSuccess", 2,
         [](Call& c) {
             c.m().requestAnswersListWithIndex_BlockHandleMassges_BlockHandleIsSuccess(T("1"), c.block(0),
                                                                                       c.block(1));
         }},
        {"postWantToKnowInfoWithQuestionID_DoCovre_CropID_BlockHandleIsSuccess", 1,
         [](Call& c) {
             c.m().postWantToKnowInfoWithQuestionID_DoCovre_CropID_BlockHandleIsSuccess(T("1"), true, T("1"),
                                                                                        c.block(0));
         }},
        {"postDeleteSelfReplyWithQuestionID_ReplyID_BlockHandleIsSuccess", 1,
         [](Call& c) {
             c.m().postDeleteSelfReplyWithQuestionID_ReplyID_BlockHandleIsSuccess(T("1"), T("1"), c.block(0));
         }},
        {"postDeleteSelfQuestionWithQuestionID_BlockHandleIsSuccess", 1,
         [](Call& c) {
             c.m().postDeleteSelfQuestionWithQuestionID_BlockHandleIsSuccess(T("1"), c.block(0));
         }},
        {"postZanOrCaiWithPersonID_AnswerID_Flag_BlockHandleIsSuccess", 1,
         [](Call& c) {
             c.m().postZanOrCaiWithPersonID_AnswerID_Flag_BlockHandleIsSuccess(T("1"), T("1"), T("1"),
                                                                               c.block(0));
         }},
        {"postToShouCangArticleWithQuestionID_AnswerID_BlockHandleIsSuccess", 1,
         [](Call& c) {
             c.m().postToShouCangArticleWithQuestionID_AnswerID_BlockHandleIsSuccess(T("1"), T("1"),
                                                                                     c.block(0));
         }},
        {"postQuestionWithQuserionDic_BlockHandleWithMessageDic_BlockHandleIsSuccess", 2,
         [](Call& c) {
             c.m().postQuestionWithQuserionDic_BlockHandleWithMessageDic_BlockHandleIsSuccess(
                 {{"content", "1"}}, c.block(0), c.block(1));
         }},
        {"postReplayQusetionWithDic_BlockHandleIsSuccess", 1,
         [](Call& c) {
             c.m().postReplayQusetionWithDic_BlockHandleIsSuccess({{"content", "1"}}, c.block(0));
         }},
        {"requestInvitExpertListBlockHandleWithExpertListArr_BlockHandleIsSuccess", 2,
         [](Call& c) {
             c.m().requestInvitExpertListBlockHandleWithExpertListArr_BlockHandleIsSuccess(c.block(0),
                                                                                           c.block(1));
         }},
        {"requestMyConcernExpertListBlockHandleWithExpertListArr_BlockHandleIsSuccess", 2,
         [](Call& c) {
             c.m().requestMyConcernExpertListBlockHandleWithExpertListArr_BlockHandleIsSuccess(c.block(0),
                                                                                               c.block(1));
         }},
        {"postInviteToExpert_BlockHandleIsSuccess", 1,
         [](Call& c) { c.m().postInviteToExpert_BlockHandleIsSuccess(T("1"), c.block(0)); }},
        // A post sends only what was handed over: a question first.
        {"postTherdQuestionBlockHandelSuccess", 1,
         [](Call& c) {
             // The empty braces pass no block for the preparation, so its completion is not
             // counted. Counter 0 then belongs to the post alone, and a count of 2 would really
             // mean that the post completed twice.
             c.m().insertOneListModelBlockHandleIsSuccess({});
             c.m().postTherdQuestionBlockHandelSuccess(c.block(0));
         }},
        {"changeQuestionTureWithImageUploadStr_QuestionID_BlockHandelSuccess", 1,
         [](Call& c) {
             c.m().changeQuestionTureWithImageUploadStr_QuestionID_BlockHandelSuccess(T("1"), T("1"),
                                                                                      c.block(0));
         }},
        {"requestImageUrlWithImagesArray_BlockHandleImageUrlArr_BlockHandleIsSuccess", 2,
         [](Call& c) {
             // The failure of a picture upload can reach either block, so both are counted, and as
             // no decision names this operation only the general rules apply: at most one call of
             // each block and no YES after a failed request.
             c.m().requestImageUrlWithImagesArray_BlockHandleImageUrlArr_BlockHandleIsSuccess(
                 c.pictures(), c.block(0), c.block(1));
         }},
        {"uploadUserImageWithUrl_BlockHandelSuccess", 2,
         [](Call& c) {
             // With the picked picture in place, so that the upload is sent.
             const auto picture = platform::AppFolders::documents() / "yztTempImage.png";
             // An output stream creates a file but not its folder, so the folder has to exist
             // first. If it is already there the call changes nothing, which matters because this
             // row runs again for each hostile reply.
             std::filesystem::create_directories(picture.parent_path());
             // Four bytes, the beginning of a PNG signature and no complete picture: the upload
             // needs a file with content, not an image that can be shown. The stream is a
             // temporary, so it is flushed and closed at the end of this statement, before the
             // next line starts the upload.
             std::ofstream(picture, std::ios::binary) << "\x89PNG";
             c.m().uploadUserImageWithUrl_BlockHandelSuccess("1", c.block(0), c.block(1));
         }},
        {"postDeletOneQuestionWithQustionID_BlockHandleIsSuccess", 1,
         [](Call& c) { c.m().postDeletOneQuestionWithQustionID_BlockHandleIsSuccess(T("1"), c.block(0)); }},
        {"postTopOfQuestionListWithTop_QuestionID_BlockHandleIsSuccess", 1,
         [](Call& c) {
             c.m().postTopOfQuestionListWithTop_QuestionID_BlockHandleIsSuccess(true, T("1"), c.block(0));
         }},
        {"postJinYanWithPersonID_ForbidFlag_BlockHandleIsSuccess", 1,
         [](Call& c) {
             c.m().postJinYanWithPersonID_ForbidFlag_BlockHandleIsSuccess(T("1"), T("1"), c.block(0));
         }},
        {"postRemoveQuestionWithQustionID_BlockHandleIsSuccess", 1,
         [](Call& c) { c.m().postRemoveQuestionWithQustionID_BlockHandleIsSuccess(T("1"), c.block(0)); }},
        {"postChangeQuestionCircleWithQusetionID_CropID_BlockHandleIsSuccess", 1,
         [](Call& c) {
             c.m().postChangeQuestionCircleWithQusetionID_CropID_BlockHandleIsSuccess(T("1"), T("1"),
                                                                                      c.block(0));
         }},
        {"postDeleteAnswerWithAnswerID_QuestionID_BlockHandleIsSuccess", 1,
         [](Call& c) {
             c.m().postDeleteAnswerWithAnswerID_QuestionID_BlockHandleIsSuccess(T("1"), T("1"), c.block(0));
         }},
        {"postTuiJianExpertWithExpertID_DoTuiJian_BlockHandleIsSuccess", 1,
         [](Call& c) {
             c.m().postTuiJianExpertWithExpertID_DoTuiJian_BlockHandleIsSuccess(T("1"), true, c.block(0));
         }},
        {"postDeleteManagerArticleWithArticleID_BlockHandleIsSuccess", 1,
         [](Call& c) {
             c.m().postDeleteManagerArticleWithArticleID_BlockHandleIsSuccess(T("1"), c.block(0));
         }},
        {"postDeleteTureManagerArticleWithArticleID_BlockHandleIsSuccess", 1,
         [](Call& c) {
             c.m().postDeleteTureManagerArticleWithArticleID_BlockHandleIsSuccess(T("1"), c.block(0));
         }},
        {"postDeleteManagerArticleAnswerWithAnswerID_ArticleID_BlockHandleIsSuccess", 1,
         [](Call& c) {
             c.m().postDeleteManagerArticleAnswerWithAnswerID_ArticleID_BlockHandleIsSuccess(T("1"), T("1"),
                                                                                             c.block(0));
         }},
        {"requestOneADQuestionOrArticle_BlockHandelSuccess", 1,
         [](Call& c) { c.m().requestOneADQuestionOrArticle_BlockHandelSuccess(true, c.block(0)); }},
        {"insertOneListADmodelWithADDic", 0, [](Call& c) { c.m().insertOneListADmodelWithADDic(c.json()); }},
        {"insertOneArticleADmodelWithADDic", 0,
         [](Call& c) { c.m().insertOneArticleADmodelWithADDic(c.json()); }},
        {"requestOneQuestionAnswerListADBlockHandleADAnswerModel_BlockHandelSuccess", 2,
         [](Call& c) {
             // Neither block is named by a decision, so for a missing reply the test accepts
             // silence as well as one call of each, provided that no flag says YES.
             c.m().requestOneQuestionAnswerListADBlockHandleADAnswerModel_BlockHandelSuccess(c.block(0),
                                                                                             c.block(1));
         }},
        {"requestMainArticleDetailAdBlockHandleWithSuccess_BlockHandleWithfailure", 2,
         [](Call& c) {
             c.m().requestMainArticleDetailAdBlockHandleWithSuccess_BlockHandleWithfailure(c.block(0),
                                                                                           c.block(1));
         }},
        {"ignoreAdWithADID_BlockHandelSuccess", 1,
         [](Call& c) { c.m().ignoreAdWithADID_BlockHandelSuccess(T("1"), c.block(0)); }},
        {"deleMessagesModelBlockHandleIsSuccess", 1,
         [](Call& c) { c.m().deleMessagesModelBlockHandleIsSuccess(c.block(0)); }},
        {"deleMessagesModelWithCropID_BlockHandleIsSuccess", 1,
         [](Call& c) { c.m().deleMessagesModelWithCropID_BlockHandleIsSuccess(T("1"), c.block(0)); }},
        {"deleMessagesModelWithQuestionID_BlockHandleIsSuccess", 1,
         [](Call& c) { c.m().deleMessagesModelWithQuestionID_BlockHandleIsSuccess(T("1"), c.block(0)); }},
        {"deleArticleModelsWithArticleId_BlockHandleIsSuccess", 1,
         [](Call& c) { c.m().deleArticleModelsWithArticleId_BlockHandleIsSuccess(T("1"), c.block(0)); }},
        {"deleArticleModelsWithUploadWords_BlockHandleIsSuccess", 1,
         [](Call& c) { c.m().deleArticleModelsWithUploadWords_BlockHandleIsSuccess(T("1"), c.block(0)); }},
        {"deleCropModelBlockHandleIsSuccess", 1,
         [](Call& c) { c.m().deleCropModelBlockHandleIsSuccess(c.block(0)); }},
        {"deleMainInterfaceCoreDataBlockHandleIsSuccess", 1,
         [](Call& c) { c.m().deleMainInterfaceCoreDataBlockHandleIsSuccess(c.block(0)); }},
        {"deleExpertModelBlockHandleIsSuccess", 1,
         [](Call& c) { c.m().deleExpertModelBlockHandleIsSuccess(c.block(0)); }},
        {"deleArticleExpertModelBlockHandleIsSuccess", 1,
         [](Call& c) { c.m().deleArticleExpertModelBlockHandleIsSuccess(c.block(0)); }},
        {"deleNoteModelWithModelType_BlockHandleIsSuccess", 1,
         [](Call& c) { c.m().deleNoteModelWithModelType_BlockHandleIsSuccess(T("1"), c.block(0)); }},
        {"deleNotiModelWithModelType_BlockHandleIsSuccess", 1,
         [](Call& c) { c.m().deleNotiModelWithModelType_BlockHandleIsSuccess(T("1"), c.block(0)); }},
        {"deleBringMoneyModelWithCropID_BlockHandelSuccess", 1,
         [](Call& c) { c.m().deleBringMoneyModelWithCropID_BlockHandelSuccess(T("1"), c.block(0)); }},
        {"actConfirmed", 1, [](Call& c) { c.m().actConfirmed(ItemAct::follow("1", true), c.block(0)); }},
        {"changCoreDataWithPersonID_WithDoConcern_BlockHandleIsSuccess", 1,
         [](Call& c) {
             c.m().changCoreDataWithPersonID_WithDoConcern_BlockHandleIsSuccess(T("1"), true, c.block(0));
         }},
        {"changeArticleCoreDataWithPersonID_WithDoConcern_BlockHandleIsSuccess", 1,
         [](Call& c) {
             c.m().changeArticleCoreDataWithPersonID_WithDoConcern_BlockHandleIsSuccess(T("1"), true,
                                                                                        c.block(0));
         }},
        {"changeCoreDataWithQuestionID_AddOrDel_BlockHandleIsSuccess", 1,
         [](Call& c) {
             c.m().changeCoreDataWithQuestionID_AddOrDel_BlockHandleIsSuccess(T("1"), true, c.block(0));
         }},
        {"changeAnswerCountOfQuestion", 1,
         [](Call& c) { c.m().changeAnswerCountOfQuestion("1", -1, c.block(0)); }},
        {"changeCoreDataWithQuestionID_WithReplayCount_BlockHandleIsSuccess", 1,
         [](Call& c) {
             c.m().changeCoreDataWithQuestionID_WithReplayCount_BlockHandleIsSuccess(T("1"), T("1"),
                                                                                     c.block(0));
         }},
        {"changeMessageCoreDataWithPersonID_WithJinyan_BlockHandleIsSuccess", 1,
         [](Call& c) {
             c.m().changeMessageCoreDataWithPersonID_WithJinyan_BlockHandleIsSuccess(T("1"), T("1"),
                                                                                     c.block(0));
         }},
        {"changeMessageCoreDataWithQuestionID_Top_BlockHandleIsSuccess", 1,
         [](Call& c) {
             c.m().changeMessageCoreDataWithQuestionID_Top_BlockHandleIsSuccess(T("1"), T("1"), c.block(0));
         }},
        {"changeArticleCoreDataWithArticleID_Withcollecion_BlockHandleIsSuccess", 1,
         [](Call& c) {
             c.m().changeArticleCoreDataWithArticleID_Withcollecion_BlockHandleIsSuccess(T("1"), true,
                                                                                         c.block(0));
         }},
        {"changeArticleCoreDataWithArticleID_WithZanOrCai_BlockHandleIsSuccess", 1,
         [](Call& c) {
             c.m().changeArticleCoreDataWithArticleID_WithZanOrCai_BlockHandleIsSuccess(T("1"), true,
                                                                                        c.block(0));
         }},
        {"changeQuestionCoreDataWithQuestionID_WantToKnow_BlockHandleIsSuccess", 1,
         [](Call& c) {
             c.m().changeQuestionCoreDataWithQuestionID_WantToKnow_BlockHandleIsSuccess(T("1"), T("1"),
                                                                                        c.block(0));
         }},
        {"requestArtcleListWithPageIndex_WithPersonID_URLBlockHanleMessages_BlockHandleIsSuccess", 2,
         [](Call& c) {
             c.m().requestArtcleListWithPageIndex_WithPersonID_URLBlockHanleMessages_BlockHandleIsSuccess(
                 1, T("1"), c.block(0), c.block(1));
         }},
        {"insertArticleListWithAricleArr", 0,
         [](Call& c) { c.m().insertArticleListWithAricleArr(c.json()); }},
        {"requestArticleExpertBlockHandleIsSuccess", 1,
         [](Call& c) { c.m().requestArticleExpertBlockHandleIsSuccess(c.block(0)); }},
        {"postToCollectArticleWithCollectOrCancle_ArticleTitle_ArticleID_BlockHandleIsSuccess", 1,
         [](Call& c) {
             c.m().postToCollectArticleWithCollectOrCancle_ArticleTitle_ArticleID_BlockHandleIsSuccess(
                 true, T("1"), T("1"), c.block(0));
         }},
        {"requestArticleInfoWithArticleID_BlockHandleArticleMessageDic_BlockHandleIsSuccess", 2,
         [](Call& c) {
             c.m().requestArticleInfoWithArticleID_BlockHandleArticleMessageDic_BlockHandleIsSuccess(
                 T("1"), c.block(0), c.block(1));
         }},
        {"postReadArticleWithArticleId_BlockHandleIsSuccess", 1,
         [](Call& c) { c.m().postReadArticleWithArticleId_BlockHandleIsSuccess(T("1"), c.block(0)); }},
        {"requestArticleAnswerListWithLastPersonID_ArticleID_BlockHandleMassges_BlockHandleIsSuccess", 2,
         [](Call& c) {
             c.m().requestArticleAnswerListWithLastPersonID_ArticleID_BlockHandleMassges_BlockHandleIsSuccess(
                 T("1"), T("1"), c.block(0), c.block(1));
         }},
        {"postToZanArticleWithUserID_ArticleID_BlockHandleIsSuccess", 1,
         [](Call& c) {
             c.m().postToZanArticleWithUserID_ArticleID_BlockHandleIsSuccess(T("1"), T("1"), c.block(0));
         }},
        {"postToZanArticleAnswerWithUserID_AnswerID_BlockHandleIsSuccess", 1,
         [](Call& c) {
             c.m().postToZanArticleAnswerWithUserID_AnswerID_BlockHandleIsSuccess(T("1"), T("1"), c.block(0));
         }},
        {"postDeleteSelfArticleWithArticleID_BlockHandleIsSuccess", 1,
         [](Call& c) { c.m().postDeleteSelfArticleWithArticleID_BlockHandleIsSuccess(T("1"), c.block(0)); }},
        {"requestOwnArticleForChange", 2,
         [](Call& c) { c.m().requestOwnArticleForChange(T("1"), c.block(0), c.block(1)); }},
        {"postReplayArticleWithAnswer_BlockHandleIsSuccess", 1,
         [](Call& c) { c.m().postReplayArticleWithAnswer_BlockHandleIsSuccess(T("1"), c.block(0)); }},
        {"postThanksArticleBlockHandleIsSuccess", 1,
         [](Call& c) { c.m().postThanksArticleBlockHandleIsSuccess(c.block(0)); }},
        {"postToTakeArticleWithArticleID_MoreWords_BlockHandelSuccess", 1,
         [](Call& c) {
             c.m().postToTakeArticleWithArticleID_MoreWords_BlockHandelSuccess(T("1"), "1", c.block(0));
         }},
        {"requestMainArticleDetailWithArticleId_BlockHandleWithSuccess_BlockHandleWithfailure", 2,
         [](Call& c) {
             c.m().requestMainArticleDetailWithArticleId_BlockHandleWithSuccess_BlockHandleWithfailure(
                 T("1"), c.block(0), c.block(1));
         }},
        {"requestMainArticleDetailRemarkListWithCommentId_WithRemarkId_BlockHandleWithSuccess_"
         "BlockHandleWithfailure",
         2,
         [](Call& c) {
             // The name of this row is split into adjacent literals, which the compiler joins into
             // one text. Joined, it must equal the identifier called here, without a space at the
             // seam, or the table test reports both a missing row and a row without an operation.
             // The other split names follow the same rule.
             c.m()
                 .requestMainArticleDetailRemarkListWithCommentId_WithRemarkId_BlockHandleWithSuccess_BlockHandleWithfailure(
                     T("1"), T("1"), c.block(0), c.block(1));
         }},
        {"requestMainArticleDetailCommitRemarkWithContent_WithCommentId_WithCommentFlag_"
         "BlockHandleWithSuccess_BlockHandleWithfailure",
         2,
         [](Call& c) {
             c.m()
                 .requestMainArticleDetailCommitRemarkWithContent_WithCommentId_WithCommentFlag_BlockHandleWithSuccess_BlockHandleWithfailure(
                     T("1"), T("1"), T("1"), c.block(0), c.block(1));
         }},
        {"requestMainArticleDetailCommitReadTimesWithCommentId_BlockHandleWithSuccess_BlockHandleWithfailure",
         2,
         [](Call& c) {
             c.m()
                 .requestMainArticleDetailCommitReadTimesWithCommentId_BlockHandleWithSuccess_BlockHandleWithfailure(
                     T("1"), c.block(0), c.block(1));
         }},
        {"requestCropInfoWithCropID_BlockHandleWithMessageDic_BlockHandleIsSuccess", 2,
         [](Call& c) {
             c.m().requestCropInfoWithCropID_BlockHandleWithMessageDic_BlockHandleIsSuccess(
                 T("1"), c.block(0), c.block(1));
         }},
        {"requestUserCropListBlockHandleWithCropListArr_BlockHandleIsSuccess", 2,
         [](Call& c) {
             c.m().requestUserCropListBlockHandleWithCropListArr_BlockHandleIsSuccess(c.block(0), c.block(1));
         }},
        {"postConcernCropDoConcern_WithCropID_BlockHandleIsSuccess", 1,
         [](Call& c) {
             c.m().postConcernCropDoConcern_WithCropID_BlockHandleIsSuccess(true, T("1"), c.block(0));
         }},
        {"requestCommonGroupListWithKey_BlockHandelSuccess", 1,
         [](Call& c) { c.m().requestCommonGroupListWithKey_BlockHandelSuccess(T("1"), c.block(0)); }},
        {"requestGroupListWithCropId_BlockHandelSuccess", 1,
         [](Call& c) { c.m().requestGroupListWithCropId_BlockHandelSuccess(T("1"), c.block(0)); }},
        {"requestGroupTitleWithKey_BlockHandelSuccess", 1,
         [](Call& c) { c.m().requestGroupTitleWithKey_BlockHandelSuccess(T("1"), c.block(0)); }},
        {"requestAddAreaToCommonAreaWithID_withAreaName_BlockHandleWithSuccess_BlockHandleWithfailure", 2,
         [](Call& c) {
             c.m()
                 .requestAddAreaToCommonAreaWithID_withAreaName_BlockHandleWithSuccess_BlockHandleWithfailure(
                     T("1"), T("1"), c.block(0), c.block(1));
         }},
        {"requestMainInterfaceDataWithObj_returnObject", 1,
         [](Call& c) {
             // Takes reply() and not json(), so an unparsed body arrives as "no value" instead of
             // as a JSON null. The change count is read from the same manager while the call is
             // being made, so it is the current one and no other work of the test comes in
             // between.
             c.m().requestMainInterfaceDataWithObj_returnObject(c.reply(), c.block(0),
                                                                c.m().homeGridChangeCount());
         }},
        {"requestFollowedCropsBlockHandleMainInterfaceList", 1,
         [](Call& c) { c.m().requestFollowedCropsBlockHandleMainInterfaceList(c.block(0)); }},
        {"requestMainAdvertisingBlockHandleWithSuccess_BlockHandleWithfailure", 2,
         [](Call& c) {
             c.m().requestMainAdvertisingBlockHandleWithSuccess_BlockHandleWithfailure(c.block(0),
                                                                                       c.block(1));
         }},
        {"requestPesticideListWithClassifyName_withPesticideName_BlockHandleWithSuccess_"
         "BlockHandleWithfailure",
         2,
         [](Call& c) {
             c.m()
                 .requestPesticideListWithClassifyName_withPesticideName_BlockHandleWithSuccess_BlockHandleWithfailure(
                     T("1"), T("1"), c.block(0), c.block(1));
         }},
        {"requestPesticideListDetailDataWithPesticideId_BlockHandleWithSuccess_BlockHandleWithfailure", 2,
         [](Call& c) {
             c.m()
                 .requestPesticideListDetailDataWithPesticideId_BlockHandleWithSuccess_BlockHandleWithfailure(
                     T("1"), c.block(0), c.block(1));
         }},
        {"requestPesticideQueryResultWithContent_withCompanyName_withRegisterId_withCrop_withControlObject_"
         "index_BlockHandleWithSuccess_BlockHandleWithfailure",
         2,
         [](Call& c) {
             c.m()
                 .requestPesticideQueryResultWithContent_withCompanyName_withRegisterId_withCrop_withControlObject_index_BlockHandleWithSuccess_BlockHandleWithfailure(
                     T("1"), T("1"), T("1"), T("1"), T("1"), 1, c.block(0), c.block(1));
         }},
        {"requestFertilizQueryResultWithProductionname_withFlag_withCompanyname_withRegisterid_"
         "BlockHandleWithSuccess_BlockHandleWithfailure",
         2,
         [](Call& c) {
             c.m()
                 .requestFertilizQueryResultWithProductionname_withFlag_withCompanyname_withRegisterid_BlockHandleWithSuccess_BlockHandleWithfailure(
                     T("1"), T("1"), T("1"), T("1"), c.block(0), c.block(1));
         }},
        {"requestSeedQueryResultWithCrop_withBreedName_withAuditNo_withEntName_BlockHandleWithSuccess_"
         "BlockHandleWithfailure",
         2,
         [](Call& c) {
             c.m()
                 .requestSeedQueryResultWithCrop_withBreedName_withAuditNo_withEntName_BlockHandleWithSuccess_BlockHandleWithfailure(
                     T("1"), T("1"), T("1"), T("1"), c.block(0), c.block(1));
         }},
        {"requestTrueAndFalseQueryResultDetailDataWith_withtype_BlockHandleWithSuccess_"
         "BlockHandleWithfailure",
         2,
         [](Call& c) {
             c.m()
                 .requestTrueAndFalseQueryResultDetailDataWith_withtype_BlockHandleWithSuccess_BlockHandleWithfailure(
                     T("1"), T("1"), c.block(0), c.block(1));
         }},
        {"requestPrivateMessagePageIndex_BlockHandleIsSuccess", 1,
         [](Call& c) { c.m().requestPrivateMessagePageIndex_BlockHandleIsSuccess("1", c.block(0)); }},
        {"requestZanMessagePageIndex_BlockHandleIsSuccess", 1,
         [](Call& c) { c.m().requestZanMessagePageIndex_BlockHandleIsSuccess("1", c.block(0)); }},
        {"requestConcernMessagePageIndex_BlockHandleIsSuccess", 1,
         [](Call& c) { c.m().requestConcernMessagePageIndex_BlockHandleIsSuccess("1", c.block(0)); }},
        {"insertZanListWithArr", 0, [](Call& c) { c.m().insertZanListWithArr(c.json()); }},
        {"insertConcernListWithArr", 0, [](Call& c) { c.m().insertConcernListWithArr(c.json()); }},
        {"requestNoteMessagePageIndex_WithLastMessageID_BlockHandleIsSuccess", 1,
         [](Call& c) {
             c.m().requestNoteMessagePageIndex_WithLastMessageID_BlockHandleIsSuccess("1", "1", c.block(0));
         }},
        {"requestInviteMessagePageIndex_WithLastMessageID_BlockHandleIsSuccess", 1,
         [](Call& c) {
             c.m().requestInviteMessagePageIndex_WithLastMessageID_BlockHandleIsSuccess("1", "1", c.block(0));
         }},
        {"insertNoteListWithArr", 0, [](Call& c) { c.m().insertNoteListWithArr(c.json()); }},
        {"insertInviteListArr", 0, [](Call& c) { c.m().insertInviteListArr(c.json()); }},
        {"requestUnreadMessagesBlockHandleModelLIst_BlockHandelSuccess", 2,
         [](Call& c) {
             // This operation is expected to stay silent without a reply, so both counters must
             // then remain 0: the data block may not be called with an empty list either.
             c.m().requestUnreadMessagesBlockHandleModelLIst_BlockHandelSuccess(c.block(0), c.block(1));
         }},
        {"requestUNreadGroupCountBlockHandleWithSuccess_BlockHandleWithfailure", 2,
         [](Call& c) {
             c.m().requestUNreadGroupCountBlockHandleWithSuccess_BlockHandleWithfailure(c.block(0),
                                                                                        c.block(1));
         }},
        {"postSetUnreadMessagesToReadWithMessageType_DeleChatMessageWithPersonID_BlockHandelSuccess", 1,
         [](Call& c) {
             c.m().postSetUnreadMessagesToReadWithMessageType_DeleChatMessageWithPersonID_BlockHandelSuccess(
                 T("1"), T("1"), c.block(0));
         }},
        {"postDeleteMessagesWithType_PersonID_BlockHandelSuccess", 1,
         [](Call& c) {
             c.m().postDeleteMessagesWithType_PersonID_BlockHandelSuccess(T("1"), T("1"), c.block(0));
         }},
        {"deleteZanMessageWithID_BlockHandelSuccess", 1,
         [](Call& c) { c.m().deleteZanMessageWithID_BlockHandelSuccess(T("1"), c.block(0)); }},
        {"deleteGuanzhuMessageWithGuanzhuId_BlockHandelSuccess", 1,
         [](Call& c) { c.m().deleteGuanzhuMessageWithGuanzhuId_BlockHandelSuccess(T("1"), c.block(0)); }},
        {"postTherdArticleBlockHandleCoverImageArrUpData_BlockHandleTextImageArrUpLoad_"
         "BlockHandleDoArticleUpLoadSuccess",
         3,
         [](Call& c) {
             // A post sends only what was handed over: an article first.
             c.m().insertOneArticleModelBlockHandelSuccess({});
             // The article was inserted with empty braces for its block, so all three counters
             // belong to this call. It is the only operation of the table that takes its cover
             // picture, its text pictures and its final result in separate blocks.
             c.m()
                 .postTherdArticleBlockHandleCoverImageArrUpData_BlockHandleTextImageArrUpLoad_BlockHandleDoArticleUpLoadSuccess(
                     c.block(0), c.block(1), c.block(2));
         }},
        {"postArticleBlockHandelSuccess", 1,
         [](Call& c) { c.m().postArticleBlockHandelSuccess(c.block(0)); }},
        {"postArticleWithArticleInfo_BlockHandelSuccess", 1,
         [](Call& c) {
             c.m().postArticleWithArticleInfo_BlockHandelSuccess({{"content", "1"}}, c.block(0));
         }},
        {"changeArticleForTureWithArticleID_BlockHandelSuccess", 1,
         [](Call& c) { c.m().changeArticleForTureWithArticleID_BlockHandelSuccess(T("1"), c.block(0)); }},
        {"insertOneArticleModelBlockHandelSuccess", 1,
         [](Call& c) { c.m().insertOneArticleModelBlockHandelSuccess(c.block(0)); }},
        {"insertEditArticleModelWithArticleID_BlockHandelSuccess", 1,
         [](Call& c) { c.m().insertEditArticleModelWithArticleID_BlockHandelSuccess(T("1"), c.block(0)); }},
        {"requestMyMoneyBlockHandelMessageDic_BlockHandleIsSuccess", 2,
         [](Call& c) {
             c.m().requestMyMoneyBlockHandelMessageDic_BlockHandleIsSuccess(c.block(0), c.block(1));
         }},
        {"requestForPhoneCodeWithPhoneNumber_BlockHandleIsSuccess", 1,
         [](Call& c) { c.m().requestForPhoneCodeWithPhoneNumber_BlockHandleIsSuccess("1", c.block(0)); }},
        {"requestSetPayPWDWithFirstpwd_Secoundpwd_PhoneCode_BlockHandleIsSuccess", 1,
         [](Call& c) {
             c.m().requestSetPayPWDWithFirstpwd_Secoundpwd_PhoneCode_BlockHandleIsSuccess("1", "1", "1",
                                                                                          c.block(0));
         }},
        {"requestSetMyWeiXinWithWeixinOpenID_BlockHandleIsSuccess", 2,
         [](Call& c) {
             c.m().requestSetMyWeiXinWithWeixinOpenID_BlockHandleIsSuccess("1", c.block(0), c.block(1));
         }},
        {"requestToSubmitMyHeartWithPersonID_MoneyCount_Message_QustionID_ReplyID_BlockHandelMessageDic_"
         "BlockHandleIsSuccess",
         2,
         [](Call& c) {
             c.m()
                 .requestToSubmitMyHeartWithPersonID_MoneyCount_Message_QustionID_ReplyID_BlockHandelMessageDic_BlockHandleIsSuccess(
                     T("1"), 1, T("1"), T("1"), T("1"), c.block(0), c.block(1));
         }},
        {"requestToSubmitRechargeMessageWithMoney_BlockHandelMessageDic_BlockHandleIsSuccess", 2,
         [](Call& c) {
             c.m().requestToSubmitRechargeMessageWithMoney_BlockHandelMessageDic_BlockHandleIsSuccess(
                 1, c.block(0), c.block(1));
         }},
        {"requestWxPayInfomationWithPaySn_withPayType_BlockHandelSuccess_BlockHandelFailure", 2,
         [](Call& c) {
             c.m().requestWxPayInfomationWithPaySn_withPayType_BlockHandelSuccess_BlockHandelFailure(
                 T("1"), T("1"), c.block(0), c.block(1), chatrequests::PaymentKind::recharge);
         }},
        {"validateWxPayResultWithBlockHandelSuccess_failure", 2,
         [](Call& c) {
             // With an order to check, so that the check is sent.
             platform::UserDefaults::standard().setObject_forKey(std::string("CZ201605120001"), "paySN");
             // The order number was written to the standard defaults, which are shared by the
             // process and not tied to this Call. Rows further down can therefore still find it
             // there unless something has removed it in the meantime.
             c.m().validateWxPayResultWithBlockHandelSuccess_failure(c.block(0), c.block(1));
         }},
        {"requestCancelWxPayOrderWithBlockHandelSuccess_failure", 2,
         [](Call& c) {
             c.m().requestCancelWxPayOrderWithBlockHandelSuccess_failure(c.block(0), c.block(1));
         }},
        {"validateWxPayResultWithPaySN_BlockHandelSuccess_failure", 3,
         [](Call& c) {
             // For a missing reply the decision table expects the middle block, index 1, to be
             // called once. The first and the third must then stay at 0, so the failure block is
             // not simply the last one here.
             c.m().validateWxPayResultWithPaySN_BlockHandelSuccess_failure("CZ201605120001", c.block(0),
                                                                           c.block(1), c.block(2));
         }},
        {"requestCancelWxPayOrderWithPaySN_BlockHandelSuccess_failure", 2,
         [](Call& c) {
             c.m().requestCancelWxPayOrderWithPaySN_BlockHandelSuccess_failure("CZ201605120001", c.block(0),
                                                                               c.block(1));
         }},
        {"requestChangePayWithPaySN_withPayPwd_BlockHandelSuccess", 1,
         [](Call& c) {
             c.m().requestChangePayWithPaySN_withPayPwd_BlockHandelSuccess(T("1"), "1", c.block(0));
         }},
        {"requestCashinWithMoney_withPayPwd_BlockHandelSuccess_BlockHandleErrorMessage", 2,
         [](Call& c) {
             c.m().requestCashinWithMoney_withPayPwd_BlockHandelSuccess_BlockHandleErrorMessage(
                 1, "1", c.block(0), c.block(1));
         }},
        {"requestRecivePacketWithPageSize_PageIndex_BlockHandleModelLIst_BlockHandelSuccess", 3,
         [](Call& c) {
             // Here the failure block is the third, index 2, in contrast to the payment check
             // above. The two packet and order lists that follow use the same order, and their
             // decisions name index 2 too.
             c.m().requestRecivePacketWithPageSize_PageIndex_BlockHandleModelLIst_BlockHandelSuccess(
                 T("1"), T("1"), c.block(0), c.block(1), c.block(2));
         }},
        {"requestPayPacketWithPageSize_PageIndex_BlockHandleModelLIst_BlockHandelSuccess", 3,
         [](Call& c) {
             c.m().requestPayPacketWithPageSize_PageIndex_BlockHandleModelLIst_BlockHandelSuccess(
                 T("1"), T("1"), c.block(0), c.block(1), c.block(2));
         }},
        {"requestOrderOutListWithType_WithPsize_WithPidx_BlockHandleModelLIst_BlockHandelSuccess", 3,
         [](Call& c) {
             c.m().requestOrderOutListWithType_WithPsize_WithPidx_BlockHandleModelLIst_BlockHandelSuccess(
                 T("1"), T("1"), T("1"), c.block(0), c.block(1), c.block(2));
         }},
        {"requestShareWithTitle_withDescription_withThumbImage_withUrl_withTag", 0,
         [](Call& c) {
             // No block is handed over, so nothing can be counted. The row still matters: the
             // operation runs, must leave no unsaved change, and satisfies the test that demands a
             // row for each operation of the service.
             c.m().requestShareWithTitle_withDescription_withThumbImage_withUrl_withTag(T("1"), T("1"),
                                                                                        T("1"), T("1"), 1);
         }},
        {"requestConCernCropArticleListWithCropID_Index_BlockHandleArticleList_BlockHandelSuccess", 2,
         [](Call& c) {
             c.m().requestConCernCropArticleListWithCropID_Index_BlockHandleArticleList_BlockHandelSuccess(
                 T("1"), T("1"), c.block(0), c.block(1));
         }},
        {"insertBringMoneyAricleListWithArr", 0,
         [](Call& c) { c.m().insertBringMoneyAricleListWithArr(c.json()); }},
        {"requestBringMoneyInfoBlockHandleBringMoneyInfo_BlockHandelSuccess", 2,
         [](Call& c) {
             c.m().requestBringMoneyInfoBlockHandleBringMoneyInfo_BlockHandelSuccess(c.block(0), c.block(1));
         }},
        {"requestToBecomeBossBlockHandelSuccess", 2,
         [](Call& c) { c.m().requestToBecomeBossBlockHandelSuccess(c.block(0), c.block(1)); }},
        {"requestStatuesForBecomeBossBlockHandleBecomeBossInfo_BlockHandelSuccess", 2,
         [](Call& c) {
             c.m().requestStatuesForBecomeBossBlockHandleBecomeBossInfo_BlockHandelSuccess(c.block(0),
                                                                                           c.block(1));
         }},
    };
    return table;
}

// What an operation does when no reply comes (HTTP 500 or a closed connection), decided by whether
// a screen waits for it: one that shows a waiting indicator or disables a control gets an answer
// (NO, or its failure block), so that it never waits forever; where nothing waits the operation
// stays silent, as the app's own does, because a NO would tell those screens something false.
enum class OnNoReply {
    answers,  // exactly `block` is called, once, and a flag block gets NO
    silent,   // no block is called
};

// Ties an operation, by name, to the exact outcome it must have when no reply comes. It only adds
// to the general checks: an operation without a decision still has to complete at most once per
// block and may not report a failed request as a success.
struct NoReplyDecision {
    const char* operation;
    OnNoReply onNoReply;
    // The index of the block that must answer. Rows with a single block leave it out and get 0. A
    // silent row does not use it in the reply test, but the table test still requires it to be
    // below the operation's number of blocks, so a decision can only be made for an operation that
    // takes at least one block.
    size_t block = 0;
};

// Returned by reference to one static table, so pointers to its rows stay valid for the whole run.
// The local using-declaration lets the rows say answers and silent without the enum's name.
const std::vector<NoReplyDecision>& noReplyDecisions() {
    using enum OnNoReply;
    // Not every operation that sends a request appears here, and no test demands it. When a screen
    // starts or stops waiting for an operation, its row has to change together with the service
    // code, because the reply test checks the exact counts: exactly one call of the named block
    // and none of the others, or none at all.
    static const std::vector<NoReplyDecision> table = {
        // Registration and reset screens: the code button, "下一步" and "确认重设" stay usable and
        // nothing shows while the request runs.
        {"requestWithTelCodeWithTel_type_BlockHandleIsSuccess", silent},
        {"checkVerificationCodeWithPhoneNumber_Type_verificationCode_BlockHandleIsSuccess", silent},
        {"resetUserPassWordWithPhoneNumber_passWord_verificationCode_passWordTo_BlockHandleIsSuccess",
         silent},
        // The last registration screen shows "正在注册" until the registration answers.
        {"requestBeforLoginWithTel_Password_PasswordSecound_TelCode_ident_uname_BlockHandleIsSuccess",
         answers},
        // The login screen shows no waiting indicator.
        {"requestWithTel_PassWord_BlockHandleIsSuccess", silent},
        // Nobody waits for the profile (registration leaves without it, launch ignores it) or for
        // the rights; the key check runs on coming to the foreground, and its NO signs the user out.
        {"requestSelfInfoBlockHandleIsSuccess", silent},
        {"requestManagerInfoWithCropID_BlockHandleIsSuccess", silent},
        {"requestUserKeyCanUseBlockHandleIsSuccess", silent},
        // A notice row and the web bridge open the question only when it comes; their NO says
        // "deleted", and a request without a reply goes to the failure block, which they say as a
        // failure. The question screen's deleted check runs beside its lists; its NO deletes the
        // question and leaves.
        {"requestQuestInfoWithQuestionID_BlockHandleIsSuccess", answers, 1},
        {"requestQusestionIsDeleteWithQuestionID_BlockHandleIsSuccess", silent},
        // Follow, want-to-know, vote, delete and collect buttons stay usable; a failure shows nothing.
        {"postConcernSomeBodyDoConcern_WithPersonID_BlockHandleIsSuccess", silent},
        {"postWantToKnowInfoWithQuestionID_DoCovre_CropID_BlockHandleIsSuccess", silent},
        {"postDeleteSelfReplyWithQuestionID_ReplyID_BlockHandleIsSuccess", silent},
        {"postDeleteSelfQuestionWithQuestionID_BlockHandleIsSuccess", silent},
        {"postZanOrCaiWithPersonID_AnswerID_Flag_BlockHandleIsSuccess", silent},
        {"postToShouCangArticleWithQuestionID_AnswerID_BlockHandleIsSuccess", silent},
        // The question screen's pull-to-refresh header and load-more footer show "正在加载" until
        // the answer list answers.
        {"requestAnswersListWithIndex_BlockHandleMassges_BlockHandleIsSuccess", answers, 1},
        // Only the background question post sends a question form, and it answers for itself.
        {"postQuestionWithQuserionDic_BlockHandleWithMessageDic_BlockHandleIsSuccess", silent},
        // The invitation screen shows "正在加载" until an expert list answers; its invite button
        // stays enabled.
        {"requestInvitExpertListBlockHandleWithExpertListArr_BlockHandleIsSuccess", answers, 1},
        {"requestMyConcernExpertListBlockHandleWithExpertListArr_BlockHandleIsSuccess", answers, 1},
        {"postInviteToExpert_BlockHandleIsSuccess", silent},
        // The registration screen keeps "正在注册" up for the head picture: the failure block.
        {"uploadUserImageWithUrl_BlockHandelSuccess", answers, 1},
        // Article rows and the article screen: collect, like and delete stay usable (the delete
        // shows a passing toast only); the read count and the comments are not waited for.
        {"postToCollectArticleWithCollectOrCancle_ArticleTitle_ArticleID_BlockHandleIsSuccess", silent},
        {"postReadArticleWithArticleId_BlockHandleIsSuccess", silent},
        {"requestArticleAnswerListWithLastPersonID_ArticleID_BlockHandleMassges_BlockHandleIsSuccess",
         silent},
        {"postToZanArticleWithUserID_ArticleID_BlockHandleIsSuccess", silent},
        {"postToZanArticleAnswerWithUserID_AnswerID_BlockHandleIsSuccess", silent},
        {"postDeleteSelfArticleWithArticleID_BlockHandleIsSuccess", silent},
        // 编辑 of one's own article says a read that did not come: the failure block.
        {"requestOwnArticleForChange", answers, 1},
        // The circle header and the circle chooser's three lists keep what they show.
        {"requestCropInfoWithCropID_BlockHandleWithMessageDic_BlockHandleIsSuccess", silent},
        {"requestCommonGroupListWithKey_BlockHandelSuccess", silent},
        {"requestGroupListWithCropId_BlockHandelSuccess", silent},
        {"requestGroupTitleWithKey_BlockHandelSuccess", silent},
        // Unread counts refresh in the background; a chat opens without waiting to be marked read.
        {"requestUnreadMessagesBlockHandleModelLIst_BlockHandelSuccess", silent},
        {"postSetUnreadMessagesToReadWithMessageType_DeleChatMessageWithPersonID_BlockHandelSuccess", silent},
        // The wallet history says a page that did not come, and the earning header an application
        // without a reply: both through the failure block.
        {"requestRecivePacketWithPageSize_PageIndex_BlockHandleModelLIst_BlockHandelSuccess", answers, 2},
        {"requestPayPacketWithPageSize_PageIndex_BlockHandleModelLIst_BlockHandelSuccess", answers, 2},
        {"requestOrderOutListWithType_WithPsize_WithPidx_BlockHandleModelLIst_BlockHandelSuccess", answers,
         2},
        {"requestToBecomeBossBlockHandelSuccess", answers, 1},
        // The payment check hands a missing reply to its failure block (nothing waits for it).
        {"validateWxPayResultWithBlockHandelSuccess_failure", answers, 1},
        // The application delegate says a payment it could not confirm: the failure block.
        {"validateWxPayResultWithPaySN_BlockHandelSuccess_failure", answers, 1},
        // The cancel of an unpaid order hands a missing or unreadable reply to its failure block
        // (nothing waits for it); never a flag.
        {"requestCancelWxPayOrderWithPaySN_BlockHandelSuccess_failure", answers, 1},
    };
    return table;
}

// Looks for the decision of an operation and gives nullptr when there is none, which callers must
// check. The name is a std::string, so the comparison is by content and not by address. The first
// match would win, and a separate test keeps the names unique.
const NoReplyDecision* noReplyDecisionOf(const std::string& operation) {
    for (const auto& decision : noReplyDecisions())
        if (operation == decision.operation) return &decision;
    return nullptr;
}

// Joins the fixture that provides the server, the manager, the store and the sign-in with a
// HostileReply as parameter, so that each reply becomes a test case with a fresh fixture object.
class HostileReplyTest : public OperationsTest, public testing::WithParamInterface<HostileReply> {
  protected:
    // Runs the loop until every request sent has been handled, and what that queued has run.
    void settle() { settleRequests(); }
};

}  // namespace

// Each reply gives one test case, and that case runs the whole operation table. For each operation
// it signs in, starts the operation with counting blocks, runs the loop until nothing is pending,
// and only then reads the counters, the store and the last flag. The general rules come first;
// after them, for a reply marked noReply, the exact rule from the decision table applies if the
// operation has one.
TEST_P(HostileReplyTest, EveryRequestManagerOperationCompletesAtMostOnceAndLeavesNothingHalfWritten) {
    const HostileReply& hostile = GetParam();
    // Stays in force for the whole loop, so an operation that sends a second request after the
    // first gets the same reply again.
    server().setEveryReply(hostile.reply);
    // Made from the body text alone, without regard to the status or a closed connection. It stays
    // empty when the text cannot be parsed, and the Call then hands out a JSON null or no value.
    const std::optional<Json> parsed = platform::parseJson(hostile.reply.body);
    for (const auto& op : operations()) {
        // All operations share one test case, so without this a failed check would not tell which
        // of them it was about.
        SCOPED_TRACE(op.name);
        // Done again for each operation, because an earlier one may have ended the sign-in: the
        // key check, for example, signs the user out on a NO. Without it the operations after that
        // one would run signed out, and their results would depend on their place in the table.
        signIn();
        // A new Call per operation starts with all counters at 0 and no flag, so nothing carries
        // over from the previous one.
        Call call;
        call.manager = &manager();
        call.parsed = parsed;
        // The server's count keeps growing during the test, so only the difference tells whether
        // this operation sent something: 12 before and 12 after means no request, 13 or more means
        // at least one. It is read after the sign-in, so that a request made there would not be
        // taken for the operation's own.
        const size_t sentBefore = server().requestCount();
        op.run(call);
        // The blocks may be called from the loop well after run() has returned. Reading the
        // counters before this would find zeros and pass the at-most-once check without having
        // tested anything. It also lets pending blocks finish while the Call they point to still
        // exists.
        settle();
        const bool sent = server().requestCount() > sentBefore;
        // Silence is allowed at this point, so 0 and 1 both pass and a second call fails. Whether
        // 0 is right for an operation is decided further down, and only for those with a decision.
        for (size_t i = 0; i < op.blocks; ++i) EXPECT_LE(call.counts[i], 1) << "block " << i;
        // After an operation the store must have been saved or put back. A change left open would
        // be written by whichever operation saves next, mixing half of one reply with the work of
        // another.
        EXPECT_FALSE(context().hasChanges()) << "unsaved changes left in the store";
        // A request that failed is never reported as a success (work without a request may succeed).
        if (hostile.noReply && sent) {
            // An operation that only works on the local store can rightly answer YES under these
            // rows, which is why the surrounding condition also asks whether a request went out. A
            // block that carries no flag leaves the value empty, which differs from true and
            // passes.
            EXPECT_NE(call.lastFlag, std::optional<bool>(true));
        }
        // The pointer must be tested first: most rows of the reply list can meet an operation that
        // has no decision, and then the lookup gives nullptr. Replies that did arrive are left to
        // the general rules, however strange they are.
        if (const NoReplyDecision* decision = noReplyDecisionOf(op.name); decision && hostile.noReply) {
            // An assertion and not an expectation, because the counts below mean nothing if no
            // request was sent. Failing here ends the test case for this reply, so the remaining
            // operations are not run. The usual cause would be a row whose preparation no longer
            // leads to a request.
            ASSERT_TRUE(sent) << "the decision is about a request";
            // Here the count must be exact. For requestToBecomeBossBlockHandelSuccess, which
            // answers through block 1, the expected counts are 0 and 1; for a silent operation
            // they are 0 for each block. This catches both a screen left waiting and a call of the
            // wrong block.
            for (size_t i = 0; i < op.blocks; ++i) {
                const bool called = decision->onNoReply == OnNoReply::answers && i == decision->block;
                EXPECT_EQ(call.counts[i], called ? 1 : 0) << "block " << i;
            }
            // The answering block need not carry a flag. A failure block called without arguments,
            // or with a message, leaves lastFlag empty and is accepted; what must not happen is an
            // answer that says YES.
            if (decision->onNoReply == OnNoReply::answers) {
                EXPECT_NE(call.lastFlag, std::optional<bool>(true));
            }
        }
    }
}

// The decisions and the operations are tied together by text alone. A misspelled name would make
// the lookup find nothing, and the reply test would then skip the exact check without a word, so
// this test makes each decision prove that it has a row to apply to.
TEST(HostileReplyDecisions, EachNamesAnOperationOfTheTableOnceAndOneOfItsBlocks) {
    std::vector<std::string> seen;
    for (const auto& decision : noReplyDecisions()) {
        SCOPED_TRACE(decision.operation);
        // Counted before the name is added, so a row is compared with the earlier ones only and a
        // duplicate is reported at its second place. The lookup would use the first of the two and
        // ignore the other.
        EXPECT_EQ(std::count(seen.begin(), seen.end(), decision.operation), 0);
        seen.emplace_back(decision.operation);
        const auto& ops = operations();
        // One side is turned into a std::string because both names are plain character pointers,
        // and comparing those would compare addresses instead of letters.
        auto op = std::find_if(ops.begin(), ops.end(),
                               [&](const Operation& o) { return std::string(o.name) == decision.operation; });
        // Has to stop the test when nothing was found, since the next line reads through the
        // iterator and the end of the vector holds no operation.
        ASSERT_NE(op, ops.end());
        // Indexes start at 0, so an operation with 2 blocks allows 0 and 1. A 2 would name a
        // counter the reply test does not look at, and the expected call could not be seen.
        EXPECT_LT(decision.block, op->blocks);
    }
}

// The operations RequestManager defines, found where each begins: the first line of an operation
// repeats its own call through YZT_CONTINUE_ON_MAIN_THREAD (service/main_thread_entry.h).
std::vector<std::string> operationsDefinedInService() {
    // The captured group is the identifier between the macro's opening bracket and the next one:
    // YZT_CONTINUE_ON_MAIN_THREAD(actConfirmed(act, block)) gives actConfirmed. \s also matches
    // line breaks, so a long call wrapped after the bracket is found too. A name qualified with ::
    // would not match. The search works on plain text, so such a call inside a comment counts as
    // well.
    static const std::regex entry(R"(YZT_CONTINUE_ON_MAIN_THREAD\(\s*([A-Za-z_][A-Za-z0-9_]*)\s*\()");
    std::vector<std::string> names;
    // Reads the sources while the test runs, so the source folder given by the build must be
    // reachable on the machine that runs it; a missing folder raises an exception. Only files
    // directly in "service" are visited, so operations moved to a subfolder would no longer be
    // found here.
    for (const auto& file :
         std::filesystem::directory_iterator(std::filesystem::path(YZT_SOURCE_DIR) / "service")) {
        // Skipping headers also keeps the definition of the macro itself out of the search, since
        // that is in a header.
        if (file.path().extension() != ".cpp") continue;
        std::ifstream in(file.path());
        // The whole file goes into one string so that a match can extend over several lines. The
        // extra parentheses around the first iterator keep the line from being read as a function
        // declaration. A file that cannot be opened gives an empty text and therefore no names.
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A default-made iterator marks the end. The matches refer to positions in `text`, so the
        // string has to live as long as the loop; each name is copied out of it.
        for (std::sregex_iterator it(text.begin(), text.end(), entry), end; it != end; ++it)
            names.push_back((*it)[1].str());
    }
    // Sorting comes first for two reasons: unique() removes only neighbouring duplicates, and the
    // table test runs a binary search on the result. Duplicates arise when overloads share a name.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

// Compares the table with the sources in both directions. A new operation without a row fails in
// the first loop, and a row whose operation was renamed, removed or no longer begins with the
// macro fails in the second.
TEST(HostileReplyTable, HasARowForEveryOperationTheServiceDefines) {
    const auto defined = operationsDefinedInService();
    // With no names found, the first loop would pass without checking anything and the second
    // would complain about each row. Stopping here reports the real cause once, together with the
    // folder that was searched.
    ASSERT_FALSE(defined.empty()) << "no operation found under " << YZT_SOURCE_DIR << "/service";
    std::vector<std::string> listed;
    for (const auto& op : operations()) listed.emplace_back(op.name);
    // The listed names keep the table's order, so they are searched one by one; only the names
    // from the sources are sorted.
    for (const auto& name : defined)
        EXPECT_NE(std::find(listed.begin(), listed.end(), name), listed.end())
            << name << " has no row in operations(): add one so that hostile replies reach it";
    for (const auto& name : listed)
        EXPECT_TRUE(std::binary_search(defined.begin(), defined.end(), name))
            << name
            << " is in operations() but no service operation of that name begins with "
               "YZT_CONTINUE_ON_MAIN_THREAD";
}

// Drives the requests that bypass RequestManager: a GET and a POST through HttpService, then six
// model loads through DataService. All of them run at the same time against the same reply. In
// contrast to the operations above, silence is not allowed here: each request must complete,
// whatever the reply is.
TEST_P(HostileReplyTest, TheSecondRequestPathCompletesExactlyOnce) {
    server().setEveryReply(GetParam().reply);
    int completions = 0;
    // Takes any number of arguments of any type, so the same lambda fits the success, failure and
    // response blocks alike. It captures the counter by reference and does not record which block
    // was called.
    auto once = [&](const auto&...) { ++completions; };
    const std::string path = url("/api/pub/crop.ashx");
    // The same lambda stands in both places. A request that called its success block and then its
    // failure block would add 2 to the total instead of 1, which the final count shows.
    HttpService::getRequest_params_success_failure(ReplyOwner::signIn, path, {{"action", "list"}}, once,
                                                   once);
    HttpService::postRequest_params_success_failure(ReplyOwner::signIn, path, {{"action", "list"}}, once,
                                                    once);
    // The argument only carries a type: element_type takes the model class out of an empty
    // shared_ptr, and the pointer is not read. This allows one helper to start a load for each
    // model without repeating the whole call.
    auto load = [&](auto model) {
        using Model = typename decltype(model)::element_type;
        DataService::getWithUrl_param_modelClass_responseBlock<Model>(ReplyOwner::signIn, path,
                                                                      {{"action", "list"}}, once);
    };
    // DataService itself is loaded as a model first, then five further model types. These six
    // loads and the two requests above give the 8 completions awaited below, so adding or removing
    // a line here means changing both numbers.
    load(std::shared_ptr<DataService>());
    load(std::shared_ptr<MainCropList>());
    load(std::shared_ptr<CropListModel>());
    load(std::shared_ptr<CropClassifyListModel>());
    load(std::shared_ptr<CropDetailModel>());
    load(std::shared_ptr<PesticideScienceModel>());
    // Waits for at least 8, not exactly 8: with an equality test, a surplus completion could step
    // over the number, and the wait would run into its limit and hide what happened. If some
    // request does not complete, the test ends here.
    ASSERT_TRUE(runUntil([&] { return completions >= 8; }, 30));
    // Gives a surplus completion time to arrive. Without it the count could be read as soon as the
    // eighth came in, and a block called a second time a moment later would go unnoticed.
    settle();
    // Online each request completes once: the success or the failure block, never both.
    EXPECT_EQ(completions, 8);
}

// Creates both parameterised tests once for each reply. The last argument puts the reply's name in
// place of a number, as in
// Replies/HostileReplyTest.TheSecondRequestPathCompletesExactlyOnce/EmptyBody, so one reply can be
// picked with a test filter and keeps its name when rows are added or reordered.
INSTANTIATE_TEST_SUITE_P(Replies, HostileReplyTest, testing::ValuesIn(hostileReplies()),
                         [](const testing::TestParamInfo<HostileReply>& info) { return info.param.name; });
