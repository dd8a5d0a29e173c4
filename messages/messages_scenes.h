#pragma once
// Registers the nibs of the messages tab: the rows "VKnoteMessageViewCell" and
// "VKNotifyMessageViewCell", each sized for the screen width when it is loaded.

void registerMessagesScenes();
