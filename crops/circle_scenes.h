#pragma once
// The crop picker, the circle chooser, the circle feed (scene "circle") and the move screen (scene
// "changeCropCircle"), with their cells' nibs. The application delegate calls this at launch.

void registerCircleScenes();
