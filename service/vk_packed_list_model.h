#pragma once
// One row of the wallet history lists: a red packet received or sent, a recharge or a withdrawal,
// with the amount and the date already made into the texts the history cells show. Rows are not
// cached; each page is built again from the server's reply.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/json.h"

class VKPackedLIstModel {
  public:
    using Text = std::optional<std::string>;

    // The other party of a red packet: nickname, user id, full picture address, identity code.
    const Text& userName() const { return userName_; }
    void setUserName(Text v) { userName_ = std::move(v); }
    const Text& userID() const { return userID_; }
    void setUserID(Text v) { userID_ = std::move(v); }
    const Text& userIconStr() const { return userIconStr_; }
    void setUserIconStr(Text v) { userIconStr_ = std::move(v); }
    const Text& userIdentitiesID() const { return userIdentitiesID_; }
    void setUserIdentitiesID(Text v) { userIdentitiesID_ = std::move(v); }
    // Title of the red-packet order.
    const Text& payTittle() const { return payTittle_; }
    void setPayTittle(Text v) { payTittle_ = std::move(v); }
    // Red packets: "05月12日"; recharges and withdrawals: the server's time text unchanged.
    const Text& payTime() const { return payTime_; }
    void setPayTime(Text v) { payTime_ = std::move(v); }
    // "123.45元" received, "-123.45元" sent or withdrawn, "+123.45元" recharged.
    const Text& moneyCount() const { return moneyCount_; }
    void setMoneyCount(Text v) { moneyCount_ = std::move(v); }
    // "recive", "pay", "in" or "out".
    const Text& modelType() const { return modelType_; }
    void setModelType(Text v) { modelType_ = std::move(v); }
    // A sent red packet: "1" when it was paid through the chat app.
    const Text& isPayFromWX() const { return isPayFromWX_; }
    void setIsPayFromWX(Text v) { isPayFromWX_ = std::move(v); }
    // A recharge or withdrawal: "1" when it went through.
    const Text& payStatus() const { return payStatus_; }
    void setPayStatus(Text v) { payStatus_ = std::move(v); }

  private:
    Text userName_;
    Text userID_;
    Text userIconStr_;
    Text userIdentitiesID_;
    Text payTittle_;
    Text payTime_;
    Text moneyCount_;
    Text modelType_;
    Text isPayFromWX_;
    Text payStatus_;
};

using VKPackedLIstModels = std::vector<std::shared_ptr<VKPackedLIstModel>>;

// The rows of one history page from the reply's `datas` (an array of dictionaries; anything else
// gives no rows), in the array's order.
// Red packets received ("heartin").
VKPackedLIstModels receivedPacketRows(const platform::Json* datas);
// Red packets sent ("heartout"); orders never paid (`PayStatus` 0, as a number or a text) give no row.
VKPackedLIstModels sentPacketRows(const platform::Json* datas);
// Recharges (list type "2") or withdrawals (any other type) ("orderlist").
VKPackedLIstModels orderRows(const platform::Json* datas, const std::string& listType);

// "2016-05-12T10:22:33" -> "05月12日": the month and day of a server time; none when the text is
// shorter than 11 characters.
std::optional<std::string> redPacketDateText(const std::string& subTime);
