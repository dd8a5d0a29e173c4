#pragma once
// The wallet's scenes of the storyboard "Emergency".

// Registers "wallets", "ReChargeOrCash", "setPass", "redPacket", "payWay" and "guize".
void registerWalletScenes();
