#pragma once
// Private to service/: the background question post's own state and helpers, shared by the
// question feed (which hands the pending row over) and the post itself.

#include <functional>
#include <memory>

#include "service/request_manager.h"

struct RequestManager::QuestionPosting {
    // The pending row that insertOneListModel…() saved last, taken by the next background post so
    // that each post finishes its own row.
    std::shared_ptr<ListModel> handedOverQuestionRow;

    // The instance's question-post state, made on first use.
    static QuestionPosting& of(RequestManager& m);
    // Finishes one given pending row (or, with none, the newest one) and saves.
    static void finishPendingQuestionRow(RequestManager& m, const std::shared_ptr<ListModel>& row,
                                         const Text& photos, const Text& questionID,
                                         BlockHandleIsSuccess block);
    // Posts a question form. Accepted: finishes `row` and `finished` gets the store's result.
    // Refused or no reply: `refused` runs.
    static void postQuestionForm(RequestManager& m, const platform::Parameters& form,
                                 std::shared_ptr<ListModel> row, BlockHandleIsSuccess finished,
                                 std::function<void()> refused);
};
