#pragma once
// The articles subsystem's scenes of the storyboard "Emergency".

// Registers "articleInfo" (VKArticleInfoViewController) and the class "MainArticleDetailVC".
void registerArticlesScenes();
