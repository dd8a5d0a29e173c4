#pragma once
// PesticideListVC: the pesticides of one type of the pesticide encyclopedia as a wrapping grid of
// name tiles, titled with the type; a tile opens the pesticide's detail. The opener sets the
// category and the type names.

#include <memory>
#include <string>
#include <vector>

#include "common/chird_view_controller.h"
#include "platform/foundation/json.h"
#include "platform/ui/collection_view.h"
#include "platform/ui/collection_view_layout.h"
#include "platform/ui/label.h"

// One pesticide of the list reply's `datas.ds`.
class PesticideListModel {
  public:
    std::string pesticideId;  // `ID`, a number written as decimal text
    std::string pesticideName;
    std::string rowNumber;
    std::string recordCount;

    // One record per dictionary of the array, in order; none for a missing or empty array.
    static std::vector<std::shared_ptr<PesticideListModel>> WithObjectTomodel(const platform::Json* array);
};

class PesticideListVC : public ChirdViewController,
                        public platform::CollectionViewDataSource,
                        public platform::CollectionViewDelegateFlowLayout {
  public:
    std::string className() const override { return "PesticideListVC"; }
    void viewDidLoad() override;

    void initView();
    void initData();
    size_t collectionView_numberOfItemsInSection(platform::CollectionView& collectionView,
                                                 size_t section) override;
    std::shared_ptr<platform::CollectionViewCell> collectionView_cellForItemAtIndexPath(
        platform::CollectionView& collectionView, const platform::IndexPath& indexPath) override;
    platform::Size collectionView_layout_sizeForItemAtIndexPath(
        platform::CollectionView& collectionView, platform::CollectionViewFlowLayout& layout,
        const platform::IndexPath& indexPath) override;
    platform::EdgeInsets collectionView_layout_insetForSectionAtIndex(
        platform::CollectionView& collectionView, platform::CollectionViewFlowLayout& layout,
        size_t section) override;
    void collectionView_didSelectItemAtIndexPath(platform::CollectionView& collectionView,
                                                 const platform::IndexPath& indexPath) override;

    // The type name: the request's `type1` and the title.
    const std::string& pesticideName() const { return pesticideName_; }
    void setPesticideName(std::string name) { pesticideName_ = std::move(name); }
    // The category name: the request's `type`.
    const std::string& classifyName() const { return classifyName_; }
    void setClassifyName(std::string name) { classifyName_ = std::move(name); }
    const std::shared_ptr<platform::CollectionView>& pesticideCollectionView() const {
        return pesticideCollectionView_;
    }
    // None until the reply arrives.
    const std::optional<std::vector<std::shared_ptr<PesticideListModel>>>& dataSouce() const {
        return dataSouce_;
    }

  private:
    std::string pesticideName_, classifyName_;
    std::shared_ptr<platform::CollectionView> pesticideCollectionView_;
    std::optional<std::vector<std::shared_ptr<PesticideListModel>>> dataSouce_;
    std::shared_ptr<platform::Label> pesticideItem_;
};
