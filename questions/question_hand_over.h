#pragma once
// The question a question screen was opened for, with the circle its opener named: an item handed
// to a screen (service/hand_over.h). A question screen (`AnswersForQuestion`,
// `VKInvitExpertViewController`) takes it when it is made, makes it current each time it appears and
// lends it to `RequestManager::model()` and `cropID()` for each call that reads them:
//
//   auto own = question_.handOver();   // model() and cropID() are this screen's until `own` goes
//   manager->requestAnswersListWithIndex_BlockHandleMassges_BlockHandleIsSuccess("1", …);
//
// Its cells are handed the same item, and lend it for their own calls.

#include <memory>
#include <optional>
#include <string>

#include "service/hand_over.h"

class QuestionHandOver : public HandOver<HandedQuestion, QuestionHandOver> {
  public:
    using Text = HandedQuestion::Text;
    using HandOver::HandOver;
    QuestionHandOver() = default;
    QuestionHandOver(std::shared_ptr<ListModel> model, Text cropID)
        : HandOver(HandedQuestion(std::move(model), std::move(cropID))) {}

    const std::shared_ptr<ListModel>& model() const { return held().model; }
    // The question's id as it was when the screen opened (the row may leave the store).
    const Text& questionID() const { return item_.questionID; }
    // The circle the opener named.
    const Text& cropID() const { return item_.cropID; }
};
