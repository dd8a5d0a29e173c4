#pragma once
// The question a question screen was opened for, kept by the screen itself. The service object's
// hand-over (`RequestManager::model()` and `cropID()`) names one question for the whole app, and the
// next screen opened changes it; a screen lower in the stack still sends and stores for its own
// question by putting it into the hand-over for the length of one call:
//
//   auto own = question_.handOver();   // model() and cropID() are this screen's until `own` goes
//   manager->requestAnswersListWithIndex_BlockHandleMassges_BlockHandleIsSuccess("1", …);
//
// The screen on top also makes its question the current one (makeCurrent) each time it appears, so
// that its cells, which read the hand-over, act on it.

#include <memory>
#include <optional>
#include <string>

#include "service/request_manager.h"
#include "service/store_entities.h"

class QuestionHandOver {
  public:
    using Text = std::optional<std::string>;

    // Puts back the hand-over that was there before, when it goes.
    class Scope {
      public:
        Scope(std::shared_ptr<RequestManager> manager, std::shared_ptr<ListModel> model, Text cropID)
            : manager_(std::move(manager)), model_(manager_->model()), cropID_(manager_->cropID()) {
            manager_->setModel(std::move(model));
            manager_->setCropID(std::move(cropID));
        }
        ~Scope() {
            manager_->setModel(std::move(model_));
            manager_->setCropID(std::move(cropID_));
        }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

      private:
        std::shared_ptr<RequestManager> manager_;
        std::shared_ptr<ListModel> model_;
        Text cropID_;
    };

    QuestionHandOver() = default;
    // The question the service object hands over now.
    static QuestionHandOver current() {
        auto manager = RequestManager::shareWithMessagesManager();
        return QuestionHandOver(manager->model(), manager->cropID());
    }
    QuestionHandOver(std::shared_ptr<ListModel> model, Text cropID)
        : model_(std::move(model)),
          questionID_(model_ ? model_->questionID() : std::nullopt),
          cropID_(std::move(cropID)) {}

    const std::shared_ptr<ListModel>& model() const { return model_; }
    // The question's id as it was when the screen opened (the row may leave the store).
    const Text& questionID() const { return questionID_; }
    // The circle the opener named.
    const Text& cropID() const { return cropID_; }

    [[nodiscard]] Scope handOver() const {
        return Scope(RequestManager::shareWithMessagesManager(), model_, cropID_);
    }
    void makeCurrent() const {
        auto manager = RequestManager::shareWithMessagesManager();
        manager->setModel(model_);
        manager->setCropID(cropID_);
    }

  private:
    std::shared_ptr<ListModel> model_;
    Text questionID_;
    Text cropID_;
};
