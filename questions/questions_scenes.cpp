#include "questions/questions_scenes.h"

#include "platform/ui/class_registry.h"
#include "platform/ui/storyboard.h"
#include "questions/answer_cells.h"
#include "questions/answers_for_question.h"
#include "questions/ask_view_cell.h"
#include "questions/emergency_vc.h"
#include "questions/question_list_cells.h"
#include "questions/vk_ask_quetion_view_controller.h"
#include "questions/vk_invit_expert_view_controller.h"

using namespace platform;

void registerQuestionsScenes() {
    Storyboard::registerScene("Emergency", "emergency",
                              [] { return ViewControllerBase::create<EmergencyVC>(); });
    Storyboard::registerScene("Emergency", "askQ",
                              [] { return ViewControllerBase::create<VKAskQuetionViewController>(); });
    // The compose screen by class name too, for the runner until the circle chooser opens the scene.
    ClassRegistry::registerClass("VKAskQuetionViewController", [](const Json&) {
        return ViewControllerBase::create<VKAskQuetionViewController>();
    });
    // The question screen keeps the question handed over when it is made.
    Storyboard::registerScene("Emergency", AnswersForQuestion::kSceneIdentifier,
                              [] { return AnswersForQuestion::withHandedOverQuestion(); });
    // Inviting experts to the question the question screen hands over.
    Storyboard::registerScene("Emergency", VKInvitExpertViewController::kSceneIdentifier,
                              [] { return VKInvitExpertViewController::withHandedOverQuestion(); });
    Nib::registerView(AskViewCell::kNibName, [] { return AskViewCell::create(); });
    registerQuestionListNibs();
    registerAnswerCellNibs();
}
