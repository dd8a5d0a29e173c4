#pragma once
// A loop test whose app home (defaults, Documents, the store file) is a temporary folder of its own,
// removed after the test.

#include "platform/foundation/app_folders.h"
#include "tests/support/loop_fixture.h"
#include "tests/support/temp_dir.h"

namespace testsupport {

class OwnHomeTest : public LoopTest {
  protected:
    void SetUp() override {
        LoopTest::SetUp();
        platform::AppFolders::setHome(temp_.path());
    }
    void TearDown() override {
        platform::AppFolders::resetHome();
        LoopTest::TearDown();
    }
    TempDir temp_;
};

}  // namespace testsupport
