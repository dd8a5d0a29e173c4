#pragma once
// Private to service/: the background question post's own state and helpers, shared by the
// question feed (which hands the pending row over) and the post itself.

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "service/post_drafts.h"
#include "service/request_manager.h"

struct RequestManager::QuestionPosting {
    // One question from "发送" to its end: its pending row, what it sends (taken when it was handed
    // over, so no screen changes it afterwards) and its kept draft's id.
    struct Post {
        std::shared_ptr<ListModel> row;
        QuestionDraft draft;
        std::string draftID;
        // The row's values as it was handed over, to write it again when the server takes the
        // question after the row went (its writer's sign-out, a first page) and the writer is
        // signed in: the question then shows in the list until a page brings it.
        std::vector<std::optional<std::string>> rowValues;
        // The photo field its own upload gave: this post's from the tap on.
        Text photos;
    };
    // Handed over by insertOneListModel…(), oldest first, each taken by the next background post.
    std::deque<Post> handedOver;
    // Handed over or being sent: the list shows a pending row with its own post's pictures.
    std::vector<Post> posts;

    // The instance's question-post state, made on first use.
    static QuestionPosting& of(RequestManager& m);
    // Whether the row is still in the store (a first-page load may have deleted it meanwhile).
    static bool isStored(const std::shared_ptr<ListModel>& row);
    // Hands a question over: its draft goes to disk for its account and the post is queued.
    static void handOver(RequestManager& m, std::shared_ptr<ListModel> row, QuestionDraft draft);
    // The post ended: its draft goes (sent) or stays for its account (refused).
    static void ended(RequestManager& m, const Post& post, bool sent);
    // Finishes one given pending row (or, with none, the newest one) and saves.
    static void finishPendingQuestionRow(RequestManager& m, const std::shared_ptr<ListModel>& row,
                                         const Text& photos, const Text& questionID,
                                         BlockHandleIsSuccess block);
    // The row of a post the server took: its own row while stored; else, while its writer is signed
    // in, the row written again from the values it was handed over with; else none.
    // A row of the question (`questionID`, the id the server gave it) that is already stored, a page
    // having brought it, is not written again.
    static std::shared_ptr<ListModel> rowOfTakenPost(RequestManager& m, const Post& post,
                                                     const Text& questionID);
    // Posts a question form. Accepted: finishes the post's row (without `post`, the newest pending
    // row) with the photo field `photos` and `finished` gets the store's result. Refused or no reply:
    // `refused` runs, told whether the form went out with no answer (the server may have taken it).
    // A post's form counts as accepted also when the acceptance comes after the login it was sent
    // under ended.
    static void postQuestionForm(RequestManager& m, const platform::Parameters& form,
                                 std::shared_ptr<const Post> post, const Text& photos,
                                 BlockHandleIsSuccess finished, std::function<void(bool wentOut)> refused);
};
