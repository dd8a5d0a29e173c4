#include "questions/questions_scenes.h"

#include "platform/ui/storyboard.h"
#include "questions/emergency_vc.h"
#include "questions/question_list_cells.h"

void registerQuestionsScenes() {
    platform::Storyboard::registerScene("Emergency", "emergency",
                                        [] { return platform::ViewControllerBase::create<EmergencyVC>(); });
    registerQuestionListNibs();
}
