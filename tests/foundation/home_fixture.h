#pragma once
// A fresh app home in a temp dir for each test; the previous home comes back afterwards.

#include <gtest/gtest.h>

#include "platform/foundation/app_folders.h"
#include "tests/support/temp_dir.h"

class FreshHomeTest : public ::testing::Test {
  protected:
    void SetUp() override { platform::AppFolders::setHome(home_.path()); }
    void TearDown() override { platform::AppFolders::resetHome(); }
    testsupport::TempDir home_;
};
