#pragma once
// VKArticlePersonTableViewCell: the author row of the article info screen (prototype "personInfo"):
// avatar, nickname, identity badge, shortened address and the follow button. The avatar asks the
// screen to open the author's page ("jumpToLookThisPerson"); the follow button follows or unfollows
// the author on the server and then in the stored article rows.

#include <memory>
#include <string>
#include <string_view>

#include "platform/foundation/json.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/layout_constraint.h"
#include "platform/ui/table_view_cell.h"

class RequestManager;

class VKArticlePersonTableViewCell : public platform::TableViewCell {
  public:
    static constexpr const char* kReuseIdentifier = "personInfo";
    static std::shared_ptr<VKArticlePersonTableViewCell> create();
    void awakeFromNib();
    VKArticlePersonTableViewCell();
    std::string className() const override { return "VKArticlePersonTableViewCell"; }

    // The address line of a person: the city (after a space) without the province, the province in
    // front, then the words of the fixed list taken out; exactly one space left shows "岚禾网友".
    static std::string addressText(std::string_view province, std::string_view city);

    const std::shared_ptr<platform::Button>& userIconButton() const { return userIconButton_; }
    const std::shared_ptr<platform::Label>& userNameLabel() const { return userNameLabel_; }
    const std::shared_ptr<platform::Label>& adressLabel() const { return adressLabel_; }
    const std::shared_ptr<platform::Label>& identities() const { return identities_; }
    const std::shared_ptr<platform::Button>& concernButton() const { return concernButton_; }
    const std::shared_ptr<platform::LayoutConstraint>& identitiesWidth() const { return identitiesWidth_; }
    const std::shared_ptr<platform::LayoutConstraint>& iconWidth() const { return iconWidth_; }
    const std::shared_ptr<platform::LayoutConstraint>& nameToButtomDistance() const {
        return nameToButtomDistance_;
    }
    const platform::Json& model() const { return model_; }
    const std::string& personID() const { return personID_; }
    bool isCover() const { return isCover_; }

    void setCellInfo(const platform::Json& author);
    void jumpToUserInfo();
    void concernThisPerson();

    std::optional<double> layoutContentForWidth(double width) override;

  private:
    std::string fieldText(std::string_view key) const;

    std::shared_ptr<platform::Button> userIconButton_, concernButton_;
    std::shared_ptr<platform::Label> userNameLabel_, adressLabel_, identities_;
    std::shared_ptr<platform::View> bottomGap_;
    std::shared_ptr<platform::LayoutConstraint> identitiesWidth_, iconWidth_, nameToButtomDistance_;
    platform::Json model_ = platform::Json::object();
    std::shared_ptr<RequestManager> manager_;
    std::string personID_;
    bool isCover_ = false;
};
