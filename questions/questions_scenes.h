#pragma once
// The questions subsystem's scenes of the storyboard "Emergency".

// Registers "emergency" (EmergencyVC).
void registerQuestionsScenes();
