#pragma once
// The registration check, the pesticide encyclopedia and their native result and detail screens,
// made by class name (ClassRegistry) with their inputs as properties. The application delegate calls
// this at launch; the home screen opens "QueryVC" and "PesticideScienceVC" by name.

void registerQueryAndPesticideScenes();
