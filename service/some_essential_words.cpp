#include "service/some_essential_words.h"

#include "service/shared_instance.h"

namespace {
SharedInstance<SomeEssentialWords>& shared() {
    static SharedInstance<SomeEssentialWords> instance;
    return instance;
}
}  // namespace

std::shared_ptr<SomeEssentialWords> SomeEssentialWords::shareWords() {
    return shared().get([] { return std::shared_ptr<SomeEssentialWords>(new SomeEssentialWords()); });
}

void SomeEssentialWords::resetSharedForTesting() {
    shared().reset();
}
