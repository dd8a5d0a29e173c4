#pragma once
// Shared fixture of the view kit's tests: a manual clock, a fixed text metric, a known screen size
// and a fresh application; plus a controller that records its lifecycle calls.

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/application.h"
#include "platform/ui/responder.h"
#include "platform/ui/screen.h"
#include "platform/ui/text/fixed_metric_measurer.h"
#include "platform/ui/view_controller.h"
#include "platform/ui/window.h"
#include "tests/support/loop_fixture.h"

namespace uitest {

class UiTest : public testsupport::LoopTest {
  protected:
    void SetUp() override {
        LoopTest::SetUp();
        platform::Screen::setSize({375, 667});
        platform::Application::shared().reset();
    }
    void TearDown() override {
        if (auto r = platform::Responder::currentFirstResponder()) r->forceResignFirstResponder();
        platform::Application::shared().reset();
        platform::Screen::setSize({375, 667});
        LoopTest::TearDown();
    }
    // A visible key window over the screen with `root` as its root controller.
    std::shared_ptr<platform::Window> showWindow(std::shared_ptr<platform::ViewControllerBase> root) {
        auto window = std::make_shared<platform::Window>();
        window->setRootViewController(std::move(root));
        window->makeKeyAndVisible();
        return window;
    }

    platform::ScopedTextMeasurer metric_{std::make_shared<platform::FixedMetricMeasurer>()};
};

// Writes "<name>.<call>" to a shared log for each lifecycle call.
class RecordingController : public platform::ViewControllerBase {
  public:
    RecordingController(std::string name, std::shared_ptr<std::vector<std::string>> log)
        : name_(std::move(name)), log_(std::move(log)) {}
    std::string className() const override { return "RecordingController"; }
    void viewDidLoad() override { note("viewDidLoad"); }
    void viewDidUnload() override { note("viewDidUnload"); }
    void viewWillAppear(bool) override { note("viewWillAppear"); }
    void viewDidAppear(bool) override { note("viewDidAppear"); }
    void viewWillDisappear(bool) override { note("viewWillDisappear"); }
    void viewDidDisappear(bool) override { note("viewDidDisappear"); }
    const std::string& name() const { return name_; }

  private:
    void note(const std::string& call) { log_->push_back(name_ + "." + call); }
    std::string name_;
    std::shared_ptr<std::vector<std::string>> log_;
};

}  // namespace uitest
