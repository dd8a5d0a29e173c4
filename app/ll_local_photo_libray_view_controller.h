#pragma once
// The photo picker's album list: every album of the library that holds an asset, with its poster,
// name and count. Choosing one hands its name to the picker through SomeEssentialWords and goes back
// to it; "取消" leaves the picker too.

#include <memory>
#include <string>
#include <vector>

#include "common/chird_view_controller.h"
#include "platform/foundation/json.h"
#include "platform/image/image.h"
#include "platform/ui/table_view.h"

class LLLocalPhotoLibrayViewController : public ChirdViewController,
                                         public platform::TableViewDataSource,
                                         public platform::TableViewDelegate {
  public:
    std::string className() const override { return "LLLocalPhotoLibrayViewController"; }
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    const std::shared_ptr<platform::TableView>& tableView() const { return tableView_; }
    // {"groupname": name, "groupcount": "%ld"} per listed album, in the library's order.
    const std::vector<platform::Json>& photoInfo() const { return photoInfo_; }
    // The posters, parallel to photoInfo.
    const std::vector<platform::ImagePtr>& photoLibray() const { return photoLibray_; }

    void initTableView();
    void setFrameTitle();
    void addCancelButtonToPhotoLibrayLists();

    size_t tableView_numberOfRowsInSection(platform::TableView& tableView, size_t section) override;
    std::shared_ptr<platform::TableViewCell> tableView_cellForRowAtIndexPath(
        platform::TableView& tableView, const platform::IndexPath& indexPath) override;
    double tableView_heightForRowAtIndexPath(platform::TableView& tableView,
                                             const platform::IndexPath& indexPath) override;
    void tableView_didSelectRowAtIndexPath(platform::TableView& tableView,
                                           const platform::IndexPath& indexPath) override;

    void cancelButton();

  private:
    void gatherAlbums();

    std::shared_ptr<platform::TableView> tableView_;
    std::vector<platform::Json> photoInfo_;
    std::vector<platform::ImagePtr> photoLibray_;
};
