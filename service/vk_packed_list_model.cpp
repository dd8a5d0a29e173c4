#include "service/vk_packed_list_model.h"

#include "platform/foundation/text.h"
#include "service/money_amount.h"
#include "service/shown_value.h"
#include "service/stored_text.h"

namespace {

// The full address of a head picture; none without a path, which cannot make an address.
std::optional<std::string> headImageAddress(const platform::Json& element) {
    std::string address = pictureAddress(element, "HeadImage");
    if (address.empty()) return std::nullopt;
    return address;
}

// The row's amount as shown ("12.34元" with the sign of its kind); none when the element sends no
// amount that reads as a number of fen (absent, null, a text that is no whole number): the row then
// shows no sum, never one the server did not send.
std::optional<std::string> amountShown(const platform::Json& element, shown::AmountSign sign) {
    const auto fen = knownFenFromReplyValue(platform::member(element, "TotelMoney"));
    if (!fen) return std::nullopt;
    return shown::amountText(*fen, sign) + "元";
}

// The fields a received and a sent red packet share.
std::shared_ptr<VKPackedLIstModel> redPacketRow(const platform::Json& element) {
    auto row = std::make_shared<VKPackedLIstModel>();
    row->setUserName(shown::stringOrNumberText(platform::member(element, "NickName")));
    row->setUserID(storedText(element, "FUserID"));
    row->setUserIdentitiesID(storedText(element, "Identities"));
    row->setUserIconStr(headImageAddress(element));
    row->setPayTittle(storedText(element, "PayTitle"));
    // An unreadable time shows no date.
    const auto subTime = shown::serverTimeText(platform::member(element, "SubTime"));
    row->setPayTime(subTime ? redPacketDateText(*subTime) : std::nullopt);
    return row;
}

template <class Build>
VKPackedLIstModels packedRowsOf(const platform::Json* datas, Build build) {
    VKPackedLIstModels rows;
    for (const platform::Json& element : platform::objectEntries(datas)) {
        if (auto row = build(element)) rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace

std::optional<std::string> redPacketDateText(const std::string& subTime) {
    if (platform::utf16Length(subTime) < 11) return std::nullopt;
    std::string monthDay = platform::utf16Substring(subTime, 5, 6);
    monthDay = platform::utf16ReplaceAt(monthDay, 2, "月");
    return platform::utf16ReplaceAt(monthDay, 5, "日");
}

VKPackedLIstModels receivedPacketRows(const platform::Json* datas) {
    return packedRowsOf(datas, [](const platform::Json& element) {
        auto row = redPacketRow(element);
        row->setMoneyCount(amountShown(element, shown::AmountSign::None));
        row->setModelType(std::string("recive"));
        return row;
    });
}

VKPackedLIstModels sentPacketRows(const platform::Json* datas) {
    return packedRowsOf(datas, [](const platform::Json& element) -> std::shared_ptr<VKPackedLIstModel> {
        // An order that was never paid.
        if (serverFlagIs(element, "PayStatus", "0")) return nullptr;
        auto row = redPacketRow(element);
        row->setMoneyCount(amountShown(element, shown::AmountSign::Minus));
        row->setIsPayFromWX(storedText(element, "PType"));
        row->setModelType(std::string("pay"));
        return row;
    });
}

VKPackedLIstModels orderRows(const platform::Json* datas, const std::string& listType) {
    const bool recharges = listType == "2";
    return packedRowsOf(datas, [recharges](const platform::Json& element) {
        auto row = std::make_shared<VKPackedLIstModel>();
        row->setMoneyCount(
            amountShown(element, recharges ? shown::AmountSign::Plus : shown::AmountSign::Minus));
        row->setModelType(std::string(recharges ? "in" : "out"));
        row->setPayStatus(storedText(element, "IsSuccess"));
        row->setPayTime(shown::serverTimeText(platform::member(element, "SubTime")));
        return row;
    });
}
