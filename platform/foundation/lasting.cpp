#include "platform/foundation/lasting.h"

#include <vector>

#include "platform/foundation/dispatch.h"
#include "platform/foundation/run_loop.h"

namespace platform {

namespace {

// The lastings carried by the handlers running now, innermost last.
std::vector<std::shared_ptr<Lasting>>& carriedNow() {
    static std::vector<std::shared_ptr<Lasting>> carried;
    return carried;
}

// Holds other lastings from ending until it ends.
class CarriedOn final : public Lasting {
  public:
    explicit CarriedOn(std::function<void()> onEnd) : onEnd_(std::move(onEnd)) {}
    ~CarriedOn() override { endNow(); }

  private:
    void ended() override {
        auto onEnd = std::move(onEnd_);
        onEnd_ = nullptr;
        if (!onEnd) return;
        // Let go of on another thread (a request's handlers dropped there), it ends on the main one.
        if (RunLoop::main().isMainThread())
            onEnd();
        else
            dispatchMain(std::move(onEnd));
    }
    std::function<void()> onEnd_;
};

}  // namespace

void Lasting::release() {
    if (!held_) return;
    if (carriedOn_ > 0) {
        releaseAsked_ = true;
        return;
    }
    endNow();
}

void Lasting::endNow() {
    if (!held_) return;
    held_ = false;
    ended();
}

Lasting::Carrying::Carrying(std::shared_ptr<Lasting> lasting) {
    if (!lasting || !RunLoop::main().isMainThread()) return;
    carriedNow().push_back(std::move(lasting));
    pushed_ = true;
}

Lasting::Carrying::~Carrying() {
    if (pushed_) carriedNow().pop_back();
}

std::shared_ptr<Lasting> Lasting::carryOn() {
    if (!RunLoop::main().isMainThread()) return nullptr;
    std::vector<std::shared_ptr<Lasting>> carried;
    for (const auto& lasting : carriedNow())
        if (lasting->isHeld()) carried.push_back(lasting);
    if (carried.empty()) return nullptr;
    for (const auto& lasting : carried) ++lasting->carriedOn_;
    return std::make_shared<CarriedOn>([carried] {
        for (const auto& lasting : carried)
            if (--lasting->carriedOn_ == 0 && lasting->releaseAsked_) lasting->endNow();
    });
}

}  // namespace platform
