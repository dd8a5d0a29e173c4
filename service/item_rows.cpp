#include "service/item_rows.h"

#include "platform/store/managed_object.h"
#include "service/store_entities.h"

bool isAdvertisementRow(const platform::ManagedObject& row) {
    const char* kindKey =
        row.entity().name() == ListModel::kEntityName ? ListModel::Key::type1 : ArticleModel::Key::type;
    const auto kind = row.valueForKey(kindKey);
    return kind == "VKAD" || kind == "VKAD2";
}
