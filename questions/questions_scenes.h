#pragma once
// The questions subsystem's scenes of the storyboard "Emergency" and its nibs.

// Registers "emergency" (EmergencyVC), "askQ" (VKAskQuetionViewController), the nib "VKAskVIew"
// (AskViewCell) and the nibs of the question list (question_list_cells.h).
void registerQuestionsScenes();
