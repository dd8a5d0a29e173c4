#pragma once
// The questions subsystem's scenes of the storyboard "Emergency".

// Registers "emergency" (EmergencyVC) and the nibs of the question list (question_list_cells.h).
void registerQuestionsScenes();
