/*
 * Hands out the shared posting state through sharedInstanceOf, which tests can reset.
 */
#include "service/some_essential_words.h"

#include "service/shared_instance.h"

std::shared_ptr<SomeEssentialWords> SomeEssentialWords::shareWords() {
    // std::make_shared could not reach the private constructor; this lambda can.
    return sharedInstanceOf<SomeEssentialWords>().get(
        [] { return std::shared_ptr<SomeEssentialWords>(new SomeEssentialWords()); });
}

void SomeEssentialWords::resetSharedForTesting() {
    sharedInstanceOf<SomeEssentialWords>().reset();
}
