/*
 * Keeps a list of keys, one for each act taken, beside rows_, which makes the controls showing
 * those acts busy. A take adds its keys to both and hands back one hold; letting that go clears
 * them from both. show ties a control to the same key, so both sides must build it with keyOf.
 */
#include "common/acts_under_way.h"

#include <algorithm>

// Never destroyed: the holds it ends at the process's end would tell controls torn down before it.
ActsUnderWay& ActsUnderWay::shared() {
    static ActsUnderWay* registry = new ActsUnderWay;
    return *registry;
}

// The kind is a plain integer, so the first colon ends it and an id with colons can't collide:
// kind 1 with "2:5" gives "1:2:5", kind 12 with "5" gives "12:5".
std::string ActsUnderWay::keyOf(ItemAct::Kind kind, const std::string& itemID) {
    return std::to_string(static_cast<int>(kind)) + ":" + itemID;
}

void ActsUnderWay::forgetForNextLaunch() {
    // Earlier holds know the old list only weakly, so one let go later can't erase a key taken
    // anew.
    underWay_ = std::make_shared<std::vector<std::string>>();
    rows_ = std::make_unique<platform::BusyRows>();
}

bool ActsUnderWay::isUnderWay(ItemAct::Kind kind, const std::string& itemID) const {
    const std::string key = keyOf(kind, itemID);
    return std::find(underWay_->begin(), underWay_->end(), key) != underWay_->end();
}

std::shared_ptr<platform::BusyHold> ActsUnderWay::take(ItemAct::Kind kind, const std::string& itemID) {
    return take({{kind, itemID}});
}

std::shared_ptr<platform::BusyHold> ActsUnderWay::take(
    const std::vector<std::pair<ItemAct::Kind, std::string>>& acts) {
    // Every act is checked before the first is recorded, so a refusal leaves nothing to undo.
    for (const auto& [kind, itemID] : acts)
        if (itemID.empty() || isUnderWay(kind, itemID)) return nullptr;
    std::vector<std::string> keys;
    std::vector<std::shared_ptr<platform::BusyHold>> holds;
    for (const auto& [kind, itemID] : acts) {
        keys.push_back(keyOf(kind, itemID));
        underWay_->push_back(keys.back());
        holds.push_back(rows_->hold(keys.back()));
    }
    // Letting go ends every act of the tap; the controls that show them are freed through their rows.
    return platform::BusyHold::calling(
        [underWay = std::weak_ptr<std::vector<std::string>>(underWay_), keys, holds]() mutable {
            // One entry goes per key, matching the one push per act.
            if (auto acts = underWay.lock())
                for (const auto& key : keys)
                    if (auto it = std::find(acts->begin(), acts->end(), key); it != acts->end())
                        acts->erase(it);
            for (auto& hold : holds) hold->release();
            holds.clear();
        });
}

void ActsUnderWay::show(platform::Control& control, ItemAct::Kind kind, const std::string& itemID) {
    rows_->show(control, keyOf(kind, itemID));
}
