#pragma once
// AskViewCell: the header of the ask-expert tab's one section (nib "VKAskVIew"): three tabs over the
// list, "最新问题" and "技术文章" that switch the list and "招财进宝" that opens the earning articles,
// and a badge on the first tab for new questions announced by push. It switches nothing itself: it
// posts "askView" with the tab's key and the tab decides. It follows the tab's own switches
// ("selectqt", "selectart") and shows the badge on "showNewQustionBadge".

#include <memory>
#include <string>

#include "platform/foundation/notification_center.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/text/attributed_string.h"
#include "platform/ui/view.h"

class AskViewCell : public platform::View {
  public:
    static constexpr const char* kNibName = "VKAskVIew";
    static constexpr double kHeight = 61;

    // The header as the nib gives it: laid out for the screen width, awake.
    static std::shared_ptr<AskViewCell> create();
    std::string className() const override { return "AskViewCell"; }

    const std::shared_ptr<platform::Button>& questionsBTN() const { return questionsBTN_; }
    const std::shared_ptr<platform::Button>& articlesBTN() const { return articlesBTN_; }
    const std::shared_ptr<platform::Button>& bringMoneyBTN() const { return bringMoneyBTN_; }
    const std::shared_ptr<platform::Label>& questionNewCountBage() const { return questionNewCountBage_; }

    void awakeFromNib();
    void selectQuectionBTN();
    void selectArticleBTN();
    void showNewQustionBadge();
    void newQuestions(platform::Control& sender);
    void newArticles(platform::Control& sender);
    void zhaoCaiJinBao(platform::Control& sender);
    static void postNotiFicatonWithString(const std::string& key);
    static platform::AttributedString setButtonAttributeTitleWithTitle_AndTitleImageName_ImageRect_WithColor(
        const std::string& title, const std::string& imageName, const platform::Rect& rect,
        const std::string& color);

  private:
    void layoutForWidth(double width);

    std::shared_ptr<platform::Button> questionsBTN_;
    std::shared_ptr<platform::Button> articlesBTN_;
    std::shared_ptr<platform::Button> bringMoneyBTN_;
    std::shared_ptr<platform::Label> questionNewCountBage_;
    platform::ObserverToken selectArtObserver_;
    platform::ObserverToken selectQtObserver_;
    platform::ObserverToken badgeObserver_;
};
