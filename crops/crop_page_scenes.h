#pragma once
// The crop page (CropDetailVC, made by class name with "titleName" and "cropId") and the nib of its
// three-picture row. The application delegate calls this at launch.

void registerCropPageScenes();
