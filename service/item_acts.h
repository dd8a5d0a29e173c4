#pragma once
// An act the server confirmed (a thanks, a like, a collect, a follow, a want-to-know, a pin, a delete)
// and what it leaves on a copy of its item. RequestManager::actConfirmed (request_manager_act_results.cpp) is
// the one place where the act reaches every copy: the stored rows of its item and only of its item
// (never an advertisement row that carries the same id from another numbering), the record the
// service keeps (`articleInfoDic`), and, through its announcement (RequestManager::kActConfirmed, the
// act as the object under kActKey), the records the screens keep, which they change with applyTo().
// A screen that then fills a row again from its record shows the act, and the next tap does what the
// row shows.

#include <optional>
#include <string>

#include "platform/foundation/json.h"

namespace platform {
struct Notification;
}

struct ItemAct {
    enum class Kind {
        thank,        // the viewer thanked an article's author (an article)
        articleLike,  // the viewer likes an article, or no longer (the server toggles)
        commentLike,  // the viewer likes a comment on an article, or no longer
        collect,      // the viewer collected an article, or took it back
        follow,       // the viewer follows a person, or no longer
        wantToKnow,   // the want-to-know flag of a question, as the bar passes it
        pin,          // the pinned flag of a question, as the moderator passes it
        // The item is gone on the server: its stored rows go, and every screen of it leaves.
        articleDelete,   // an article deleted or removed (its own writer's delete, a moderator's)
        questionDelete,  // a question deleted or removed
        // The vote an answer carries, as the server left it (flag "0" none, "1" for, "2" against):
        // the answer lists on screen set it on their records of the answer.
        answerVote,
        // An answer deleted (one's own, or a moderator's), of the question `questionID`: the question's
        // stored answer count goes down by one, and every answer list on screen drops the answer.
        answerDelete,
        answerCollect,  // an answer collected (held under way only)
        commentDelete,  // a comment on an article deleted (held under way only)
        // A person silenced (on) or let speak again, by the person's id: the person's stored question
        // rows and every answer of the person on screen take it.
        mute,
        // A person recommended as an expert (on), or no longer: every answer of the person on screen
        // takes it.
        recommend,
        invite,      // an expert invited to answer a question (inviteKey: the question and the expert)
        adIgnore,    // an advertisement ignored
        cropFollow,  // a crop followed or no longer
        // A red packet paid for an answer (the answer's id), from the tap until its payment's outcome
        // is known.
        redPacketPay,
    };
    // What a record is of: an article as the article reply sends it (its author under "user"), or a
    // comment as the comment list sends it.
    enum class Record { article, comment };

    // The user-info key of the act in the announcement.
    static constexpr const char* kActKey = "act";

    Kind kind = Kind::articleLike;
    // The item: the article's, the comment's, the question's or the person's id.
    std::string itemID;
    // Like, collect, follow (true) or their undoing (false).
    bool on = true;
    // The flag a want-to-know or a pin writes.
    std::string flag;
    // The question an answer's delete is of.
    std::string questionID;
    // The thankers' entry a thanks adds ({"HeadImage": path, "ID": user id}).
    platform::Json thanker;

    static ItemAct thank(std::string articleID, platform::Json thanker);
    static ItemAct articleLike(std::string articleID, bool liked);
    static ItemAct commentLike(std::string commentID, bool liked);
    static ItemAct collect(std::string articleID, bool collected);
    static ItemAct follow(std::string personID, bool followed);
    static ItemAct wantToKnow(std::string questionID, std::string flag);
    static ItemAct pin(std::string questionID, std::string flag);
    static ItemAct articleDelete(std::string articleID);
    static ItemAct questionDelete(std::string questionID);
    static ItemAct answerVote(std::string answerID, std::string vote);
    static ItemAct answerDelete(std::string answerID, std::string questionID);
    static ItemAct mute(std::string personID, bool silenced);
    static ItemAct recommend(std::string personID, bool recommended);

    // The item of an invitation: the expert for the question.
    static std::string inviteKey(const std::string& questionID, const std::string& expertID);

    // Writes the act into `record` when the record is a copy of its item: the article's marks
    // ("IsThank" and "ThankUser", "iszancai", "isanswer"), a comment's like ("iszancai" and "zan"),
    // the person's follow ("IsConcemed" of the record's "user"). A mark that already says what the
    // act did is left, and its count with it, so a copy that had the act already is not counted
    // twice; one's own article or comment ("-1") takes no like or collect. True when it changed.
    bool applyTo(platform::Json& record, Record of) const;

    // The act an announcement carries, when it carries one.
    static std::optional<ItemAct> from(const platform::Notification& note);
};
