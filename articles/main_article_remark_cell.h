#pragma once
// MainArticleRemarkCell: one remark under a sponsored article (nib "MainArticleRemarkCell"): the
// author's round picture, nickname, identity badge and identity name, the shortened address, how long
// ago the remark was written, and its text.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/layout_constraint.h"
#include "platform/ui/table_view_cell.h"

class MainArticleRemarkModel;

class MainArticleRemarkCell : public platform::TableViewCell {
  public:
    static constexpr const char* kNibName = "MainArticleRemarkCell";
    static constexpr const char* kReuseIdentifier = "remarkId";
    // Registers the nib with the cell's factory.
    static void registerNib();
    static std::shared_ptr<MainArticleRemarkCell> create();
    void awakeFromNib();

    MainArticleRemarkCell();
    std::string className() const override { return "MainArticleRemarkCell"; }

    const std::shared_ptr<platform::ImageView>& userFace() const { return userFace_; }
    const std::shared_ptr<platform::Label>& Name() const { return Name_; }
    const std::shared_ptr<platform::Label>& status() const { return status_; }
    const std::shared_ptr<platform::Label>& address() const { return address_; }
    const std::shared_ptr<platform::Label>& creatDate() const { return creatDate_; }
    const std::shared_ptr<platform::Label>& content() const { return content_; }
    const std::shared_ptr<platform::Label>& identitiesName() const { return identitiesName_; }
    const std::shared_ptr<platform::LayoutConstraint>& identityH() const { return identityH_; }
    const std::shared_ptr<platform::LayoutConstraint>& identityW() const { return identityW_; }

    void setPropertiesWithModel(const MainArticleRemarkModel& model);
    // How long ago a server time ("yyyy-MM-dd?HH:mm:ss", any character at index 10) was.
    static std::string setTimeWithDateStr(const std::optional<std::string>& dateStr);
    // "province city" with the province taken out of the city and the nationality and region words
    // taken out of both.
    static std::string replaceAddressWithProvience_withCity(std::string_view provience,
                                                            std::string_view city);

    std::optional<double> layoutContentForWidth(double width) override;

  private:
    std::shared_ptr<platform::ImageView> userFace_;
    std::shared_ptr<platform::Label> Name_, status_, address_, creatDate_, content_, identitiesName_;
    std::shared_ptr<platform::View> bottomLine_;
    std::shared_ptr<platform::LayoutConstraint> identityH_, identityW_;
};
