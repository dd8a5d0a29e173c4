#include "service/store_entities.h"

void registerYunZhiTangClasses(platform::ManagedObjectModel& model) {
    model.registerClass<ListModel>(ListModel::kEntityName);
    model.registerClass<ArticleModel>(ArticleModel::kEntityName);
    model.registerClass<CropModel>(CropModel::kEntityName);
    model.registerClass<MainInterfaceListModel>(MainInterfaceListModel::kEntityName);
    model.registerClass<NoteMessageModel>(NoteMessageModel::kEntityName);
    model.registerClass<NotifyMessageModel>(NotifyMessageModel::kEntityName);
    model.registerClass<BringMoneyArticleModel>(BringMoneyArticleModel::kEntityName);
}
