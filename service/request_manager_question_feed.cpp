// The question feed kept in the store: pages of questions, the user's own question while it is
// being sent, one question opened by id, the check that an open question still exists, the
// recommended-expert row, and following a question's author.

#include <tuple>

#include "platform/foundation/text.h"
#include "platform/store/managed_object_context.h"
#include "service/feed_ad_rows.h"
#include "service/item_rows.h"
#include "service/list_page_replace.h"
#include "service/main_thread_entry.h"
#include "service/pending_save.h"
#include "service/question_post_marks.h"
#include "service/reply_blocks.h"
#include "service/request_manager.h"
#include "service/request_manager_question_posting.h"
#include "service/row_text.h"
#include "service/shown_value.h"
#include "service/some_essential_words.h"
#include "service/store_entities.h"
#include "service/store_reads.h"
#include "service/stored_text.h"
#include "service/user.h"

using platform::Json;
using replyblocks::CodeTest;
using replyblocks::yesIf;

namespace {

constexpr size_t kEmptyPageLength = 7;  // a `datas` whose text is shorter holds no page

std::string kindForPhotoCount(size_t count) {
    switch (count) {
        case 0:
            return "text";
        case 1:
            return "image";
        case 2:
            return "image2";
        default:
            return "image3";
    }
}

// An element of the feed that carries an advertisement instead of a question.
const Json* advertisementOf(const Json& element) {
    const Json* ad = platform::member(element, "ad");
    return ad && ad->is_object() && !ad->empty() ? ad : nullptr;
}

bool isNumberZero(const Json* value) {
    return value && value->is_number() && value->get<double>() == 0;
}

// How a row is written: from a page of the feed, or from a question loaded alone.
enum class Source { feed, single };

void fillQuestionRow(ListModel& row, const Json& question, Source source) {
    const Json* user = platform::member(question, "user");
    auto userText = [&](std::string_view key) { return storedText(platform::member(user, key)); };

    // The name goes from the reply into the row in one copy, however long.
    std::string number;
    const std::string_view name = shown::stringOrNumberView(platform::member(user, "NickName"), number);
    const bool anonymous = name.empty() || (source == Source::feed && userText("ID") == "0");
    row.setName1(anonymous ? std::string_view(kDefaultNickName) : name);
    row.setIcon1(pictureAddress(platform::member(user, "HeadImage")));
    row.setCropID(storedText(question, "CropID"));
    row.setPersonID1(userText("ID"));
    if (source == Source::feed)
        row.setAdress1(shortAddressOrDefault(addressPart(platform::member(question, "Province")),
                                             addressPart(platform::member(question, "City"))));
    else
        row.setAdress1(shortAddressOrDefault(addressPart(platform::member(user, "Province")),
                                             addressPart(platform::member(user, "City")), false, 1));
    row.setReplayCount1(storedText(question, "ReplyCount"));
    // A feed row drops the text's spaces.
    const Json* contents = platform::member(question, "contents");
    if (source == Source::feed && contents && contents->is_string() &&
        contents->get_ref<const std::string&>().find(' ') != std::string::npos) {
        std::string text = contents->get<std::string>();
        std::erase(text, ' ');
        row.setText1(std::move(text));
    } else {
        setStoredTextField(row, ListModel::Key::text1, contents);
    }
    // Flags are kept as "1"/"0" whatever form they came in, so the row's test of "1" reads them alike
    // ("-1", the user's own, is kept as sent).
    row.setIsAnswer(storedFlagText(question, "isanswer"));
    row.setIsConcemed(storedFlagText(platform::member(user, "IsConcemed")));
    row.setContenKey1(storedFlagText(question, "UpperFlag"));
    row.setBestReplay1(storedFlagText(platform::member(user, "IsRecommended")));
    row.setAttribute1(storedFlagText(platform::member(user, "ForbiddenFlag")));
    const Json* confirm = platform::member(question, "confirm");
    if (!platform::storedTextIsShorterThan(confirm, 7)) {
        row.setConfirm1(storedTextField(platform::member(confirm, "Name")));
        row.setOtherKey2(storedText(platform::member(confirm, "DiseaseID")) + "&" +
                         storedText(platform::member(confirm, "flag")));
        row.setOtherKey3(storedTextField(platform::member(confirm, "contents")));
    }
    row.setTimeText1(storedText(question, "CreateTime"));
    row.setIdentities1(userText("identities"));
    row.setIdentitiesName(storedTextField(platform::member(user, "identitiesName")));
    row.setQuestionID(storedText(question, "ID"));

    const std::vector<std::string> photos =
        pictureAddresses(platform::member(question, "photo"), "PhotoPath");
    row.setPhotoStr1(pictureField(photos));
    if (source == Source::feed)
        row.setType1(kindForPhotoCount(photos.size()));
    else
        row.setType1(photos.empty() ? "text" : "image");
}

// Adds the rows of a page of the feed, its advertisements among them, without saving: each question
// once (StoredItemRows::take), one the list holds already written into its stored row.
void addQuestionRows(platform::ManagedObjectContext& context, const Json& questions) {
    StoredItemRows shown(context, ListModel::kEntityName, ListModel::Key::questionID);
    for (const Json& element : platform::objectEntries(questions)) {
        if (const Json* ad = advertisementOf(element)) {
            feedads::addQuestionListRow(context, *ad);
            continue;
        }
        const std::string id = storedText(element, "ID");
        std::shared_ptr<ListModel> row;
        switch (shown.take(id)) {
            case ItemsOnce::Step::skip:
                continue;
            case ItemsOnce::Step::renew:
                row = std::dynamic_pointer_cast<ListModel>(shown.rowOf(id));
                break;
            case ItemsOnce::Step::add:
                break;
        }
        if (!row) {
            row = context.insertNewObject<ListModel>();
            shown.add(id, row);
        }
        fillQuestionRow(*row, element, Source::feed);
    }
}

}  // namespace

void RequestManager::requestListWithPageIndex_WithCropID_URLBlockHanleMessages_BlockHandleIsSuccess(
    int64_t pageIndex, const Text& cropIDArg, BlockHandleDic messages, BlockHandleLoadEnd block) {
    YZT_CONTINUE_ON_MAIN_THREAD(
        requestListWithPageIndex_WithCropID_URLBlockHanleMessages_BlockHandleIsSuccess(pageIndex, cropIDArg,
                                                                                       messages, block));
    const std::string cropID = cropIDArg.value_or("");
    if (!theTopNewQuestionTime()) setTheTopNewQuestionTime("0");
    // A first page (of any circle: it replaces every row) begins a new load of the feed from the top;
    // a later page adds to the load current now, after the cursor of the rows stored.
    const ListLoads::Load load = questionListLoads_.ask(pageIndex, cropID);

    platform::Parameters params = {
        {"action", "listios"}, {"pagsize", "20"}, {"pagindex", std::to_string(pageIndex)}};
    addKey(params);
    params.emplace_back("Crop", cropID);
    params.emplace_back("status", cropID.empty() ? "1" : "0");
    params.emplace_back("lastid", load.cursor);
    if (uid()) params.emplace_back("lasttime", *theTopNewQuestionTime());

    const bool firstPage = load.page == 1;
    auto [onReply, onFailure] = forLoad(
        questionListLoads_, load,
        [this, firstPage, cropID](const ServiceReply& reply, const std::function<void(PageStored)>& done) {
            const Json* datas = reply.datas();
            // Missing, null, an empty list, or anything that is no list: an empty page.
            if (!datas || platform::storedTextIsShorterThan(datas, kEmptyPageLength) || !datas->is_array() ||
                datas->empty())
                return done(true);
            const Json& page = *datas;
            // A trailing advertisement has the id 0: the cursor is the question before it.
            const Json& last = page.back();
            std::optional<std::string> cursor;
            if (!isNumberZero(platform::member(last, "ID")))
                cursor = storedText(last, "ID");
            else if (page.size() >= 2)
                cursor = storedText(page[page.size() - 2], "ID");

            if (!firstPage) {
                insertQuestionModelWithArr(page);
                return done({true, cursor});
            }
            // Page 1 replaces every ListModel row, of every kind and circle. A page that could not
            // replace them is no loaded page.
            if (!context() || !replaceListRows(*context(), StoreReads::questionList(),
                                               [&] { addQuestionRows(*context(), page); }))
                return done(false);
            if (cropID.empty()) {
                for (const Json& element : platform::objectEntries(page)) {
                    if (advertisementOf(element)) continue;
                    setExpertQuestionTime(storedText(element, "CreateTime"));
                    setExpertQuestionContentKey(storedText(element, "UpperFlag"));
                    break;
                }
                getTheTopQuestionTme(page);
            }
            done({true, cursor.value_or("0")});
        },
        block);
    GET(ReplyOwner::everyone, apiURL("ashx/bbs_Card.ashx/"), params, std::move(onReply),
        std::move(onFailure));
}

void RequestManager::getTheTopQuestionTme(const Json& questions) {
    YZT_CONTINUE_ON_MAIN_THREAD(getTheTopQuestionTme(questions));
    for (const Json& question : platform::objectEntries(questions)) {
        if (advertisementOf(question)) continue;
        if (storedText(question, "UpperFlag") != "1") {
            setTheTopNewQuestionTime(storedText(question, "CreateTime"));
            return;
        }
    }
}

void RequestManager::insertQuestionModelWithArr(const Json& questions) {
    YZT_CONTINUE_ON_MAIN_THREAD(insertQuestionModelWithArr(questions));
    if (!context()) return;
    // A later page: a question the list shows already stands once, with the page's values.
    addQuestionRows(*context(), questions);
    // The page's rows go to the store in one save.
    saveOrKeepPending(*context());
}

void RequestManager::insertOneListModelBlockHandleIsSuccess(BlockHandleIsSuccess block) {
    YZT_CONTINUE_ON_MAIN_THREAD(insertOneListModelBlockHandleIsSuccess(block));
    // No writer, no post: nothing of it is stored or sent without a key.
    if (!mayHandOverPost()) {
        if (block) block(false);
        return;
    }
    if (!context()) return;
    const User& me = *user();
    auto row = context()->insertNewObject<ListModel>();
    // A sign-in whose profile has not come has no name yet: its row shows the default one.
    row->setName1(nickNameOrDefault(me.name().value_or("")));
    row->setIcon1(me.icon());
    row->setAdress1(me.adress());
    row->setIdentities1(me.identities());
    row->setPersonID1(me.userID());
    row->setContenKey1("1");
    // The server's form of a time: "T" between date and time.
    const std::string time = platform::utf16ReplaceAt(me.postQuestionTime(), 10, "T");
    row->setTimeText1(time);
    setExpertQuestionTime(time);
    // What the screen showed at "发送" belongs to this post from here on: the compose state empties,
    // so a compose screen opened meanwhile starts empty and nothing it does reaches this post.
    QuestionDraft draft{signedInAccount(), words()->questinText().value_or(""), words()->imagesArr(),
                        cropID()};
    row->setText1(words()->questinText());
    row->setIsAnswer("-1");
    row->setIsConcemed("-1");
    row->setOtherKey1(kQuestionSendingMark);
    row->setReplayCount1("0");
    row->setPhotoStr1("");
    row->setIdentitiesName("");
    row->setCropID(cropID());
    row->setType1(kindForPhotoCount(draft.pictures.size()));
    // A save the disk has no room for, or that waits for another holder's lock, is put off and counts
    // as made: the post goes. One that failed is not kept: the row goes (another tap would otherwise
    // leave another unsaved row) and the screen keeps the question and says why.
    if (!context()->save()) {
        context()->deleteObject(row);
        if (block) block(false);
        return;
    }
    QuestionPosting::handOver(*this, row, std::move(draft));
    words()->setQuestinText(std::nullopt);
    words()->imagesArr().clear();
    words()->setIsChooseImage(false);
    if (block) block(true);
}

void RequestManager::requestQuestInfoWithQuestionID_BlockHandleIsSuccess(const Text& questionID,
                                                                         BlockHandleIsSuccess block,
                                                                         BlockHandleFailure failed) {
    YZT_CONTINUE_ON_MAIN_THREAD(
        requestQuestInfoWithQuestionID_BlockHandleIsSuccess(questionID, block, failed));
    GET(
        ReplyOwner::everyone, apiURL("ashx/bbs_Card.ashx?action=show&ID=%@&key=%@", {questionID, uid()}), {},
        [this, questionID, block, failed](const ServiceReply& reply) {
            // NO says the question is gone: only a reply object with a `code` says so. Anything else
            // (a proxy's page, a cut-off body) says nothing about the question.
            if (!reply.member("code")) {
                if (failed) failed(RequestFailure::noReply());
                return;
            }
            // Another code says the question is gone. A "200" without the question's record (`datas`
            // absent, null, a text, an empty list, a first entry that is no object), or with the
            // record of another question (recordOfItemAsked), read nothing: a failed read, said as
            // one, never "deleted", and nothing of it is stored or opened.
            if (!reply.codeIsText200()) {
                if (block) block(false);
                return;
            }
            const Json* question =
                recordOfItemAsked(firstListRecordOf(reply.object()), questionID.value_or(""));
            if (!question) {
                if (failed) failed(RequestFailure::noReply());
                return;
            }
            if (!context()) {
                if (block) block(false);
                return;
            }
            // The question may already be cached (from the feed, or opened before): that row is
            // updated rather than a second one added.
            platform::FetchRequest request(ListModel::kEntityName);
            request.predicate =
                platform::Predicate::where(ListModel::Key::questionID, storedText(*question, "ID"));
            request.sortDescriptors = {{ListModel::Key::timeText1, true}};
            std::shared_ptr<ListModel> row;
            if (auto rows = context()->executeFetchRequest(request)) {
                for (const auto& stored : platform::objectsAs<ListModel>(*rows)) {
                    const auto kind = stored->type1();
                    if (kind != "VKAD" && kind != "VKAD2") row = stored;
                }
            }
            if (!row) row = context()->insertNewObject<ListModel>();
            fillQuestionRow(*row, *question, Source::single);
            if (!context()->save()) return;
            setModel(row);
            if (block) block(true);
        },
        replyblocks::noReplyTo(failed));
}

void RequestManager::requestQusestionIsDeleteWithQuestionID_BlockHandleIsSuccess(const Text& questionID,
                                                                                 BlockHandleIsSuccess block) {
    YZT_CONTINUE_ON_MAIN_THREAD(
        requestQusestionIsDeleteWithQuestionID_BlockHandleIsSuccess(questionID, block));
    if (!theTopNewQuestionTime()) setTheTopNewQuestionTime("0");
    POST(ReplyOwner::everyone,
         apiURL("ashx/bbs_Card.ashx?action=show&ID=%@&key=%@&lasttime=%@",
                {questionID, uid(), theTopNewQuestionTime()}),
         {}, [questionID, block](const ServiceReply& reply) {
             // NO means the question is gone: only a reply object with a `code` says so. Anything
             // else (a proxy's page, a cut-off body, the record of another question) says nothing
             // about the question.
             if (!reply.member("code")) return;
             const Json* question = platform::element(reply.datas(), 0);
             if (question && question->is_object() && !recordOfItemAsked(question, questionID.value_or("")))
                 return;
             if (block) block(reply.codeIsText200());
         });
}

void RequestManager::requestExpertBlockHandleIsSuccess(BlockHandleLoadEnd block) {
    YZT_CONTINUE_ON_MAIN_THREAD(requestExpertBlockHandleIsSuccess(block));
    platform::Parameters params = {{"action", "list"}};
    addKey(params);
    // The expert joins the load of the feed current now, as its own row.
    auto [onReply, onFailure] = forLoad(
        questionListLoads_, questionListLoads_.current(),
        [this](const ServiceReply& reply, const std::function<void(PageStored)>& done) {
            // A reply of another shape than {code, datas, message} carries no expert.
            const Json* object = reply.object();
            if (!object || object->size() != 3 || !context()) return done(true);
            // One without the expert's record (`datas` null, a text, a list) read nothing: a failed
            // read, and the stored expert stays.
            const Json* expert = recordOf(object);
            if (!expert) return done(false);
            auto text = [&](std::string_view key) { return storedText(platform::member(expert, key)); };
            // The list shows one recommended expert: this one takes the place of any stored before.
            deleteExpertRows(*context(), false);
            auto row = context()->insertNewObject<ListModel>();
            row->setType1("expert");
            std::string scratch;
            row->setName1(nickNameOrDefault(storedTextView(platform::member(expert, "NickName"), scratch)));
            row->setIcon1(pictureAddress(platform::member(expert, "HeadImage")));
            row->setPersonID1(text("ID"));
            row->setIdentities1(text("identities"));
            row->setText1(text("identitiesName"));
            row->setConfirm1(text("FenSi"));
            row->setReplayCount1(text("Scoresp"));
            row->setBestReplay1(text("zan"));
            row->setTimeText1(expertQuestionTime());
            row->setContenKey1(expertQuestionContentKey());
            if (!context()->save()) return;
            done(true);
        },
        block);
    GET(ReplyOwner::everyone, apiURL("ashx/bbs/bbs_RecommendedExpert.ashx"), params, std::move(onReply),
        std::move(onFailure));
}

void RequestManager::postConcernSomeBodyDoConcern_WithPersonID_BlockHandleIsSuccess(
    bool doConcern, const Text& personID, BlockHandleIsSuccess block) {
    YZT_CONTINUE_ON_MAIN_THREAD(
        postConcernSomeBodyDoConcern_WithPersonID_BlockHandleIsSuccess(doConcern, personID, block));
    const char* path = doConcern ? "ashx/sys/sys_concern.ashx?action=add&key=%@"
                                 : "ashx/sys/sys_concern.ashx?action=delete&key=%@";
    POST(ReplyOwner::doersMark, apiURL(path, {uid()}), {{"ConcemedUserID", personID.value_or("")}},
         yesIf(CodeTest::text, block));
}
