#pragma once
// The scene "answers" until the question screen (AnswersForQuestion) takes its place: the first page
// of the answers of RequestManager::model() in answer cells, so that the cells are reachable from
// launch. It does what the answer cells ask of the screen that shows them, and nothing more: it
// closes their panels while its list scrolls ("hiddinMoreView"), drops the row of a deleted answer
// ("deleteAnswer") and opens the wallet's red packet screen ("jumpToRedPacket").

#include <memory>
#include <vector>

#include "app/chird_view_controller.h"
#include "platform/foundation/notification_center.h"
#include "platform/ui/table_view.h"

class AnswerModel;

class AnswerListInterimVC : public ChirdViewController,
                            public platform::TableViewDataSource,
                            public platform::TableViewDelegate {
  public:
    std::string className() const override { return "AnswerListInterimVC"; }
    void viewDidLoad() override;

    const std::shared_ptr<platform::TableView>& tableView() const { return tableView_; }
    const std::vector<std::shared_ptr<AnswerModel>>& array() const { return array_; }

    // Loads page 1 of the answers.
    void reloadTableVIewData();
    // Opens the wallet's red packet screen (the scene "redPacket") when this screen is on top.
    void openRedPacketScene();

    size_t tableView_numberOfRowsInSection(platform::TableView&, size_t) override { return array_.size(); }
    std::shared_ptr<platform::TableViewCell> tableView_cellForRowAtIndexPath(platform::TableView& table,
                                                                           const platform::IndexPath& p) override;
    double tableView_heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
    void scrollViewDidScroll(platform::ScrollView& scrollView) override;

  private:
    void observeNotifications();

    std::shared_ptr<platform::TableView> tableView_;
    std::vector<std::shared_ptr<AnswerModel>> array_;
    platform::ObserverToken deleteObserver_, redPacketObserver_;
};
