/*
 * Shows one recharge or withdrawal: its result and time on the left, its amount on the right. The
 * constructor fixes fonts and colours, setCellInfo replaces all three texts for each record, and
 * layoutContentForWidth places them and returns the row's height.
 */
#include "wallet/vk_wallet_pay_view_cell.h"

#include <algorithm>

#include "platform/foundation/text.h"
#include "platform/ui/text/font.h"
#include "service/vk_packed_list_model.h"

using namespace platform;

namespace {
constexpr double kPayMargin = 12;
}  // namespace

VKWalletPayViewCell::VKWalletPayViewCell() : TableViewCell(TableViewCellStyle::Default, kIdentifier) {
    payInfo_ = View::create<Label>();
    payInfo_->setFont(Font::systemFont(16));
    time_ = View::create<Label>();
    time_->setFont(Font::systemFont(13));
    time_->setTextColor(Color::gray());
    moneyCount_ = View::create<Label>();
    moneyCount_->setFont(Font::systemFont(16));
    moneyCount_->setTextAlignment(TextAlignment::Right);
    for (const auto& v : std::initializer_list<std::shared_ptr<View>>{payInfo_, time_, moneyCount_})
        contentView()->addSubview(v);
}

std::string VKWalletPayViewCell::payTimeText(const std::string& payTime) {
    // The length check also keeps both cuts below, at 10 and 11, inside the text.
    if (utf16Length(payTime) < 19) return payTime;
    // Drops the unit at index 10 whatever it is, so "2016-05-03 12:34:56" comes back unchanged.
    return utf16SubstringTo(utf16SubstringTo(payTime, 10) + " " + utf16SubstringFrom(payTime, 11), 19);
}

void VKWalletPayViewCell::setCellInfo(const std::shared_ptr<VKPackedLIstModel>& model) {
    // A status other than "1" is worded as failed.
    const bool succeeded = model->payStatus() == "1";
    // The controller gives this cell "in" and "out" records only, so the else branch means "out".
    if (model->modelType() == "in")
        payInfo_->setText(succeeded ? "充值成功" : "充值失败");
    else
        payInfo_->setText(succeeded ? "提现成功" : "提现失败");
    moneyCount_->setText(model->moneyCount().value_or(""));
    time_->setText(payTimeText(model->payTime().value_or("")));
}

void VKWalletPayViewCell::setSelected(bool selected, bool animated) {
    TableViewCell::setSelected(selected, animated);
}

std::optional<double> VKWalletPayViewCell::layoutContentForWidth(double width) {
    const double right = width - kPayMargin;
    const double moneyWidth = 120;
    // Width 375 leaves 363 - 120 - 8 - 12 = 223; below 152 the result is held at 0.
    const double textWidth = std::max(0.0, right - moneyWidth - 8 - kPayMargin);
    payInfo_->setFrame(Rect(kPayMargin, kPayMargin, textWidth, 20));
    time_->setFrame(Rect(kPayMargin, kPayMargin + 24, textWidth, 17));
    moneyCount_->setFrame(Rect(right - moneyWidth, kPayMargin + 10, moneyWidth, 20));
    // 41 is the time's offset of 24 plus its height of 17, so the row is 65 high.
    return 2 * kPayMargin + 41;
}
