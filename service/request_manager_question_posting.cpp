// Sending what a user writes about questions: the background post of a new question (pictures
// first, then the form), replies, and the experts that can be invited to the open question.

#include "service/request_manager_question_posting.h"

#include <algorithm>
#include <tuple>

#include "platform/foundation/dispatch.h"
#include "platform/foundation/settings.h"
#include "platform/foundation/text.h"
#include "platform/store/managed_object_context.h"
#include "service/item_rows.h"
#include "service/main_thread_entry.h"
#include "service/pending_save.h"
#include "service/question_post_marks.h"
#include "service/reply_blocks.h"
#include "service/request_manager.h"
#include "service/some_essential_words.h"
#include "service/store_entities.h"
#include "service/stored_text.h"
#include "service/user.h"
#include "service/vk_expert_model.h"
#include "service/vk_location_manager.h"

using replyblocks::CodeTest;
using replyblocks::yesIf;

namespace {

// The experts of a list reply, in the reply's order.
std::vector<std::shared_ptr<VKExpertModel>> expertsIn(const platform::Json* list, const char* idKey) {
    std::vector<std::shared_ptr<VKExpertModel>> experts;
    for (const platform::Json& element : platform::objectEntries(list))
        experts.push_back(VKExpertModel::fromReply(element, idKey));
    return experts;
}

// The invitation screen keeps its waiting indicator up until an expert list answers, so a list
// that cannot be had (refused, or a "200" that carries no list: listEntriesOf) answers NO (the list
// block is not called), never an empty list of experts.
void refuseExpertList(const RequestManager::BlockHandleIsSuccess& block) {
    if (block) block(false);
}

}  // namespace

// --- the background question post ---

RequestManager::QuestionPosting& RequestManager::QuestionPosting::of(RequestManager& m) {
    if (!m.questionPosting_) m.questionPosting_ = std::make_shared<QuestionPosting>();
    return *m.questionPosting_;
}

bool RequestManager::QuestionPosting::isStored(const std::shared_ptr<ListModel>& row) {
    return row && row->managedObjectContext() && !row->isDeleted();
}

void RequestManager::QuestionPosting::handOver(RequestManager& m, std::shared_ptr<ListModel> row,
                                               QuestionDraft draft) {
    Post post{std::move(row), std::move(draft), {}, {}, {}};
    if (post.row) {
        const size_t count = post.row->entity().attributes().size();
        for (size_t i = 0; i < count; ++i) {
            const auto value = post.row->valueAt(i);
            post.rowValues.push_back(value ? std::optional<std::string>(*value) : std::nullopt);
        }
    }
    if (!post.draft.account.empty()) post.draftID = m.postDrafts().keepQuestion(post.draft);
    of(m).posts.push_back(post);
    of(m).handedOver.push_back(std::move(post));
}

void RequestManager::QuestionPosting::ended(RequestManager& m, const Post& post, bool sent) {
    auto& posts = of(m).posts;
    std::erase_if(posts, [&](const Post& p) { return p.row == post.row && p.draftID == post.draftID; });
    m.postDrafts().postEnded(post.draftID, sent);
}

void RequestManager::postTherdQuestionBlockHandelSuccess(BlockHandleIsSuccess block,
                                                         std::function<void()> notKnown) {
    YZT_CONTINUE_ON_MAIN_THREAD(postTherdQuestionBlockHandelSuccess(block, notKnown));
    // The oldest question handed over is this post's: its row, and what its screen showed when
    // "发送" was tapped. Without one there is nothing to send: the compose state is every writer's,
    // and a post made of it would send what was already sent, or another writer's words.
    auto& queue = QuestionPosting::of(*this).handedOver;
    if (queue.empty()) {
        platform::dispatchMain([block] {
            if (block) block(false);
        });
        return;
    }
    auto post = std::make_shared<QuestionPosting::Post>(std::move(queue.front()));
    queue.pop_front();
    const PictureList pictures(post->draft.pictures.begin(), post->draft.pictures.end());

    platform::dispatchMain([weak = weak_from_this(), post, pictures, block, notKnown] {
        auto self = weak.lock();
        if (!self) return;
        // Completes the post exactly once.
        auto done = std::make_shared<bool>(false);
        auto fail = [weak, post, block, notKnown, done](bool wentOut = false) {
            if (*done) return;
            *done = true;
            auto self = weak.lock();
            const auto& row = post->row;
            // The draft stays for its writer. A form that went out with no answer may have been taken:
            // its row goes, so that the list shows what the server has, and no failure is said; a
            // refusal's row shows that this try failed.
            const bool unknown = wentOut && notKnown;
            if (self) {
                QuestionPosting::ended(*self, *post, false);
                if (QuestionPosting::isStored(row)) {
                    if (unknown)
                        self->context()->deleteObject(row);
                    else
                        row->setOtherKey1(kQuestionSendFailedMark);
                    saveOrKeepPending(*self->context());
                }
            }
            if (unknown) return notKnown();
            if (block) block(false);
        };
        auto accepted = [weak, post, block, done](bool saved) {
            if (*done) return;
            *done = true;
            if (auto self = weak.lock()) QuestionPosting::ended(*self, *post, true);
            if (block) block(saved);
        };

        // Nothing of the question, its pictures included, goes out while another account is signed in.
        if (!self->isSignedInAs(post->draft.account)) return fail();
        self->requestImageUrlWithImagesArray_BlockHandleImageUrlArr_BlockHandleIsSuccess(
            pictures,
            [weak, post, fail, accepted](const std::string& paths) {
                auto self = weak.lock();
                if (!self) return;
                // A question goes out only under the name of the account that wrote it.
                if (!self->isSignedInAs(post->draft.account)) return fail();
                const User& me = *self->user();
                // Every member is text; one that has no value goes out empty.
                platform::Json question = {
                    {"CropID", post->draft.cropID.value_or("")},
                    {"tmpid", "123"},
                    {"photolist", paths},
                    {"CardContent", post->draft.text},
                    {"ClassID", "0"},
                    {"Province", me.provience().value_or("")},
                    {"City", me.city().value_or("")},
                    {"District", self->locationManager()->countyName()},
                };
                std::vector<std::string> uploaded;
                for (auto& path : platform::split(paths, ","))
                    if (!path.empty()) uploaded.push_back(std::move(path));
                // The row gets the paths of this post's own upload, whatever another post sets later.
                post->photos = pictureField(uploaded, platform::Settings::shared().staticResourceAddress());
                self->setQuestionImageUploadStr(post->photos);

                platform::Parameters form = {{"data", platform::writeJson(question, true)},
                                             {"action", "add2andr"}};
                self->addKey(form);
                QuestionPosting::postQuestionForm(*self, form, post, post->photos, accepted, fail);
            },
            // A picture that did not go up: the question itself never left.
            [fail](bool uploaded) {
                if (!uploaded) fail();
            });
    });
}

std::shared_ptr<ListModel> RequestManager::QuestionPosting::rowOfTakenPost(RequestManager& m,
                                                                           const Post& post,
                                                                           const Text& questionID) {
    if (isStored(post.row)) return post.row;
    // The row went with its writer's sign-out or a first page; the server has the question now. Its
    // writer sees it again, unless a page asked after the server took it brought it already (a row
    // of that question is stored); nobody else gets it.
    if (!m.isSignedInAs(post.draft.account) || post.rowValues.empty() || !m.context()) return post.row;
    if (questionID && !questionID->empty()) {
        platform::FetchRequest sameQuestion(ListModel::kEntityName);
        sameQuestion.predicate = platform::Predicate::where(ListModel::Key::questionID, *questionID);
        auto stored = m.context()->executeFetchRequest(sameQuestion);
        if (!stored) return post.row;
        for (const auto& row : *stored)
            if (isItemRow(*row)) return post.row;
    }
    auto row = m.context()->insertNewObject<ListModel>();
    const size_t count = std::min(post.rowValues.size(), row->entity().attributes().size());
    for (size_t i = 0; i < count; ++i) {
        const auto& value = post.rowValues[i];
        row->setValueAt(i, value ? platform::RowValues::Value(*value) : std::nullopt);
    }
    return row;
}

void RequestManager::QuestionPosting::postQuestionForm(RequestManager& m, const platform::Parameters& form,
                                                       std::shared_ptr<const Post> post, const Text& photos,
                                                       BlockHandleIsSuccess finished,
                                                       std::function<void(bool wentOut)> refused) {
    const bool ownPost = post != nullptr;
    ReplyHandler answered = [&m, post, photos, finished, refused](const ServiceReply& reply) {
        if (!reply.codeIsText200()) {
            if (refused) refused(false);
            return;
        }
        const platform::Json* id = platform::member(reply.datas(), "ID");
        // Without a post of its own the newest pending row is finished.
        finishPendingQuestionRow(m, post ? rowOfTakenPost(m, *post, storedText(id)) : nullptr, photos,
                                 storedText(id), finished);
    };
    FailureHandler failed = [refused](const platform::Error& error) {
        if (refused) refused(RequestFailure::ofError(error).wentOut);
    };
    // From here the server may take it: a run that ends before the answer leaves it not known.
    if (post) m.postDrafts().formLeaving(post->draftID);
    m.POST((ownPost ? ReplyOwner::draft : ReplyOwner::signIn), m.apiURL("ashx/bbs_Card.ashx"), form,
           std::move(answered), std::move(failed));
}

void RequestManager::QuestionPosting::finishPendingQuestionRow(RequestManager& m,
                                                               const std::shared_ptr<ListModel>& ownRow,
                                                               const Text& photos, const Text& questionID,
                                                               BlockHandleIsSuccess block) {
    auto report = [&](bool ok) {
        if (block) block(ok);
    };
    if (!m.context()) return report(false);
    std::shared_ptr<ListModel> row = ownRow;
    if (!row) {
        platform::FetchRequest request(ListModel::kEntityName);
        request.predicate = platform::Predicate::where(ListModel::Key::otherKey1, kQuestionSendingMark);
        request.sortDescriptors = {{ListModel::Key::timeText1, true}};
        auto rows = m.context()->executeFetchRequest(request);
        if (!rows) return report(false);
        auto pending = platform::objectsAs<ListModel>(*rows);
        if (!pending.empty()) row = pending.back();
    }
    // A row that a first-page load deleted meanwhile has nothing left to finish.
    if (QuestionPosting::isStored(row)) {
        row->setOtherKey1(std::nullopt);
        row->setPhotoStr1(photos);
        row->setQuestionID(questionID);
    }
    report(m.context()->save().ok());
}

void RequestManager::changeQuestionTureWithImageUploadStr_QuestionID_BlockHandelSuccess(
    const Text& photos, const Text& questionID, BlockHandleIsSuccess block) {
    YZT_CONTINUE_ON_MAIN_THREAD(
        changeQuestionTureWithImageUploadStr_QuestionID_BlockHandelSuccess(photos, questionID, block));
    QuestionPosting::finishPendingQuestionRow(*this, nullptr, photos, questionID, std::move(block));
}

void RequestManager::postQuestionWithQuserionDic_BlockHandleWithMessageDic_BlockHandleIsSuccess(
    const platform::Parameters& form, BlockHandleDic messages, BlockHandleIsSuccess block) {
    YZT_CONTINUE_ON_MAIN_THREAD(
        postQuestionWithQuserionDic_BlockHandleWithMessageDic_BlockHandleIsSuccess(form, messages, block));
    // Without a post of its own it finishes the newest pending row with the photo field as it
    // stands now; a refusal calls nothing.
    QuestionPosting::postQuestionForm(*this, form, nullptr, questionImageUploadStr(), std::move(block), {});
}

// --- replies, experts, invitations ---

void RequestManager::postReplayQusetionWithDic_BlockHandleIsSuccess(const platform::Parameters& form,
                                                                    BlockHandleIsSuccess block,
                                                                    BlockHandleIsSuccess owed,
                                                                    std::function<void()> notKnown) {
    YZT_CONTINUE_ON_MAIN_THREAD(postReplayQusetionWithDic_BlockHandleIsSuccess(form, block, owed, notKnown));
    POST(
        ReplyOwner::doer, apiURL("ashx/bbs_Card.ashx?action=reply&key=%@", {uid()}), form,
        replyblocks::flagOf(CodeTest::text, block),
        [block, notKnown](const platform::Error& error) {
            if (notKnown && RequestFailure::ofError(error).wentOut) return notKnown();
            if (block) block(false);
        },
        Settlement::byFlag(true, owed));
}

void RequestManager::requestInvitExpertListBlockHandleWithExpertListArr_BlockHandleIsSuccess(
    BlockHandleExpertList list, BlockHandleIsSuccess block) {
    YZT_CONTINUE_ON_MAIN_THREAD(
        requestInvitExpertListBlockHandleWithExpertListArr_BlockHandleIsSuccess(list, block));
    platform::Parameters params = {{"CropID", cropID().value_or("")},
                                   {"CardID", model() ? model()->questionID().value_or("") : ""}};
    addKey(params);
    GET(
        ReplyOwner::everyone, apiURL("ashx/bbs_Card.ashx?action=expert"), params,
        [list, block](const ServiceReply& reply) {
            const platform::Json* experts = reply.codeIsText200() ? reply.listPageEntries("ds") : nullptr;
            if (!experts) return refuseExpertList(block);
            deliver(list, expertsIn(experts, "ID"), block, true);
        },
        replyblocks::noOnFailure(block));
}

void RequestManager::requestMyConcernExpertListBlockHandleWithExpertListArr_BlockHandleIsSuccess(
    BlockHandleExpertList list, BlockHandleIsSuccess block) {
    YZT_CONTINUE_ON_MAIN_THREAD(
        requestMyConcernExpertListBlockHandleWithExpertListArr_BlockHandleIsSuccess(list, block));
    platform::Parameters params = {{"identities", "2"},
                                   {"CardID", model() ? model()->questionID().value_or("") : ""}};
    addKey(params);
    GET(
        ReplyOwner::signIn, apiURL("ashx/sys/sys_concern.ashx?action=myexpert&pagSize=10&pagIndex=1"), params,
        [list, block](const ServiceReply& reply) {
            const platform::Json* experts = reply.codeIsText200() ? reply.listPageEntries() : nullptr;
            if (!experts) return refuseExpertList(block);
            deliver(list, expertsIn(experts, "UserID"), block, true);
        },
        replyblocks::noOnFailure(block));
}

void RequestManager::postInviteToExpert_BlockHandleIsSuccess(const Text& expertID,
                                                             BlockHandleIsSuccess block) {
    YZT_CONTINUE_ON_MAIN_THREAD(postInviteToExpert_BlockHandleIsSuccess(expertID, block));
    platform::Parameters form = {{"InvitedUserID", expertID.value_or("")},
                                 {"CardID", model() ? model()->questionID().value_or("") : ""},
                                 {"CropID", cropID().value_or("")}};
    addKey(form);
    POST(ReplyOwner::doer, apiURL("ashx/bbs_Card.ashx?action=invite"), form, yesIf(CodeTest::text, block));
}
