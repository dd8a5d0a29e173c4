#pragma once
// Items handed to screens. A screen that shows or acts on one item (a question with its circle, an
// article, a circle, a red packet, a question to move) is handed it through the service object's
// slots (`RequestManager::model()`, `cropID()`, `articleModel()`, `articleID()`,
// `needChangeQuestionID()`, the red packet fields of `VKWalletManager`): the opener fills them and
// makes the screen. The slots name one item for the whole app, and whatever is opened, loaded or
// answered later changes them, so a screen never reads them again after its making. It keeps its
// item instead, from its making to its end (`…HandOver::current()` in its constructor), and
// every load and act of the screen and of its cells uses that item:
//
//   auto own = article_.handOver();   // the article slots are this screen's until `own` goes
//   manager->postReplayArticleWithAnswer_BlockHandleIsSuccess(text, …);
//
// The screen also makes its item current (`makeCurrent`) each time it appears, and before it makes
// a screen it hands its item on to, so that the screen made next takes this screen's item.
//
// An operation that fills a slot for a screen (the article screen's record stored as the current
// row) fills it inside the screen's lending; the screen takes what the operation left
// (`Scope::left()`) as its own item, and the slot goes back to what it held before.

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/image/image.h"
#include "service/item_rows.h"
#include "service/request_manager.h"
#include "service/store_entities.h"
#include "service/vk_wallet_manager.h"

// `Self` is the screen-facing class of the item (`ArticleHandOver`), which `current()` makes.
template <class Item, class Self>
class HandOver {
  public:
    // Puts the item into the slots, and back what they held before when it goes.
    class Scope {
      public:
        explicit Scope(const Item& item) : before_(Item::inSlots()) { item.putInSlots(); }
        ~Scope() { before_.putInSlots(); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
        // What the slots hold now: the item lent, or what a call made with it filled for its screen.
        Item left() const { return Item::inSlots(); }

      private:
        Item before_;
    };

    HandOver() = default;
    explicit HandOver(Item item) : item_(std::move(item)) {}
    // The item the slots hand over now: a screen takes it when it is made.
    static Self current() { return Self(Item::inSlots()); }

    const Item& item() const { return held(); }
    // The item lent to the slots for as long as the scope lives.
    [[nodiscard]] Scope handOver() const { return Scope(held()); }
    // The item put into the slots until they are next written.
    void makeCurrent() const { held().putInSlots(); }

  protected:
    // The item with its stored row found again by its id when a page has deleted the row kept
    // (`heldItemRow`), so every read, lending and act of the screen reaches the row the store holds.
    const Item& held() const {
        if constexpr (requires(Item & i) { i.findRowAgain(); }) item_.findRowAgain();
        return item_;
    }
    mutable Item item_;
};

// A question with the circle its opener named (`model()`, `cropID()`). The question's id is taken
// when the item is, since the row may leave the store.
struct HandedQuestion {
    using Text = std::optional<std::string>;
    std::shared_ptr<ListModel> model;
    Text questionID;
    Text cropID;

    HandedQuestion() = default;
    HandedQuestion(std::shared_ptr<ListModel> row, Text circle)
        : model(std::move(row)),
          questionID(model ? model->questionID() : std::nullopt),
          cropID(std::move(circle)) {}
    static HandedQuestion inSlots() {
        auto manager = RequestManager::shareWithMessagesManager();
        return HandedQuestion(manager->model(), manager->cropID());
    }
    void putInSlots() const {
        auto manager = RequestManager::shareWithMessagesManager();
        manager->setModel(model);
        manager->setCropID(cropID);
    }
    void findRowAgain() {
        auto row = heldItemRow(model, ListModel::kEntityName, ListModel::Key::questionID, questionID);
        if (row != model) model = std::dynamic_pointer_cast<ListModel>(row);
    }
};

// An article (`articleModel()`, its row, absent when the opener named only the id; `articleID()`).
struct HandedArticle {
    using Text = std::optional<std::string>;
    std::shared_ptr<ArticleModel> model;
    Text articleID;

    static HandedArticle inSlots() {
        auto manager = RequestManager::shareWithMessagesManager();
        return {manager->articleModel(), manager->articleID()};
    }
    void putInSlots() const {
        auto manager = RequestManager::shareWithMessagesManager();
        manager->setArticleModel(model);
        manager->setArticleID(articleID);
    }
    // The row by the article's id: the row's own when it has one, else the id the opener named.
    void findRowAgain() {
        const Text id = model && model->articleID() ? model->articleID() : articleID;
        auto row = heldItemRow(model, ArticleModel::kEntityName, ArticleModel::Key::articleID, id);
        if (row != model) model = std::dynamic_pointer_cast<ArticleModel>(row);
    }
};

class ArticleHandOver : public HandOver<HandedArticle, ArticleHandOver> {
  public:
    using Text = HandedArticle::Text;
    using HandOver::HandOver;

    const std::shared_ptr<ArticleModel>& model() const { return held().model; }
    const Text& articleID() const { return item_.articleID; }
    // The article's row, once the screen has it (its record stored as a feed row).
    void setModel(std::shared_ptr<ArticleModel> row) { item_.model = std::move(row); }
};

// A circle (`cropID()`).
struct HandedCircle {
    using Text = std::optional<std::string>;
    Text cropID;

    static HandedCircle inSlots() { return {RequestManager::shareWithMessagesManager()->cropID()}; }
    void putInSlots() const { RequestManager::shareWithMessagesManager()->setCropID(cropID); }
};

class CircleHandOver : public HandOver<HandedCircle, CircleHandOver> {
  public:
    using Text = HandedCircle::Text;
    using HandOver::HandOver;

    const Text& cropID() const { return item_.cropID; }
};

// A red packet: the question its answer belongs to (`model()`, `cropID()`) and what
// `VKWalletManager` hands from the answer to the red packet and payment screens: the receiver, the
// answer, the amount and the message.
struct HandedRedPacket {
    using Text = std::optional<std::string>;
    HandedQuestion question;
    Text toUserID;
    Text toUserName;
    Text toUserIconUrlStr;
    platform::ImagePtr toUserIcon;
    Text replyID;
    Text moneyCount;
    Text toExpertText;

    static HandedRedPacket inSlots() {
        auto wallet = VKWalletManager::shareWalletManager();
        return {HandedQuestion::inSlots(),  wallet->toUserID(),    wallet->toUserName(),
                wallet->toUserIconUrlStr(), wallet->toUserIcon(),  wallet->replyID(),
                wallet->moneyCount(),       wallet->toExpertText()};
    }
    void findRowAgain() { question.findRowAgain(); }
    void putInSlots() const {
        question.putInSlots();
        auto wallet = VKWalletManager::shareWalletManager();
        wallet->setToUserID(toUserID);
        wallet->setToUserName(toUserName);
        wallet->setToUserIconUrlStr(toUserIconUrlStr);
        wallet->setToUserIcon(toUserIcon);
        wallet->setReplyID(replyID);
        wallet->setMoneyCount(moneyCount);
        wallet->setToExpertText(toExpertText);
    }
};

class RedPacketHandOver : public HandOver<HandedRedPacket, RedPacketHandOver> {
  public:
    using Text = HandedRedPacket::Text;
    using HandOver::HandOver;

    const HandedRedPacket& packet() const { return held(); }
    // What the red packet screen chooses before it hands the packet on to the payment.
    void setMoneyCount(Text fen) { item_.moneyCount = std::move(fen); }
    void setToExpertText(Text text) { item_.toExpertText = std::move(text); }
    void setToUserIcon(platform::ImagePtr icon) { item_.toUserIcon = std::move(icon); }
};

// The question the move-to-another-circle screen moves (`needChangeQuestionID()`).
struct HandedMovedQuestion {
    using Text = std::optional<std::string>;
    Text questionID;

    static HandedMovedQuestion inSlots() {
        return {RequestManager::shareWithMessagesManager()->needChangeQuestionID()};
    }
    void putInSlots() const {
        RequestManager::shareWithMessagesManager()->setNeedChangeQuestionID(questionID);
    }
};

class MovedQuestionHandOver : public HandOver<HandedMovedQuestion, MovedQuestionHandOver> {
  public:
    using Text = HandedMovedQuestion::Text;
    using HandOver::HandOver;

    const Text& questionID() const { return item_.questionID; }
};
