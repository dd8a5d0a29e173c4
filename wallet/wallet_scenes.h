#pragma once
// The wallet's scenes of the storyboard "Emergency".

// Registers the wallet's scenes of "Emergency" (wallet_scenes.cpp lists them) and the earning
// header's nib.
void registerWalletScenes();
