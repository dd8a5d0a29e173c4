#pragma once
// The wallet's scenes of the storyboard "Emergency".

// Registers "wallets", "ReChargeOrCash", "setPass", "redPacket", "payWay", "bnbn", "BringMoney" and
// "guize", and the earning header's nib.
void registerWalletScenes();
