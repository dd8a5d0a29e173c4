#pragma once
// A window: the root of a view tree on screen, holding a root view controller, and the entry of
// touches. One window is the key window.

#include <memory>
#include <vector>

#include "platform/ui/view.h"

namespace platform {

class Window : public View {
  public:
    // A window over the whole main screen.
    Window();
    explicit Window(const Rect& frame);
    ~Window() override;
    std::string className() const override { return "Window"; }

    std::shared_ptr<ViewControllerBase> rootViewController() const { return rootViewController_; }
    // Installs the controller's view filling the window; a visible window makes it appear.
    void setRootViewController(std::shared_ptr<ViewControllerBase> controller);

    // Shows the window (not hidden) and makes it the key window; the root controller appears.
    void makeKeyAndVisible();
    void makeKeyWindow();
    bool isKeyWindow() const;
    static std::shared_ptr<Window> keyWindow();

    // --- touches (window coordinates; one finger) ---
    // A touch goes to the gesture recognisers of the hit view and its ancestors, and to the hit view
    // itself (controls track it). A recogniser that recognises with cancelsTouchesInView cancels the
    // view's touch. A single-tap recogniser above an enabled control leaves that control's taps alone.
    void touchDown(Point p);
    void touchMove(Point p);
    void touchUp(Point p);
    void touchCancel();
    // Down and up at one point.
    void tap(Point p);

  protected:
    void boundsSizeDidChange(Size oldSize) override;
    // Keeps the keyboard and the edit menu in front of what is added after them.
    void didAddSubview(View* subview) override;

  private:
    struct TouchSession;
    void layoutRootView();
    void finishTouch(bool cancelled, Point p);

    std::shared_ptr<ViewControllerBase> rootViewController_;
    bool touching_ = false;
    std::unique_ptr<TouchSession> session_;
    Point lastTapPoint_;
    double lastTapTime_ = -1;
    int lastTapCount_ = 0;
};

}  // namespace platform
