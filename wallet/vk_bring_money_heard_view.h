#pragma once
// The earning list's header (nib "VKBringMoneyHeardXIBView"): the user's share totals (articles,
// reads, income, each shown as the server sends it) and the state of the application to become a
// traffic owner (流量主), with the button that sends it. A tap on the article count or the income
// posts "VKBringMoney" with `key` "articleCount" or "moneyCount".

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/json.h"
#include "platform/ui/button.h"
#include "platform/ui/view.h"

class RequestManager;

class VKBringMoneyHeardView : public platform::View {
  public:
    static constexpr const char* kNibName = "VKBringMoneyHeardXIBView";
    static constexpr double kHeight = 150;
    // Registers the nib: the header's views, then awakeFromNib.
    static void registerNib();

    VKBringMoneyHeardView();
    std::string className() const override { return "VKBringMoneyHeardView"; }

    void awakeFromNib();
    // `wz`, `yuedu` and `shouru` as the titles of the three counts ("--" for one the record leaves out).
    void setCountsWithDic(const platform::Json& dic);
    // "-1" not applied, "0" in review, "1" approved, anything else rejected.
    void setBossStateWithStr(const std::string& state);
    // Back to what the nib shows before any answer: totals not known ("--"), the application not sent.
    void forgetCounts();

    // --- actions ---
    void jumpToArticleCount(platform::Control& sender);
    void jumpToMoneyCount(platform::Control& sender);
    void requestToRateBoss(platform::Control& sender);
    void postNotificationWithKey(const std::string& key);

    std::shared_ptr<platform::Button> aricleCount() const { return aricleCount_.lock(); }
    std::shared_ptr<platform::Button> readCount() const { return readCount_.lock(); }
    std::shared_ptr<platform::Button> moneyCount() const { return moneyCount_.lock(); }
    std::shared_ptr<platform::Button> requestToBoss() const { return requestToBoss_.lock(); }
    const std::shared_ptr<RequestManager>& manager() const { return manager_; }

  private:
    void loadNibContent();

    std::weak_ptr<platform::Button> aricleCount_, readCount_, moneyCount_, requestToBoss_;
    std::shared_ptr<RequestManager> manager_;
};
