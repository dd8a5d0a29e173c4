#pragma once
// A small model and a store file in a fresh temp dir, with helpers to fill and read rows.

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/store/fetch_request.h"
#include "platform/store/managed_object.h"
#include "platform/store/managed_object_context.h"
#include "platform/store/managed_object_model.h"
#include "tests/support/temp_dir.h"

namespace storetest {

using Values = std::vector<std::pair<std::string, std::optional<std::string>>>;

// Question: kind, cropID, pinned, time, text, note. Crop: cropID, name, updateDate.
std::shared_ptr<platform::ManagedObjectModel> makeModel();

class StoreTest : public ::testing::Test {
  protected:
    // A context on the fixture's file; a failure to open fails the test and gives nullptr.
    std::shared_ptr<platform::ManagedObjectContext> open();
    std::shared_ptr<platform::ManagedObject> insert(platform::ManagedObjectContext& context,
                                                    const std::string& entity, const Values& values);
    std::vector<std::shared_ptr<platform::ManagedObject>> fetch(platform::ManagedObjectContext& context,
                                                                const platform::FetchRequest& request);

    testsupport::TempDir dir_;
    std::string path_ = (dir_ / "store.sqlite").string();
    std::shared_ptr<platform::ManagedObjectModel> model_ = makeModel();
};

// One attribute of each object, absent shown as "<absent>".
std::vector<std::string> column(const std::vector<std::shared_ptr<platform::ManagedObject>>& objects,
                                const std::string& key);

}  // namespace storetest
