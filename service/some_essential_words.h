#pragma once
// The shared posting state: the question or article the compose screen is writing, the photo
// picker's settings and the images it hands back, and the flags that tell the question tab what to do
// when it next comes on screen. A post takes its own copy at hand-over (service/post_drafts.h), so
// nothing here is read by a post in flight. Data only: nothing here talks to the server or the store.
// Each launch starts afresh.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/json.h"
#include "service/posting_types.h"

class SomeEssentialWords {
  public:
    using Text = std::optional<std::string>;

    static std::shared_ptr<SomeEssentialWords> shareWords();
    static void resetSharedForTesting();

    // --- photo picker ---
    const Text& textForSearch() const { return textForSearch_; }
    void setTextForSearch(Text v) { textForSearch_ = std::move(v); }
    bool doSearchAllPhotos() const { return doSearchAllPhotos_; }
    void setDoSearchAllPhotos(bool v) { doSearchAllPhotos_ = v; }
    // Images chosen for the post being written (the picker appends to this very list).
    ImageList& imagesArr() { return imagesArr_; }
    const ImageList& imagesArr() const { return imagesArr_; }
    void setImagesArr(ImageList v) { imagesArr_ = std::move(v); }
    int32_t numberOfSelectImages() const { return numberOfSelectImages_; }
    void setNumberOfSelectImages(int32_t v) { numberOfSelectImages_ = v; }
    bool isChooseImage() const { return isChooseImage_; }
    void setIsChooseImage(bool v) { isChooseImage_ = v; }
    bool isChooseQuestionImage() const { return isChooseQuestionImage_; }
    void setIsChooseQuestionImage(bool v) { isChooseQuestionImage_ = v; }

    // --- question draft ---
    bool isPostQuestion() const { return isPostQuestion_; }
    void setIsPostQuestion(bool v) { isPostQuestion_ = v; }
    const Text& questinText() const { return questinText_; }
    void setQuestinText(Text v) { questinText_ = std::move(v); }
    const std::optional<PictureList>& upLoadImagesArr() const { return upLoadImagesArr_; }
    void setUpLoadImagesArr(std::optional<PictureList> v) { upLoadImagesArr_ = std::move(v); }
    std::vector<platform::Json>& questionImageUploadArr() { return questionImageUploadArr_; }
    void setQuestionImageUploadArr(std::vector<platform::Json> v) { questionImageUploadArr_ = std::move(v); }
    ImageList& questionImageArr() { return questionImageArr_; }
    void setQuestionImageArr(ImageList v) { questionImageArr_ = std::move(v); }
    bool isSelfDeleteSomeThing() const { return isSelfDeleteSomeThing_; }
    void setIsSelfDeleteSomeThing(bool v) { isSelfDeleteSomeThing_ = v; }

    // --- article draft ---
    // Covers as chosen; none until the editor sends.
    const std::optional<ImageList>& articleCoverImageArr() const { return articleCoverImageArr_; }
    void setArticleCoverImageArr(std::optional<ImageList> v) { articleCoverImageArr_ = std::move(v); }
    // Covers in order: a picture still to upload or the path of one already uploaded.
    PictureList& articleUpLoadImageArr() { return articleUpLoadImageArr_; }
    const PictureList& articleUpLoadImageArr() const { return articleUpLoadImageArr_; }
    void setArticleUpLoadImageArr(PictureList v) { articleUpLoadImageArr_ = std::move(v); }
    // Body pictures in the order of their placeholders (a picture to upload, or the path of a picture
    // the re-edited article already had); none until the editor sends.
    const std::optional<PictureList>& articleTextImageArr() const { return articleTextImageArr_; }
    void setArticleTextImageArr(std::optional<PictureList> v) { articleTextImageArr_ = std::move(v); }
    // Where each body picture stands in articleText, in UTF-16 units: a picture character the user
    // pasted into the words is no picture's place.
    const std::vector<size_t>& articleTextImageLocations() const { return articleTextImageLocations_; }
    void setArticleTextImageLocations(std::vector<size_t> v) { articleTextImageLocations_ = std::move(v); }
    const Text& articlePleaceHolderText() const { return articlePleaceHolderText_; }
    void setArticlePleaceHolderText(Text v) { articlePleaceHolderText_ = std::move(v); }
    const Text& articleTitle() const { return articleTitle_; }
    void setArticleTitle(Text v) { articleTitle_ = std::move(v); }
    const Text& articleText() const { return articleText_; }
    void setArticleText(Text v) { articleText_ = std::move(v); }
    bool isSendArticleInfo() const { return isSendArticleInfo_; }
    void setIsSendArticleInfo(bool v) { isSendArticleInfo_ = v; }
    bool isPostArticleNow() const { return isPostArticleNow_; }
    void setIsPostArticleNow(bool v) { isPostArticleNow_ = v; }
    bool isPostQusetionNow() const { return isPostQusetionNow_; }
    void setIsPostQusetionNow(bool v) { isPostQusetionNow_ = v; }

  private:
    SomeEssentialWords() = default;

    Text textForSearch_;
    bool doSearchAllPhotos_ = true;
    ImageList imagesArr_;
    bool isPostQuestion_ = false;
    bool isChooseImage_ = false;
    Text questinText_;
    std::optional<PictureList> upLoadImagesArr_;
    int32_t numberOfSelectImages_ = 0;
    bool isSelfDeleteSomeThing_ = false;
    std::vector<platform::Json> questionImageUploadArr_;
    ImageList questionImageArr_;
    std::optional<ImageList> articleCoverImageArr_;
    PictureList articleUpLoadImageArr_;
    std::optional<PictureList> articleTextImageArr_;
    std::vector<size_t> articleTextImageLocations_;
    Text articlePleaceHolderText_;
    Text articleTitle_;
    Text articleText_;
    bool isSendArticleInfo_ = false;
    bool isPostArticleNow_ = false;
    bool isPostQusetionNow_ = false;
    bool isChooseQuestionImage_ = false;
};
