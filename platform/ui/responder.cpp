/*
 * Tracks one first responder for the whole process through a weak slot, so a destroyed holder
 * reads as none. A takeover first asks the current holder to resign, and a refusal stops it.
 * Touches travel along nextResponder() until an override keeps them or the chain ends.
 */
#include "platform/ui/responder.h"

namespace platform {

namespace {
std::weak_ptr<Responder>& firstResponderSlot() {
    static std::weak_ptr<Responder> slot;
    return slot;
}
Responder*& incomingSlot() {
    static Responder* incoming = nullptr;
    return incoming;
}
}  // namespace

Responder* Responder::incomingFirstResponder() {
    return incomingSlot();
}

std::shared_ptr<Responder> Responder::currentFirstResponder() {
    return firstResponderSlot().lock();
}

bool Responder::isFirstResponder() const {
    return currentFirstResponder().get() == this;
}

bool Responder::becomeFirstResponder() {
    if (isFirstResponder()) return true;
    if (!canBecomeFirstResponder()) return false;
    if (auto current = currentFirstResponder()) {
        // Set only while the holder resigns, so its didResignFirstResponder() can see who takes
        // over; cleared even when it refuses.
        incomingSlot() = this;
        bool resigned = current->resignFirstResponder();
        incomingSlot() = nullptr;
        if (!resigned) return false;
    }
    // Stored before the hook, so isFirstResponder() already holds inside it; this needs an owning
    // shared_ptr, else weak_from_this() is empty.
    firstResponderSlot() = weak_from_this();
    didBecomeFirstResponder();
    return true;
}

bool Responder::resignFirstResponder() {
    // Not holding the status counts as success, without calling the hook.
    if (!isFirstResponder()) return true;
    if (!canResignFirstResponder()) return false;
    firstResponderSlot().reset();
    didResignFirstResponder();
    return true;
}

void Responder::forceResignFirstResponder() {
    if (!isFirstResponder()) return;
    firstResponderSlot().reset();
    didResignFirstResponder();
}

void Responder::touchesBegan(const Touch& t) {
    if (auto next = nextResponder()) next->touchesBegan(t);
}
void Responder::touchesMoved(const Touch& t) {
    if (auto next = nextResponder()) next->touchesMoved(t);
}
void Responder::touchesEnded(const Touch& t) {
    if (auto next = nextResponder()) next->touchesEnded(t);
}
void Responder::touchesCancelled(const Touch& t) {
    if (auto next = nextResponder()) next->touchesCancelled(t);
}

}  // namespace platform
