// Deletes and in-place updates of the cached rows. None talks to the server. Every operation
// reports what happened to its change: YES once it is saved, NO when the fetch or the save failed
// (a failed save leaves the change pending in the context for its next save).

#include <algorithm>

#include "platform/foundation/dispatch.h"
#include "platform/foundation/text.h"
#include "platform/store/managed_object_context.h"
#include "service/item_rows.h"
#include "service/main_thread_entry.h"
#include "service/pending_save.h"
#include "service/question_post_marks.h"
#include "service/request_manager.h"
#include "service/store_entities.h"
#include "service/user.h"

using platform::FetchRequest;
using platform::ManagedObject;
using platform::Predicate;

namespace {

using Objects = platform::ManagedObjectContext::Objects;
using RowFilter = std::function<bool(const ManagedObject&)>;

FetchRequest rowsOf(const char* entity, Predicate predicate = {}, const char* sortKey = nullptr) {
    FetchRequest request(entity);
    request.predicate = std::move(predicate);
    if (sortKey) request.sortDescriptors = {{sortKey, true}};
    return request;
}

// An article row that stands for the user's article while it is being uploaded.
bool isArticleBeingUploaded(const ManagedObject& row) {
    return row.valueForKey(ArticleModel::Key::frompersonID) == "1";
}

// Deletes the fetched rows (only those `only` accepts, when given), leaving the save to the caller.
// False when the fetch failed.
bool deleteFetched(platform::ManagedObjectContext& context, const FetchRequest& request,
                   const RowFilter& only = {}) {
    auto rows = context.executeFetchRequest(request);
    if (!rows) return false;
    for (const auto& row : *rows)
        if (!only || only(*row)) context.deleteObject(row);
    return true;
}

// Deletes the fetched rows (only those `only` accepts, when given) and saves once.
bool deleteRows(const RequestManager::Context& context, const FetchRequest& request,
                const RowFilter& only = {}) {
    if (!context || !deleteFetched(*context, request, only)) return false;
    return context->save().ok();
}

// Applies an act's `change` to every fetched row of its item, every copy the feed holds, but to no
// advertisement row that carries the same id, then saves. The rows screens still show that the store
// no longer holds (a page wrote the feed again without them) take it too, unsaved, so a screen shows
// what was confirmed for its item whatever the pages did with its rows.
bool changeRows(const RequestManager::Context& context, const FetchRequest& request,
                const std::function<void(ManagedObject&)>& change) {
    if (!context) return false;
    auto rows = context->executeFetchRequest(request);
    if (!rows) return false;
    for (const auto& row : *rows)
        if (!isAdvertisementRow(*row)) change(*row);
    for (const auto& row : unstoredHeldRows(request)) change(*row);
    return context->save().ok();
}

void report(const RequestManager::BlockHandleIsSuccess& block, bool saved) {
    if (block) block(saved);
}

// The rows of the current question. Without one nothing matches: a row without an id (the expert
// row, a question still being sent) is never taken for it.
Predicate questionRowOf(const std::shared_ptr<ListModel>& model) {
    if (!model || !model->questionID())
        return Predicate::where(ListModel::Key::questionID, "").andWhere(ListModel::Key::questionID, "-");
    return Predicate::where(ListModel::Key::questionID, model->questionID());
}

std::string countText(const std::optional<std::string>& stored, int delta) {
    return std::to_string(platform::intValue(stored.value_or("")) + delta);
}

// `likeNames` after the user takes the collect back: the name is one entry of the comma-separated
// list; exactly one entry equal to it (the latest) goes, the others stay as they were.
std::string withoutName(const std::string& names, const std::string& name) {
    if (names.empty()) return names;
    std::vector<std::string> entries = platform::split(names, ",");
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        if (*it == name) {
            entries.erase(std::next(it).base());
            break;
        }
    }
    return platform::join(entries, ",");
}

}  // namespace

// --- deletes ---

void RequestManager::deleMessagesModelBlockHandleIsSuccess(BlockHandleIsSuccess block) {
    YZT_CONTINUE_ON_MAIN_THREAD(deleMessagesModelBlockHandleIsSuccess(block));
    report(block, deleteRows(context(), rowsOf(ListModel::kEntityName, {}, ListModel::Key::timeText1)));
}

void RequestManager::deleMessagesModelWithCropID_BlockHandleIsSuccess(const Text& cropID,
                                                                      BlockHandleIsSuccess block) {
    YZT_CONTINUE_ON_MAIN_THREAD(deleMessagesModelWithCropID_BlockHandleIsSuccess(cropID, block));
    report(block, deleteRows(context(), rowsOf(ListModel::kEntityName,
                                               Predicate::where(ListModel::Key::cropID, cropID))));
}

void RequestManager::deleMessagesModelWithQuestionID_BlockHandleIsSuccess(const Text& questionID,
                                                                          BlockHandleIsSuccess block) {
    YZT_CONTINUE_ON_MAIN_THREAD(deleMessagesModelWithQuestionID_BlockHandleIsSuccess(questionID, block));
    // The question's rows, not an advertisement row that carries the same number.
    report(block, deleteRows(context(),
                             rowsOf(ListModel::kEntityName,
                                    Predicate::where(ListModel::Key::questionID, questionID)),
                             isItemRow));
}

void RequestManager::deleArticleModelsWithArticleId_BlockHandleIsSuccess(const Text& articleID,
                                                                         BlockHandleIsSuccess block) {
    YZT_CONTINUE_ON_MAIN_THREAD(deleArticleModelsWithArticleId_BlockHandleIsSuccess(articleID, block));
    // Without an id every row goes; with one, the article's rows, not an advertisement row that
    // carries the same number.
    if (!articleID) return report(block, deleteRows(context(), rowsOf(ArticleModel::kEntityName)));
    report(block, deleteRows(context(),
                             rowsOf(ArticleModel::kEntityName,
                                    Predicate::where(ArticleModel::Key::articleID, articleID)),
                             isItemRow));
}

void RequestManager::deleArticleModelsWithUploadWords_BlockHandleIsSuccess(const Text& words,
                                                                           BlockHandleIsSuccess block) {
    YZT_CONTINUE_ON_MAIN_THREAD(deleArticleModelsWithUploadWords_BlockHandleIsSuccess(words, block));
    report(block, deleteRows(context(), rowsOf(ArticleModel::kEntityName), isArticleBeingUploaded));
}

void RequestManager::deleCropModelBlockHandleIsSuccess(BlockHandleIsSuccess block) {
    YZT_CONTINUE_ON_MAIN_THREAD(deleCropModelBlockHandleIsSuccess(block));
    report(block, deleteRows(context(), rowsOf(CropModel::kEntityName)));
}

void RequestManager::deleMainInterfaceCoreDataBlockHandleIsSuccess(BlockHandleIsSuccess block) {
    YZT_CONTINUE_ON_MAIN_THREAD(deleMainInterfaceCoreDataBlockHandleIsSuccess(block));
    // Deferred: the caller goes on first; the delete runs on the context's queue afterwards.
    platform::dispatchMain([weak = weak_from_this(), block = std::move(block)] {
        auto self = weak.lock();
        if (!self) return;
        report(block, deleteRows(self->context(), rowsOf(MainInterfaceListModel::kEntityName)));
    });
}

void RequestManager::deleExpertModelBlockHandleIsSuccess(BlockHandleIsSuccess block) {
    YZT_CONTINUE_ON_MAIN_THREAD(deleExpertModelBlockHandleIsSuccess(block));
    report(block, deleteRows(context(), rowsOf(ListModel::kEntityName,
                                               Predicate::where(ListModel::Key::type1, "expert"))));
}

void RequestManager::deleArticleExpertModelBlockHandleIsSuccess(BlockHandleIsSuccess block) {
    YZT_CONTINUE_ON_MAIN_THREAD(deleArticleExpertModelBlockHandleIsSuccess(block));
    report(block, deleteRows(context(), rowsOf(ArticleModel::kEntityName,
                                               Predicate::where(ArticleModel::Key::type, "artexpert"))));
}

void RequestManager::deleNoteModelWithModelType_BlockHandleIsSuccess(const Text& type,
                                                                     BlockHandleIsSuccess block) {
    YZT_CONTINUE_ON_MAIN_THREAD(deleNoteModelWithModelType_BlockHandleIsSuccess(type, block));
    Predicate filter = type ? Predicate::where(NoteMessageModel::Key::messageType, type) : Predicate();
    report(block, deleteRows(context(), rowsOf(NoteMessageModel::kEntityName, filter)));
}

void RequestManager::deleNotiModelWithModelType_BlockHandleIsSuccess(const Text& type,
                                                                     BlockHandleIsSuccess block) {
    YZT_CONTINUE_ON_MAIN_THREAD(deleNotiModelWithModelType_BlockHandleIsSuccess(type, block));
    Predicate filter =
        type == "invite" ? Predicate::where(NotifyMessageModel::Key::messageType, "invite") : Predicate();
    report(block, deleteRows(context(), rowsOf(NotifyMessageModel::kEntityName, filter)));
}

void RequestManager::deleBringMoneyModelWithCropID_BlockHandelSuccess(const Text& cropID,
                                                                      BlockHandleIsSuccess block) {
    YZT_CONTINUE_ON_MAIN_THREAD(deleBringMoneyModelWithCropID_BlockHandelSuccess(cropID, block));
    Predicate filter =
        cropID ? Predicate::where(BringMoneyArticleModel::Key::articleCropName, cropID) : Predicate();
    report(block, deleteRows(context(), rowsOf(BringMoneyArticleModel::kEntityName, filter,
                                               BringMoneyArticleModel::Key::articleID)));
}

// --- what a sign-in loaded for itself ---

namespace {

// The lists that belong to the account they were loaded for: its own circles, the followed crops of
// its home grid (which the earnings screen's crop bar and the crop picker's marks read too), its
// chats, notes and invitations, and the earning articles with its own read counts. The question and
// article feeds are everyone's, but for the rows of drafts not yet taken (deleteDraftRows).
constexpr const char* kAccountOwnedEntities[] = {
    CropModel::kEntityName,          MainInterfaceListModel::kEntityName, NoteMessageModel::kEntityName,
    NotifyMessageModel::kEntityName, BringMoneyArticleModel::kEntityName,
};

// The viewer's own marks on the rows of the feeds, which stay: whether the viewer follows the author
// (`isConcemed` "1"; "-1" on the viewer's own question or article, which gives it the delete and
// edit of one's own), wants to be told a question's answers or collected an article (`isAnswer`
// "1"; "-1" on one's own question) and liked an article (`isZanCai` "1").
struct ViewerMarks {
    const char* entity;
    std::vector<const char*> keys;
};
const ViewerMarks kViewerMarks[] = {
    {ListModel::kEntityName, {ListModel::Key::isConcemed, ListModel::Key::isAnswer}},
    {ArticleModel::kEntityName,
     {ArticleModel::Key::isConcemed, ArticleModel::Key::isAnswer, ArticleModel::Key::isZanCai}},
};
// What a row carries for a viewer without marks, as the feed gives it to a signed-out viewer.
constexpr const char* kNoMark = "0";

bool showsMark(const std::optional<std::string>& value) {
    return value == "1" || value == "-1";
}

// The rows of the feeds that stand for a post the server has not taken: a question being sent or
// whose post failed, an article being sent (a new one or a re-edit). They hold what their writer
// wrote and its own-item marks; their drafts are kept on disk for the writer (PostDrafts).
bool isDraftRow(const ManagedObject& row) {
    if (row.entity().name() != ListModel::kEntityName) return isArticleBeingUploaded(row);
    const auto sending = row.valueForKey(ListModel::Key::otherKey1);
    return sending == kQuestionSendingMark || sending == kQuestionSendFailedMark;
}

// A draft's row is its writer's alone: it goes when the writer's sign-in ends, as the lists the
// sign-in loaded do, so that no other account and no signed-out viewer sees it or its marks, after
// a relaunch too. A post still out then finishes no row; the server's pages bring it once taken.
void deleteDraftRows(platform::ManagedObjectContext& context) {
    for (const char* entity : {ListModel::kEntityName, ArticleModel::kEntityName})
        deleteFetched(context, rowsOf(entity), isDraftRow);
}

// Takes the marks off every row of the feeds (the draft rows are gone), leaving the save to the caller.
void takeViewerMarksOff(platform::ManagedObjectContext& context) {
    for (const auto& [entity, keys] : kViewerMarks) {
        auto rows = context.executeFetchRequest(rowsOf(entity));
        if (!rows) continue;
        for (const auto& row : *rows)
            for (const char* key : keys)
                if (showsMark(row->valueForKey(key))) row->setValue_forKey(kNoMark, key);
    }
}

}  // namespace

void RequestManager::deleteAccountOwnedRows() {
    // The home grid goes: the next sign-in's grid is owed its read until an answer is stored (a
    // signed-out viewer owes nothing, homeGridReadOwed).
    setHomeGridReadOwed(true);
    if (!context_) return;
    // A list whose fetch fails has nothing to delete; the others still go.
    for (const char* entity : kAccountOwnedEntities) deleteFetched(*context_, rowsOf(entity));
    deleteDraftRows(*context_);
    takeViewerMarksOff(*context_);
    saveOrKeepPending(*context_);
}

// --- in-place updates ---

void RequestManager::changCoreDataWithPersonID_WithDoConcern_BlockHandleIsSuccess(
    const Text& personID, bool doConcern, BlockHandleIsSuccess block) {
    YZT_CONTINUE_ON_MAIN_THREAD(
        changCoreDataWithPersonID_WithDoConcern_BlockHandleIsSuccess(personID, doConcern, block));
    report(block,
           changeRows(context(),
                      rowsOf(ListModel::kEntityName, Predicate::where(ListModel::Key::personID1, personID)),
                      [&](ManagedObject& row) {
                          row.setValue_forKey(doConcern ? "1" : "0", ListModel::Key::isConcemed);
                      }));
}

void RequestManager::changeArticleCoreDataWithPersonID_WithDoConcern_BlockHandleIsSuccess(
    const Text& personID, bool doConcern, BlockHandleIsSuccess block) {
    YZT_CONTINUE_ON_MAIN_THREAD(
        changeArticleCoreDataWithPersonID_WithDoConcern_BlockHandleIsSuccess(personID, doConcern, block));
    report(block, changeRows(context(),
                             rowsOf(ArticleModel::kEntityName,
                                    Predicate::where(ArticleModel::Key::personID, personID)),
                             [&](ManagedObject& row) {
                                 row.setValue_forKey(doConcern ? "1" : "0", ArticleModel::Key::isConcemed);
                             }));
}

void RequestManager::changeCoreDataWithQuestionID_AddOrDel_BlockHandleIsSuccess(const Text& questionID,
                                                                                bool add,
                                                                                BlockHandleIsSuccess block) {
    YZT_CONTINUE_ON_MAIN_THREAD(
        changeCoreDataWithQuestionID_AddOrDel_BlockHandleIsSuccess(questionID, add, block));
    report(block,
           changeRows(
               context(), rowsOf(ListModel::kEntityName, questionRowOf(model()), ListModel::Key::timeText1),
               [&](ManagedObject& row) {
                   row.setValue_forKey(countText(row.valueForKey(ListModel::Key::replayCount1), add ? 1 : -1),
                                       ListModel::Key::replayCount1);
               }));
}

void RequestManager::changeAnswerCountOfQuestion(const std::string& questionID, int delta,
                                                 BlockHandleIsSuccess block) {
    YZT_CONTINUE_ON_MAIN_THREAD(changeAnswerCountOfQuestion(questionID, delta, block));
    report(block,
           changeRows(context(),
                      rowsOf(ListModel::kEntityName, Predicate::where(ListModel::Key::questionID, questionID),
                             ListModel::Key::timeText1),
                      [&](ManagedObject& row) {
                          row.setValue_forKey(countText(row.valueForKey(ListModel::Key::replayCount1), delta),
                                              ListModel::Key::replayCount1);
                      }));
}

void RequestManager::changeCoreDataWithQuestionID_WithReplayCount_BlockHandleIsSuccess(
    const Text& questionID, const Text& count, BlockHandleIsSuccess block) {
    YZT_CONTINUE_ON_MAIN_THREAD(
        changeCoreDataWithQuestionID_WithReplayCount_BlockHandleIsSuccess(questionID, count, block));
    report(block,
           changeRows(context(),
                      rowsOf(ListModel::kEntityName, questionRowOf(model()), ListModel::Key::timeText1),
                      [&](ManagedObject& row) { row.setValue_forKey(count, ListModel::Key::replayCount1); }));
}

void RequestManager::changeMessageCoreDataWithPersonID_WithJinyan_BlockHandleIsSuccess(
    const Text& personID, const Text& jinyan, BlockHandleIsSuccess block) {
    YZT_CONTINUE_ON_MAIN_THREAD(
        changeMessageCoreDataWithPersonID_WithJinyan_BlockHandleIsSuccess(personID, jinyan, block));
    const auto& ctx = context();
    bool saved = false;
    if (ctx) {
        if (auto rows = ctx->executeFetchRequest(
                rowsOf(ListModel::kEntityName, Predicate::where(ListModel::Key::personID1, personID)))) {
            saved = true;
            for (const auto& row : *rows) {
                if (isAdvertisementRow(*row)) continue;
                row->setValue_forKey(jinyan, ListModel::Key::attribute1);
                saved = ctx->save() && saved;
            }
        }
    }
    report(block, saved);
}

void RequestManager::changeMessageCoreDataWithQuestionID_Top_BlockHandleIsSuccess(
    const Text& questionID, const Text& top, BlockHandleIsSuccess block) {
    YZT_CONTINUE_ON_MAIN_THREAD(
        changeMessageCoreDataWithQuestionID_Top_BlockHandleIsSuccess(questionID, top, block));
    report(block,
           changeRows(context(),
                      rowsOf(ListModel::kEntityName, Predicate::where(ListModel::Key::questionID, questionID),
                             ListModel::Key::timeText1),
                      [&](ManagedObject& row) { row.setValue_forKey(top, ListModel::Key::contenKey1); }));
}

void RequestManager::changeArticleCoreDataWithArticleID_Withcollecion_BlockHandleIsSuccess(
    const Text& articleID, bool collect, BlockHandleIsSuccess block) {
    YZT_CONTINUE_ON_MAIN_THREAD(
        changeArticleCoreDataWithArticleID_Withcollecion_BlockHandleIsSuccess(articleID, collect, block));
    const std::string name = user() ? user()->name().value_or("") : std::string();
    report(block, changeRows(context(),
                             rowsOf(ArticleModel::kEntityName,
                                    Predicate::where(ArticleModel::Key::articleID, articleID),
                                    ArticleModel::Key::timeText),
                             [&](ManagedObject& row) {
                                 // A copy that shows the collect already keeps its names as they are.
                                 if (row.valueForKey(ArticleModel::Key::isAnswer) == (collect ? "1" : "0"))
                                     return;
                                 std::string names =
                                     row.valueForKey(ArticleModel::Key::likeNames).value_or("");
                                 if (collect)
                                     names = names.empty() ? name : names + "," + name;
                                 else
                                     names = withoutName(names, name);
                                 row.setValue_forKey(names, ArticleModel::Key::likeNames);
                                 row.setValue_forKey(collect ? "1" : "0", ArticleModel::Key::isAnswer);
                             }));
}

void RequestManager::changeArticleCoreDataWithArticleID_WithZanOrCai_BlockHandleIsSuccess(
    const Text& articleID, bool zan, BlockHandleIsSuccess block) {
    YZT_CONTINUE_ON_MAIN_THREAD(
        changeArticleCoreDataWithArticleID_WithZanOrCai_BlockHandleIsSuccess(articleID, zan, block));
    report(block, changeRows(context(),
                             rowsOf(ArticleModel::kEntityName,
                                    Predicate::where(ArticleModel::Key::articleID, articleID),
                                    ArticleModel::Key::timeText),
                             [&](ManagedObject& row) {
                                 // A copy that shows the like already keeps its count.
                                 if (row.valueForKey(ArticleModel::Key::isZanCai) == (zan ? "1" : "0"))
                                     return;
                                 row.setValue_forKey(zan ? "1" : "0", ArticleModel::Key::isZanCai);
                                 row.setValue_forKey(
                                     countText(row.valueForKey(ArticleModel::Key::replayCount), zan ? 1 : -1),
                                     ArticleModel::Key::replayCount);
                             }));
}

void RequestManager::changeQuestionCoreDataWithQuestionID_WantToKnow_BlockHandleIsSuccess(
    const Text& questionID, const Text& wantToKnow, BlockHandleIsSuccess block) {
    YZT_CONTINUE_ON_MAIN_THREAD(
        changeQuestionCoreDataWithQuestionID_WantToKnow_BlockHandleIsSuccess(questionID, wantToKnow, block));
    report(
        block,
        changeRows(context(),
                   rowsOf(ListModel::kEntityName, Predicate::where(ListModel::Key::questionID, questionID),
                          ListModel::Key::timeText1),
                   [&](ManagedObject& row) { row.setValue_forKey(wantToKnow, ListModel::Key::isAnswer); }));
}

bool RequestManager::takeBackPostsOfEarlierRun() {
    // The drafts of the posts that were out stay with their accounts as kept drafts.
    const std::string me = signedInAccount();
    const PostDrafts::TakenBack taken = postDrafts().takeBackEarlierRun(me);
    questionsNotSent_ = taken.questions;
    articlesNotSent_ = taken.articles;
    reEditsNotSent_ = taken.reEdits;
    postsNotKnown_ = taken.notKnown;
    if (!context()) return true;
    bool changed = false;
    // A pending row that no draft stands for (an older store) leaves its text as one, for its writer;
    // a row that names none was written on this phone by the account signed in now, as far as
    // anyone can tell (signed out: it waits for the first account that signs in).
    auto keepRowText = [&](QuestionDraft draft) {
        if (draft.account.empty()) draft.account = me.empty() ? PostDrafts::kNoWriter : me;
        if (draft.text.empty() || postDrafts().hasQuestion(draft.account, draft.text)) return;
        postDrafts().keepQuestion(draft, PostDrafts::Sending::no);
        if (draft.account == me) ++questionsNotSent_;
    };

    auto questions = context()->executeFetchRequest(
        rowsOf(ListModel::kEntityName, Predicate::where(ListModel::Key::otherKey1, kQuestionSendingMark),
               ListModel::Key::timeText1));
    if (!questions) return false;
    for (const auto& object : *questions) {
        auto row = std::static_pointer_cast<ListModel>(object);
        const std::pair<std::string, std::string> writerAndText{row->personID1().value_or(""),
                                                                row->text1().value_or("")};
        changed = true;
        // Its form had left: the server may have it, so the row goes and the list shows what the
        // server has, as for a post that got no answer; its draft is kept.
        const bool formLeft =
            std::any_of(taken.questionsOut.begin(), taken.questionsOut.end(), [&](const auto& out) {
                return out.second == writerAndText.second &&
                       (writerAndText.first.empty() || out.first == writerAndText.first);
            });
        if (formLeft) {
            context()->deleteObject(row);
            continue;
        }
        keepRowText(QuestionDraft{writerAndText.first, writerAndText.second, {}, row->cropID()});
        row->setOtherKey1(std::string(kQuestionSendFailedMark));
    }

    // Articles: a new article's row carries the id "0" and goes (its draft is kept); a re-edited
    // one's row keeps its article's id and stays as that article, showing the edits it was sent with.
    auto articles = context()->executeFetchRequest(
        rowsOf(ArticleModel::kEntityName, Predicate::where(ArticleModel::Key::frompersonID, "1"),
               ArticleModel::Key::timeText));
    if (!articles) return false;
    for (const auto& object : *articles) {
        auto row = std::static_pointer_cast<ArticleModel>(object);
        changed = true;
        if (row->articleID() != "0") {
            row->setFrompersonID(std::nullopt);
            continue;
        }
        const std::string account = row->personID().value_or("");
        if (!account.empty() && !postDrafts().newestNewArticle(account)) {
            ArticleDraft draft;
            draft.account = account;
            draft.title = row->textTitle().value_or("");
            draft.text = row->textArticle().value_or("");
            postDrafts().keepArticle(draft, PostDrafts::Sending::no);
            if (account == me) ++articlesNotSent_;
        }
        context()->deleteObject(object);
    }
    return !changed || context()->save();
}
