#pragma once
// The article editor's scenes: "newArt" of the storyboard "Emergency" (VKNewArticleViewController)
// and the class names "VKNewArticleViewController" and "ReprintedArticlVC" (the reprint screen that the
// article list opens by name).
void registerArticleEditorScenes();
