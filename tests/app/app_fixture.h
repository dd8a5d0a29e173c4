#pragma once
// Fixture of the app frame's tests: the sample server on loopback with a fresh app home, a manual
// clock, a fixed text metric, a 320 × 568 screen and a fresh application and shared RequestManager.

#include <memory>

#include "platform/ui/application.h"
#include "platform/ui/screen.h"
#include "platform/ui/text/fixed_metric_measurer.h"
#include "platform/ui/text/text_measurer.h"
#include "service/request_manager.h"
#include "tools/sample-server/testing/sample_server_test.h"

class AppTest : public testsupport::SampleServerTest {
  protected:
    void SetUp() override {
        SampleServerTest::SetUp();
        RequestManager::resetSharedForTesting();
        platform::Screen::setSize({320, 568});
        platform::Application::shared().reset();
    }
    void TearDown() override {
        platform::Application::shared().reset();
        platform::Screen::setSize({375, 667});
        RequestManager::resetSharedForTesting();
        SampleServerTest::TearDown();
    }

    platform::ScopedTextMeasurer metric_{std::make_shared<platform::FixedMetricMeasurer>()};
};
