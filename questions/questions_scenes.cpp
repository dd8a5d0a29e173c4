#include "questions/questions_scenes.h"

#include "platform/ui/storyboard.h"
#include "questions/emergency_vc.h"

void registerQuestionsScenes() {
    platform::Storyboard::registerScene("Emergency", "emergency",
                                        [] { return platform::ViewControllerBase::create<EmergencyVC>(); });
}
