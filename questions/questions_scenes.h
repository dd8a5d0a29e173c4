#pragma once
// The questions subsystem's scenes of the storyboard "Emergency" and its nibs.

// Registers "emergency" (EmergencyVC), "askQ" (VKAskQuetionViewController), "answers" (AnswersForQuestion,
// the question screen), the class name "VKAskQuetionViewController" (the runner's way to the compose screen),
// the nib "VKAskVIew" (AskViewCell) and the nibs of the question and answer lists.
void registerQuestionsScenes();
