#include "articles/vk_new_article_view_controller.h"

#include <algorithm>
#include <cstdio>

#include "common/item_screens.h"
#include "common/screen_observer.h"
#include "common/toast_helper.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/settings.h"
#include "platform/foundation/text.h"
#include "platform/image/image_loader.h"
#include "platform/ui/alert_controller.h"
#include "platform/ui/class_registry.h"
#include "platform/ui/color.h"
#include "platform/ui/gesture.h"
#include "platform/ui/html_attachments.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/text/html_import.h"
#include "service/request_manager.h"
#include "service/some_essential_words.h"
#include "service/vk_edit_article_manager.h"
#include "service/wns_utils.h"

using namespace platform;

namespace {

constexpr double kEditorMargin = 16;
constexpr double kTitleHeight = 50;
constexpr double kEditorBarHeight = 50;
constexpr const char* kPostStillGoing = "正在发送文章，请稍后！";
// An article whose import left content out (pictures past the import's count, tags past the parser's
// depth or element caps): what the editor would publish is not the whole article.
constexpr const char* kTooLongToEditHere = "文章过长，无法在应用内编辑";

// "@1e_1c_%.0fw" for the screen width: the size part of a body picture's address.
std::string widthSuffix() {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "@1e_1c_%.0fw", Screen::width());
    return buffer;
}

}  // namespace

// --- state ---

std::vector<ImagePtr> VKNewArticleViewController::coverImageArr() const {
    std::vector<ImagePtr> images;
    for (const auto& slot : covers_)
        if (slot.image) images.push_back(slot.image);
    return images;
}

std::vector<std::string> VKNewArticleViewController::coverImageUrlStrArr() const {
    std::vector<std::string> urls;
    for (const auto& slot : covers_)
        if (!slot.url.empty()) urls.push_back(slot.url);
    return urls;
}

double VKNewArticleViewController::ViewWillChangeDistance() const {
    const double base = (Screen::width() - 32) * 0.25 + 32;
    return base + (articleTextView_ && articleTextView_->isFirstResponder() ? 60 : 10);
}

// --- loading ---

void VKNewArticleViewController::viewDidLoad() {
    ChirdViewController::viewDidLoad();
    // The shared objects; no covers, no body pictures yet.
    requsetManager_ = RequestManager::shareWithMessagesManager();
    writer_ = requsetManager_->signedInAccount();
    wordsOnScreen_.typedIn([weak = weakAs<VKNewArticleViewController>()](const std::string& before) {
        if (auto self = weak.lock()) self->leaveForAnotherAccount(before);
    });
    words_ = SomeEssentialWords::shareWords();
    editManager_ = VKEditArticleManager::shareEditArticleManager();
    covers_.clear();
    textImageArr_.clear();
    ImageLocationArr_.clear();
    // An article still being posted reads the shared cover list: this editor leaves it alone and
    // goes again as soon as it is on screen.
    if (editManager_->isReEditArticle()) {
        reEditOf_ = editManager_->articleID().value_or("");
        reEditedRecord_ = editManager_->articleInfoDic();
    }
    if (reEditOf_ && !reEditOf_->empty())
        articleGoneObserver_ = itemscreens::leaveWithItem(weakAs<VKNewArticleViewController>(),
                                                          ItemAct::Kind::articleDelete, *reEditOf_);
    refused_ = words_->isSendArticleInfo();
    if (refused_) refusedWords_ = kPostStillGoing;
    if (!refused_) words_->articleUpLoadImageArr().clear();
    buildViews();

    // The body: its delegate, the title, an empty styled text of 15 points.
    articleTextView_->setDelegate(weakAs<VKNewArticleViewController>());
    setTitle("撰写文章");
    articleTextView_->setSelectable(true);
    AttributedString empty;
    styleBody(empty, 15, 5);
    articleTextView_->setAttributedText(empty);
    articleTextView_->setFont(Font::systemFont(15));

    // The keyboard.
    std::weak_ptr<VKNewArticleViewController> weak = weakAs<VKNewArticleViewController>();
    const char* names[3] = {Keyboard::kWillShowNotification, Keyboard::kWillHideNotification,
                            Keyboard::kDidShowNotification};
    for (size_t i = 0; i < 3; ++i)
        keyboardObservers_[i] = observeForScreen(names[i], weak, WhileScreen::alive,
                                                 &VKNewArticleViewController::keyBoardWillChangeFrame);

    // The delete badges.
    setDeleCoverImageButtons();
    // Room below the body's text.
    articleTextView_->setContentSize(
        {articleTextView_->contentSize().width, articleTextView_->height() + 10});
    // What the user kept of an article whose post failed; else a sent article to re-edit as the
    // server has it.
    if (!refused_ && !takeKeptDraft() && reEditOf_) setEditArticleInfo();
    // No edge-swipe back while the editor is on the stack (it would drop the draft).
    if (auto nav = navigationController()) {
        nav->interactivePopGestureRecognizer()->setEnabled(false);
        swipeStack_ = nav;
    }
    // The body becomes editable on a tap only.
    articleTextView_->setEditable(false);
    auto tap = std::make_shared<TapGestureRecognizer>();
    tap->addTarget(weak, [](VKNewArticleViewController& self, GestureRecognizer&) { self.tapTextView(); });
    articleTextView_->addGestureRecognizer(tap);
}

void VKNewArticleViewController::buildViews() {
    auto root = view();
    titleFild_ = View::create<TextField>();
    titleFild_->setPlaceholder("请输入标题");
    titleFild_->setFont(Font::systemFont(17));
    titleFild_->setReturnKeyType(ReturnKeyType::Done);
    titleFild_->setDelegate(weakAs<VKNewArticleViewController>());
    root->addSubview(titleFild_);
    for (size_t i = 0; i < 3; ++i) {
        coverButtons_[i] = View::create<Button>();
        coverButtons_[i]->setImageNamed("添加封面.png");
        coverButtons_[i]->setAccessibilityIdentifier("cover" + std::to_string(i + 1));
        coverButtons_[i]->imageView()->setContentMode(ContentMode::ScaleAspectFill);
        coverButtons_[i]->setClipsToBounds(true);
        coverButtons_[i]->addTarget(weakAs<VKNewArticleViewController>(), ControlEvent::TouchUpInside,
                                    &VKNewArticleViewController::chooseCoverImage);
        root->addSubview(coverButtons_[i]);
    }
    articleTextView_ = View::create<TextView>();
    articleTextView_->setAccessibilityIdentifier("articleTextView");
    articleTextView_->setClipsToBounds(true);
    root->addSubview(articleTextView_);
    buttomView_ = View::create<View>();
    buttomView_->setBackgroundColor(WnsUtils::colorWithHexString("#F5F5F5"));
    root->addSubview(buttomView_);
    chooseImageButton_ = View::create<Button>();
    chooseImageButton_->setTitle("插入图片");
    chooseImageButton_->setTitleColor(WnsUtils::colorWithHexString("#46BC62"));
    chooseImageButton_->addTarget(weakAs<VKNewArticleViewController>(), ControlEvent::TouchUpInside,
                                  &VKNewArticleViewController::chooseImage);
    buttomView_->addSubview(chooseImageButton_);
    pressArticleButton_ = View::create<Button>();
    pressArticleButton_->setTitle("发布");
    pressArticleButton_->setTitleColor(Color::white());
    pressArticleButton_->setBackgroundColor(WnsUtils::colorWithHexString("#46BC62"));
    pressArticleButton_->setCornerRadius(4);
    pressArticleButton_->addTarget(weakAs<VKNewArticleViewController>(), ControlEvent::TouchUpInside,
                                   &VKNewArticleViewController::pressThisArticke);
    buttomView_->addSubview(pressArticleButton_);
    textViewToButtomDistance_ =
        LayoutConstraint::create(articleTextView_, LayoutAttribute::Bottom, LayoutRelation::Equal, root,
                                 LayoutAttribute::Bottom, 1, kEditorBarHeight, "textViewToButtomDistance");
    // A tap anywhere outside the two fields ends editing, so the keyboard goes and the slots come back.
    auto tap = std::make_shared<TapGestureRecognizer>();
    tap->setCancelsTouchesInView(false);
    tap->setDelegate(weakAs<VKNewArticleViewController>());
    tap->addTarget(weakAs<VKNewArticleViewController>(),
                   [](VKNewArticleViewController& self, GestureRecognizer&) { self.handleSingleTap(); });
    root->addGestureRecognizer(tap);
    layoutViews();
}

// The row of three slots at the top, the title under it, the body down to textViewToButtomDistance
// above the bottom, and the bar at the bottom. The keyboard moves everything up by
// ViewWillChangeDistance: the slots go out of sight and the title (or, while the body is edited, the
// body) comes to the top.
void VKNewArticleViewController::layoutViews() {
    const Size size = view()->bounds().size;
    laidOutFor_ = size;
    const double W = size.width, H = size.height;
    const double slotWidth = (W - 2 * kEditorMargin - 16) / 3;
    const double slotHeight = (W - 32) * 0.25;
    for (size_t i = 0; i < 3; ++i)
        coverButtons_[i]->setFrame(
            {kEditorMargin + i * (slotWidth + 8), kEditorMargin, slotWidth, slotHeight});
    const double titleTop = slotHeight + 2 * kEditorMargin + 10;
    titleFild_->setFrame({kEditorMargin, titleTop, W - 2 * kEditorMargin, kTitleHeight});
    const double bodyTop = titleTop + kTitleHeight;
    bodyTop_ = bodyTop;
    articleTextView_->setFrame({kEditorMargin, bodyTop, W - 2 * kEditorMargin,
                                std::max(0.0, H - bodyTop - textViewToButtomDistance_->constant())});
    buttomView_->setFrame({0, H - kEditorBarHeight, W, kEditorBarHeight});
    chooseImageButton_->setFrame({kEditorMargin, 5, 90, 40});
    pressArticleButton_->setFrame({W - kEditorMargin - 80, 8, 80, 34});
}

void VKNewArticleViewController::viewDidLayoutSubviews() {
    ChirdViewController::viewDidLayoutSubviews();
    if (view()->bounds().size != laidOutFor_) layoutViews();
    // The body keeps its top; its bottom follows textViewToButtomDistance.
    if (articleTextView_) {
        const Rect f = articleTextView_->frame();
        const double height =
            std::max(0.0, view()->bounds().height() - bodyTop_ - textViewToButtomDistance_->constant());
        if (f.minY() != bodyTop_ || height != f.height())
            articleTextView_->setFrame({f.minX(), bodyTop_, f.width(), height});
    }
    placeDeleButtons();
}

void VKNewArticleViewController::setDeleCoverImageButtons() {
    for (size_t i = 0; i < 3; ++i) {
        auto badge = View::create<Button>(Rect{0, 0, 20, 20});
        badge->setImageNamed("删除图片.png");
        badge->setTag(kDeleTags[i]);
        badge->setHidden(true);
        badge->addTarget(weakAs<VKNewArticleViewController>(), ControlEvent::TouchUpInside,
                         &VKNewArticleViewController::deleCoverImage);
        view()->addSubview(badge);
        deleButtons_[i] = badge;
    }
    placeDeleButtons();
}

// Badge k sits centred on the top-right corner of slot k.
void VKNewArticleViewController::placeDeleButtons() {
    for (size_t i = 0; i < 3; ++i) {
        if (!deleButtons_[i] || !coverButtons_[i]) continue;
        const Rect slot = coverButtons_[i]->frame();
        deleButtons_[i]->setCenter({slot.maxX(), slot.minY()});
    }
}

void VKNewArticleViewController::viewDidAppear(bool animated) {
    ChirdViewController::viewDidAppear(animated);
    if (!refused_) return;
    auto nav = navigationController();
    ToastHelper::showError_toView(refusedWords_, nav ? nav->view() : view());
    if (nav) nav->popViewControllerAnimated(true);
}

void VKNewArticleViewController::viewDidDisappear(bool animated) {
    ChirdViewController::viewDidDisappear(animated);
    // Gone from the stack (not just covered by the picker): the back swipe comes back.
    auto nav = swipeStack_.lock();
    if (!nav) return;
    const auto& stack = nav->viewControllers();
    if (std::find(stack.begin(), stack.end(), shared_from_this()) != stack.end()) return;
    nav->interactivePopGestureRecognizer()->setEnabled(true);
    swipeStack_.reset();
}

void VKNewArticleViewController::willMoveToParentViewController(ViewControllerBase* parent) {
    ChirdViewController::willMoveToParentViewController(parent);
    if (parent || left_) return;
    // Leaving its stack: the words go with the editor when their writer is in front, and wait for
    // the writer's next editor otherwise. Decided now: a change of sign-in while the editor slides
    // away finds it left and keeps nothing the writer let go of.
    if (!handedOver_ && !refused_) keepWordsForAbsentWriter(wordsOnScreen_.writer());
    // Abandoned or published: a cover upload that answers later no longer touches the shared list,
    // which belongs to the post or to the next editor now.
    left_ = true;
}

VKNewArticleViewController::~VKNewArticleViewController() {
    if (auto nav = swipeStack_.lock()) nav->interactivePopGestureRecognizer()->setEnabled(true);
}

// --- covers ---

void VKNewArticleViewController::setCoverImage() {
    const size_t n = covers_.size();
    const bool shown = n >= 1 && n <= 3;
    for (size_t i = 0; i < 3; ++i) {
        const bool filled = shown && i < n && covers_[i].image;
        if (filled)
            coverButtons_[i]->setImage(covers_[i].image);
        else if (shown && i < n)
            coverButtons_[i]->setImageNamed("loading.png");
        else
            coverButtons_[i]->setImageNamed("添加封面.png");
        coverButtons_[i]->setAccessibilityIdentifier("cover" + std::to_string(i + 1));
        coverButtons_[i]->imageView()->setContentMode(ContentMode::ScaleAspectFill);
        coverButtons_[i]->setClipsToBounds(true);
        deleButtons_[i]->setHidden(!(shown && i < n));
    }
    DidChooseCoverImage_ = false;
}

void VKNewArticleViewController::chooseCoverImage(Control&) {
    words_->setIsChooseQuestionImage(false);
    const size_t n = covers_.size();
    if (n >= 3) return ToastHelper::showError_toView("最多选择三张封面", view());
    DidChooseCoverImage_ = true;
    pushPicker(static_cast<int32_t>(3 - n));
}

void VKNewArticleViewController::chooseImage(Control&) {
    articleTextView_->resignFirstResponder();
    articleTextView_->setEditable(false);
    words_->setIsChooseQuestionImage(false);
    DidChooseTextImage_ = true;
    pushPicker(6);
}

void VKNewArticleViewController::pushPicker(int32_t count) {
    words_->setNumberOfSelectImages(count);
    pushHidingBottomBar(ClassRegistry::instantiate("LLLocalImageViewController"));
}

void VKNewArticleViewController::viewWillAppear(bool animated) {
    ChirdViewController::viewWillAppear(animated);
    if (auto nav = navigationController()) nav->setNavigationBarHidden(false, animated);
    if (DidChooseCoverImage_) takePickedCovers();
    if (DidChooseTextImage_) takePickedTextImages();
}

void VKNewArticleViewController::takePickedCovers() {
    // The picked photos become new slots (three at most).
    for (const auto& image : words_->imagesArr()) {
        if (covers_.size() >= 3) break;
        covers_.push_back(CoverSlot{nextSlotId_++, image, {}, std::nullopt});
    }
    words_->imagesArr().clear();
    syncUploadList();
    // Redraw, and send every cover's picture up again.
    setCoverImage();
    uploadCovers();
    DidChooseCoverImage_ = false;
}

void VKNewArticleViewController::uploadCovers() {
    std::weak_ptr<VKNewArticleViewController> weak = weakAs<VKNewArticleViewController>();
    for (const auto& slot : covers_) {
        if (!slot.image) continue;
        const uint64_t id = slot.id;
        requsetManager_->requestImageUrlWithImagesArray_BlockHandleImageUrlArr_BlockHandleIsSuccess(
            PictureList{slot.image},
            [weak, id](const std::string& path) {
                auto self = weak.lock();
                if (!self) return;
                // The slot it was started for, wherever it stands now; none when it was deleted.
                for (auto& s : self->covers_)
                    if (s.id == id) {
                        s.path = path;
                        self->syncUploadList();
                    }
            },
            [](bool) {});
    }
}

void VKNewArticleViewController::syncUploadList() {
    if (refused_ || left_) return;
    PictureList list;
    for (const auto& slot : covers_) {
        if (slot.path)
            list.emplace_back(*slot.path);
        else if (slot.image)
            list.emplace_back(slot.image);
    }
    words_->setArticleUpLoadImageArr(std::move(list));
}

void VKNewArticleViewController::deleCoverImage(Control& sender) {
    if (covers_.empty()) return;
    const size_t k = sender.tag() == kDeleTags[0] ? 0 : sender.tag() == kDeleTags[1] ? 1 : 2;
    if (k < covers_.size()) covers_.erase(covers_.begin() + static_cast<std::ptrdiff_t>(k));
    syncUploadList();
    setCoverImage();
}

// --- body pictures ---

void VKNewArticleViewController::styleBody(AttributedString& text, double size, double spacing) {
    TextAttributes attributes;
    attributes.font = Font::systemFont(size);
    ParagraphStyle paragraph;
    paragraph.lineSpacing = spacing;
    attributes.paragraphStyle = paragraph;
    text.addAttributes(attributes);
}

void VKNewArticleViewController::takePickedTextImages() {
    // A space, then each picture between newlines, as wide as the body.
    AttributedString block(" ");
    const double width = articleTextView_->width();
    for (const auto& image : words_->imagesArr()) {
        block.append("\n");
        TextAttachment attachment;
        attachment.image = image;
        const double height = image && image->width() > 0 ? width * image->height() / image->width() : 0;
        attachment.bounds = Rect{10, -3, width, height};
        block.append(AttributedString::withAttachment(attachment));
        block.append("\n");
    }
    // At the caret, or at the end when the caret lies beyond the text.
    AttributedString text = articleTextView_->attributedText().value_or(AttributedString{});
    const size_t at =
        TexvViewEditLocation_ >= 0 && static_cast<size_t>(TexvViewEditLocation_) <= text.length()
            ? static_cast<size_t>(TexvViewEditLocation_)
            : text.length();
    text.insert(at, block);
    // The whole body in 15 points with a line spacing of 7.
    styleBody(text, 15, 7);
    articleTextView_->setAttributedText(text);
    // The picked pictures are in the body now: the picker's list empties.
    words_->imagesArr().clear();
    DidChooseTextImage_ = false;
}

// --- the draft of an article whose post failed ---

bool VKNewArticleViewController::takeKeptDraft() {
    // A refused post, or one a kill cut off: opened on an article, the kept edits of that article;
    // opened for a new article, a kept new article. A kept re-edit waits for "编辑" on its article.
    auto kept = reEditOf_ ? requsetManager_->keptReEditDraft(reEditOf_) : requsetManager_->keptArticleDraft();
    if (!kept) return false;
    const ArticleDraft& draft = kept->draft;
    keptDraftID_ = kept->id;
    titleFild_->setText(draft.title);

    // The body: each picture character takes the next kept body picture, a picture chosen in an
    // editor or one the article had stored (shown from its address, sent again as its path).
    const std::string marker = AttributedString::kAttachmentCharacter;
    const std::string base = Settings::shared().staticResourceAddress();
    const std::string& plain = draft.text;
    const double width = articleTextView_->width();
    HtmlImport body;
    keptPicturePaths_.clear();
    // Which picture characters are pictures: those at the places kept with the draft. One the user
    // pasted into the words stays a character of the words.
    const std::vector<size_t> markers = utf16FindAll(plain, marker);
    std::vector<bool> isPicture(markers.size(), true);
    const auto& places = draft.bodyPictureAt;
    if (places.size() == draft.bodyPictures.size() &&
        std::all_of(places.begin(), places.end(), [&](size_t place) {
            return std::find(markers.begin(), markers.end(), place) != markers.end();
        }))
        for (size_t k = 0; k < markers.size(); ++k)
            isPicture[k] = std::find(places.begin(), places.end(), markers[k]) != places.end();
    size_t next = 0;
    size_t markerIndex = 0;
    for (size_t from = 0;;) {
        const size_t at = plain.find(marker, from);
        body.text.append(
            std::string_view(plain).substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos) break;
        from = at + marker.size();
        if (markerIndex < isPicture.size() && !isPicture[markerIndex++]) {
            body.text.append(AttributedString(marker));
            continue;
        }
        const PictureItem* item = next < draft.bodyPictures.size() ? &draft.bodyPictures[next++] : nullptr;
        if (!item) continue;
        TextAttachment attachment;
        if (const auto* path = std::get_if<std::string>(item)) {
            attachment.imageName = base + *path;
            keptPicturePaths_[attachment.imageName] = *path;
            body.images.push_back(HtmlImage{attachment.imageName, body.text.length(), {}, {}});
        } else {
            const ImagePtr& image = std::get<ImagePtr>(*item);
            if (!image) continue;
            attachment.image = image;
            const double height = image->width() > 0 ? width * image->height() / image->width() : 0;
            attachment.bounds = Rect{10, -3, width, height};
        }
        body.text.append(AttributedString::withAttachment(attachment));
    }
    styleBody(body.text, 15, next > 0 ? 7 : 5);
    HtmlImportOptions options;
    options.maxImageWidth = width;
    bodyPictureLoads_ = showImportedHTML(articleTextView_, body, options);

    // The covers in slot order, each with its own picture and the path its upload gave; a stored
    // cover whose picture was not kept loads from its address.
    covers_.clear();
    for (const auto& cover : draft.covers) {
        if (covers_.size() >= 3) break;
        const std::string url =
            !cover.image && cover.path ? base + *cover.path + "@1e_1c_400w_300h" : std::string();
        covers_.push_back(CoverSlot{nextSlotId_++, cover.image, url, cover.path});
    }
    syncUploadList();
    setCoverImageWithURLArr();
    return true;
}

// --- a sent article to re-edit ---

void VKNewArticleViewController::setEditArticleInfo() {
    // The body from its HTML, its pictures sized for this screen.
    std::string html = editManager_->articleInfoHTML().value_or("");
    html = replaceAll(html, "@1e_1c_1000w", widthSuffix());
    html = replaceAll(html, "\n", "<br/>");
    HtmlImportOptions options;
    options.baseFont = Font::systemFont(17);
    options.maxImageWidth = articleTextView_->width();
    // The article is sent back as edited: all of it is read, however long.
    options.wholeInput = true;
    HtmlImport imported = importHTML(html, options);
    // Publishing replaces the server's article with the body: a body the import could not read
    // whole would cut the article. The editor refuses it before anything is typed, and leaves.
    if (imported.contentLeftOut) {
        refused_ = true;
        refusedWords_ = kTooLongToEditHere;
        return;
    }
    // The title.
    titleFild_->setText(editManager_->articleTitle().value_or(""));
    styleBody(imported.text, 17, 5);
    bodyPictureLoads_ = showImportedHTML(articleTextView_, imported, options);
    // The covers in the article's order, three at most; each keeps its stored path.
    words_->articleUpLoadImageArr().clear();
    covers_.clear();
    const std::string base = Settings::shared().staticResourceAddress();
    for (const auto& cover : editManager_->coverImageArr()) {
        if (covers_.size() >= 3) break;
        const auto path = cover.is_object() && cover.contains("PhotoPath") && cover["PhotoPath"].is_string()
                              ? cover["PhotoPath"].get<std::string>()
                              : std::string();
        covers_.push_back(CoverSlot{nextSlotId_++, nullptr, base + path + "@1e_1c_400w_300h", path});
    }
    syncUploadList();
    // The slots load their addresses.
    setCoverImageWithURLArr();
    // The body takes the keyboard.
    articleTextView_->becomeFirstResponder();
}

void VKNewArticleViewController::setCoverImageWithURLArr() {
    setCoverImage();
    std::weak_ptr<VKNewArticleViewController> weak = weakAs<VKNewArticleViewController>();
    ImageLoadOptions options;
    options.retryFailed = true;
    options.highPriority = true;
    for (const auto& slot : covers_) {
        if (slot.url.empty()) continue;
        const uint64_t id = slot.id;
        ImageLoader::shared().load(
            slot.url, options,
            [weak, id](ImagePtr image, const std::optional<Error>&, ImageCacheType, const std::string&) {
                auto self = weak.lock();
                if (!self || !image) return;
                // The picture goes to its own slot, whatever order the loads end in.
                for (auto& s : self->covers_)
                    if (s.id == id) s.image = image;
                self->setCoverImage();
            });
    }
    DidChooseCoverImage_ = false;
}

// --- editing the body ---

void VKNewArticleViewController::handleSingleTap() {
    view()->endEditing(true);
}

bool VKNewArticleViewController::textFieldShouldReturn(TextField&) {
    handleSingleTap();
    return true;
}

bool VKNewArticleViewController::gestureRecognizerShouldReceiveTouch(GestureRecognizer&, const Touch& touch) {
    auto hit = touch.view.lock();
    if (!hit) return true;
    return !hit->isDescendantOf(titleFild_.get()) && !hit->isDescendantOf(articleTextView_.get());
}

void VKNewArticleViewController::tapTextView() {
    const auto& text = articleTextView_->attributedText();
    bool hasPicture = false;
    if (text)
        for (const auto& run : text->runs())
            if (run.attributes.attachment) hasPicture = true;
    if (!hasPicture) {
        articleTextView_->setEditable(true);
        articleTextView_->becomeFirstResponder();
        return;
    }
    view()->endEditing(true);
    auto alert = AlertController::create("编辑文章", "长按可以删除图片", AlertStyle::Alert);
    std::weak_ptr<VKNewArticleViewController> weak = weakAs<VKNewArticleViewController>();
    alert->addAction(AlertAction::create("开始编辑", AlertActionStyle::Destructive, [weak](AlertAction&) {
        if (auto self = weak.lock()) {
            self->articleTextView_->setEditable(true);
            self->articleTextView_->becomeFirstResponder();
        }
    }));
    alert->addAction(AlertAction::create("取消", AlertActionStyle::Cancel));
    present(alert, true);
}

void VKNewArticleViewController::scrollViewDidEndDragging(ScrollView& scrollView, bool) {
    if (&scrollView != articleTextView_.get() || scrollView.contentOffset().y >= -20) return;
    view()->endEditing(true);
    articleTextView_->setEditable(false);
}

TextRange VKNewArticleViewController::pictureWithItsLineBreak(const AttributedString& text,
                                                              TextRange picture) {
    // A picture chosen here stands on a line of its own: the line break before it is its own and goes
    // with it. A picture right after other text (an imported article's, on the same line as its
    // words) takes nothing of that text.
    const TextRange range = text.clampRange(picture);
    if (range.location == 0) return range;
    const bool ownLine = text.substring(TextRange{range.location - 1, 1}).string() == "\n";
    return ownLine ? TextRange{range.location - 1, range.length + 1} : range;
}

bool VKNewArticleViewController::textView_shouldInteractWithTextAttachment_inRange(TextView&,
                                                                                   const TextAttachment&,
                                                                                   TextRange range) {
    auto sheet = AlertController::create("删除图片", std::nullopt, AlertStyle::ActionSheet);
    std::weak_ptr<VKNewArticleViewController> weak = weakAs<VKNewArticleViewController>();
    sheet->addAction(
        AlertAction::create("删除图片", AlertActionStyle::Destructive, [weak, range](AlertAction&) {
            auto self = weak.lock();
            if (!self) return;
            AttributedString text = self->articleTextView_->attributedText().value_or(AttributedString{});
            text.deleteCharacters(pictureWithItsLineBreak(text, range));
            self->articleTextView_->setAttributedText(text);
        }));
    sheet->addAction(AlertAction::create("取消", AlertActionStyle::Cancel));
    present(sheet, true);
    return true;
}

void VKNewArticleViewController::textViewDidBeginEditing(TextView&) {
    std::weak_ptr<VKNewArticleViewController> weak = weakAs<VKNewArticleViewController>();
    dispatchAfter(0.1, [weak] {
        if (auto self = weak.lock())
            self->TexvViewEditLocation_ =
                static_cast<int64_t>(self->articleTextView_->selectedRange().location);
    });
}

void VKNewArticleViewController::textViewDidChange(TextView& view) {
    TexvViewEditLocation_ = static_cast<int64_t>(view.selectedRange().location);
}

void VKNewArticleViewController::textViewDidEndEditing(TextView& view) {
    TexvViewEditLocation_ = static_cast<int64_t>(view.selectedRange().location);
}

// --- keyboard ---

void VKNewArticleViewController::keyBoardWillChangeFrame(const Notification& note) {
    // The end frame comes in window coordinates; the screen's view starts below the navigation bar.
    const Rect end = view()->convertRectFrom(rectFromString(note.text(Keyboard::kFrameEndKey)), nullptr);
    const double H = view()->height();
    auto root = view();
    // The bar goes right above any keyboard, whatever its height (at 320 points wide it is 216 high,
    // and "插入图片" and "发布" would be under it while the user types): it rises by as much of the
    // keyboard as covers the screen's view, which is all of it unless the view ends above the screen's
    // bottom (over a tab bar).
    const double covered = std::max(0.0, H - end.minY());
    if (note.name == Keyboard::kWillShowNotification && covered > 0) {
        const double D = ViewWillChangeDistance();
        View::animate(0.15, [root, D, covered, this] {
            for (const auto& sub : root->subviews()) sub->setTransform(Transform::translation(0, -D));
            buttomView_->setTransform(Transform::translation(0, -covered));
        });
        textViewToButtomDistance_->setConstant(covered - D + 50);
        if (articleTextView_->contentSize().height < articleTextView_->height() + 10)
            articleTextView_->setContentSize({0, articleTextView_->height() + 10});
        view()->setNeedsLayout();
    } else if (note.name == Keyboard::kWillHideNotification) {
        // Back to where the content was; never further down (a screen over the tab bar ends above
        // the hidden keyboard's top, which would leave a band above the slots).
        View::animate(0.15, [root, covered] {
            for (const auto& sub : root->subviews()) sub->setTransform(Transform::translation(0, -covered));
        });
        textViewToButtomDistance_->setConstant(50);
        view()->setNeedsLayout();
    }
}
