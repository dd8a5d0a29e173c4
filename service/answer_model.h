#pragma once
// One row of the answer list of the question screen: an answer as the server sends it, the
// advertisement shown among the answers, the local row of a reply being sent, or the no-data row
// (recognised by `identities` "无数据" alone). Never stored.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/json.h"

class AnswerModel {
  public:
    using Text = std::optional<std::string>;

    // An element of the answer list reply.
    static std::shared_ptr<AnswerModel> answerFromReply(const platform::Json& element);
    // The advertisement answer of a question or article.
    static std::shared_ptr<AnswerModel> advertisementFromReply(const platform::Json& ad);

    // The user's vote as the record holds it: 0 none, 1 for, 2 against; -1 for anything else.
    int vote() const;
    // The vote the server left (0, 1 or 2): the counts move from the record's vote to it, so a record
    // that holds it already is left as it is. A record whose vote is unknown takes the vote alone.
    // True when the record changed.
    bool takeVote(int vote);
    // The vote a tap of `voted` (1 for, 2 against) leaves after `vote`: the same again withdraws it;
    // -1 when `vote` is unknown.
    static int voteAfter(int vote, int voted);
    static int voteAfter(const AnswerModel& answer, int voted) { return voteAfter(answer.vote(), voted); }

    Text iconStr;  // answerer's head picture; the advertisement's cover
    Text name;     // answerer's nickname; the advertisement's title
    Text adress;   // answerer's short address; the advertisement's link
    Text time;     // as the server sends it
    Text text;     // the answer; the advertisement's summary
    Text agreeCount;
    Text disAgreeCount;
    Text isFollwHe;   // "-1" on the local reply row only
    Text shangjia;    // identity code of the local reply row
    Text isZanCai;    // the user's vote: "0" none, "1" for, "2" against; "-1" on the local row
    Text identities;  // identity code; "无数据" on the no-data row
    Text isCover;     // the user follows the answerer: "1", "0"; "-1" for the user's own
    Text personID;    // answerer's id; the advertiser's id (`AdID`)
    Text answerID;    // answer id; advertisement id; "0" on the local row
    Text identityName;
    bool isAnswerSomeOne = false;          // replies to another user
    std::vector<platform::Json> keyWords;  // {keyword, keyvalue, type} objects
    Text type;                             // row kind: "problem", "VKAD", "VKAD2"
    bool isAllowAnswer = false;            // the answerer is not silenced
    bool isBeeInvite = false;              // the answerer is a recommended expert
    // The server took a delete of the answer: a confirmation still asking about it acts no more.
    bool gone = false;
};

// The row kind of an advertisement: "VKAD" when `ShowType` is the number 0, else "VKAD2".
std::string advertisementKind(const platform::Json& ad);
