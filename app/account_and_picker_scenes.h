#pragma once
// Registers the layout files of the photo picker's cells and the account screens that other code
// makes by class name. The application delegate calls it at launch.

void registerAccountAndPickerScenes();
