/*
 * Builds and fills the red-packet row of the wallet history. The constructor makes the subviews
 * once and sizes them for the screen width; setCellInfo then rewrites texts and the amount's
 * colour for each record the cell is given. Frames are set by hand in layoutContentForWidth, which
 * reads the avatar's side from the constant of iconWidth_, so a change of side has to go through
 * that constraint.
 */
#include "wallet/vk_wallet_packet_view_cell.h"

#include <algorithm>

#include "common/sized_picture.h"
#include "platform/foundation/text.h"
#include "platform/ui/screen.h"
#include "platform/ui/text/attributed_string.h"
#include "platform/ui/text/font.h"
#include "service/shown_value.h"
#include "service/vk_packed_list_model.h"

using namespace platform;

namespace {

constexpr double kMargin = 12;

Color receivedGreen() {
    return Color::rgb255(20, 206, 161);
}

std::shared_ptr<Label> makeLabel(double size, Color color, TextAlignment alignment = TextAlignment::Left) {
    auto label = View::create<Label>();
    label->setFont(Font::systemFont(size));
    label->setTextColor(color);
    label->setTextAlignment(alignment);
    return label;
}

}  // namespace

VKWalletPacketViewCell::VKWalletPacketViewCell() : TableViewCell(TableViewCellStyle::Default, kIdentifier) {
    icon_ = View::create<ImageView>();
    icon_->setContentMode(ContentMode::ScaleAspectFill);
    packetInfo_ = makeLabel(16, Color::black());
    packetFrom_ = makeLabel(14, Color::darkGray());
    time_ = makeLabel(14, Color::gray());
    moneyCount_ = makeLabel(16, Color::black(), TextAlignment::Right);
    moneyInfo_ = makeLabel(14, Color::gray(), TextAlignment::Right);
    for (const auto& v : std::initializer_list<std::shared_ptr<View>>{icon_, packetInfo_, packetFrom_, time_,
                                                                      moneyCount_, moneyInfo_})
        contentView()->addSubview(v);
    iconWidth_ = LayoutConstraint::create(icon_, LayoutAttribute::Width, LayoutRelation::Equal, nullptr,
                                          LayoutAttribute::NotAnAttribute, 1, 40);
    // Comes last because it dereferences the labels and iconWidth_, which must exist by then.
    awakeFromNib();
}

void VKWalletPacketViewCell::awakeFromNib() {
    struct Sizes {
        double width, icon, info, from, time, moneyInfo, money;
    };
    static constexpr Sizes kSizes[] = {
        {320, 38, 15, 13, 13, 13, 15},
        {375, 40, 16, 14, 14, 14, 16},
        {414, 44, 16, 14, 14, 14, 14},
    };
    // Rows match by exact screen width: 320 gives an avatar of 38, while at a width not listed,
    // such as 390, the constructor's 40 and its font sizes stay.
    for (const Sizes& s : kSizes) {
        if (Screen::width() != s.width) continue;
        iconWidth_->setConstant(s.icon);
        packetInfo_->setFont(Font::systemFont(s.info));
        packetFrom_->setFont(Font::systemFont(s.from));
        time_->setFont(Font::systemFont(s.time));
        moneyInfo_->setFont(Font::systemFont(s.moneyInfo));
        moneyCount_->setFont(Font::systemFont(s.money));
    }
    // After the loop, since the radius follows the side chosen: 38 gives 19, which rounds the
    // square avatar into a circle.
    icon_->setCornerRadius(iconWidth_->constant() / 2);
    icon_->setClipsToBounds(true);
}

// A reused cell still holds its last record, so both branches set the same labels and the amount's
// colour, and a missing amount or time becomes empty text. A kind other than "recive" is worded as
// a sent packet.
void VKWalletPacketViewCell::setCellInfo(const std::shared_ptr<VKPackedLIstModel>& model) {
    sized_picture::load(*icon_, model->userIconStr(), "@1e_1c_100w_100h");
    std::string prefix;
    if (model->modelType() == "recive") {
        packetInfo_->setText("收到答谢红包");
        moneyCount_->setText(model->moneyCount().value_or(""));
        moneyCount_->setTextColor(receivedGreen());
        // A row without its amount says nothing of money stored: no sum, no "已存入钱包".
        moneyInfo_->setText(model->moneyCount() ? "已存入钱包" : "");
        prefix = "来自";
    } else {
        packetInfo_->setText(model->isPayFromWX() == "1" ? "发出红包(微信付)" : "发出红包");
        moneyCount_->setText(model->moneyCount().value_or(""));
        moneyCount_->setTextColor(Color::red());
        moneyInfo_->setText(model->moneyCount() ? "已接收" : "");
        prefix = "感谢";
    }
    // The name after the two characters of the prefix, in green; a record without a name shows the
    // prefix alone.
    const std::string name = shown::text(model->userName());
    TextAttributes plain;
    // Taken from the label, so the attributed text keeps the size chosen by awakeFromNib.
    plain.font = packetFrom_->font();
    AttributedString from(prefix + name, plain);
    TextAttributes green;
    green.foregroundColor = receivedGreen();
    // Counted in UTF-16 units, not bytes: "来自" takes 2, so for the name "Tom" the green starts at
    // 2 and runs for 3. A new prefix must also be 2 units long.
    from.addAttributes(green, TextRange(2, utf16Length(name)));
    packetFrom_->setAttributedText(from);
    time_->setText(model->payTime().value_or(""));
}

void VKWalletPacketViewCell::setSelected(bool selected, bool animated) {
    TableViewCell::setSelected(selected, animated);
}

std::optional<double> VKWalletPacketViewCell::layoutContentForWidth(double width) {
    // Three lines beside the avatar: what happened and the amount, from or to whom and where the money
    // went, then the date.
    const double side = iconWidth_->constant();
    // The three lines end at 12 + 41 + 19 = 72, and the lower margin makes 84; an avatar of 40
    // then sits at y 22.
    const double height = 2 * kMargin + 60;
    icon_->setFrame(Rect(kMargin, (height - side) / 2, side, side));
    const double left = kMargin + side + 10;
    const double right = width - kMargin;
    const double moneyWidth = 100;
    // Width 375 with an avatar of 40 leaves 363 - 100 - 8 - 62 = 193; a row too narrow for the
    // amount column gets 0, not a negative width.
    const double textWidth = std::max(0.0, right - moneyWidth - 8 - left);
    packetInfo_->setFrame(Rect(left, kMargin, textWidth, 20));
    packetFrom_->setFrame(Rect(left, kMargin + 21, textWidth, 19));
    time_->setFrame(Rect(left, kMargin + 41, textWidth, 19));
    moneyCount_->setFrame(Rect(right - moneyWidth, kMargin, moneyWidth, 20));
    moneyInfo_->setFrame(Rect(right - moneyWidth, kMargin + 21, moneyWidth, 19));
    return height;
}
