#pragma once
// Registers the encyclopedia topic screen by class name (the runner's open-screen) and the nib of
// its picture rows.
void registerEncyclopediaScenes();
