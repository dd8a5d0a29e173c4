// Publishing from the article editor: the checks, the body with numbered picture marks, the pictures
// in the same order, the hand-over for the background post, the local pending row, and leaving.

#include <cstdio>
#include <utility>

#include "articles/vk_new_article_view_controller.h"
#include "common/app_links.h"
#include "common/item_screens.h"
#include "common/notification_names.h"
#include "common/toast_helper.h"
#include "common/typed_text.h"
#include "platform/foundation/settings.h"
#include "platform/foundation/text.h"
#include "platform/ui/leave_stack.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/tab_bar_controller.h"
#include "service/request_manager.h"
#include "service/some_essential_words.h"
#include "service/vk_edit_article_manager.h"

using namespace platform;

namespace {

// Said when the store could not keep an article's row (a failed save; a full disk only puts it off).
constexpr const char* kArticleNotStored = "文章保存失败，请重试";
constexpr size_t kAskTabIndex = 1;

// "【图片k】", the mark that stands before the k-th body picture (from 1).
std::string pictureMark(size_t k) {
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "【图片%zu】", k);
    return buffer;
}

// The stored pictures of the re-edited article whose path contains `name`, relative to the static host.
std::vector<std::string> storedPicturesNamed(const std::optional<Json>& info, const std::string& name) {
    std::vector<std::string> found;
    if (name.empty() || !info || !info->is_object() || !info->contains("photo") ||
        !(*info)["photo"].is_array())
        return found;
    const std::string base = Settings::shared().staticResourceAddress();
    for (const auto& entry : (*info)["photo"]) {
        if (!entry.is_object() || !entry.contains("PhotoPath") || !entry["PhotoPath"].is_string()) continue;
        const std::string path = entry["PhotoPath"].get<std::string>();
        if (path.find(name) != std::string::npos)
            found.push_back(base.empty() ? path : replaceAll(path, base, ""));
    }
    return found;
}

// The file part of an imported picture's address without its size suffix ("@1e_1c_375w", with or
// without ".jpg" after it).
std::string importedPictureName(const std::string& address) {
    std::string name = address;
    if (const auto slash = name.rfind('/'); slash != std::string::npos) name = name.substr(slash + 1);
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, "@1e_1c_%.0fw", Screen::width());
    name = replaceAll(name, std::string(suffix) + ".jpg", "");
    return replaceAll(name, suffix, "");
}

}  // namespace

void VKNewArticleViewController::pressThisArticke(Control&) {
    // An editor that handed its article over holds nothing to send again.
    if (handedOver_) return;
    // Nobody signed in (the key check may have ended the sign-in while the editor was open, or a
    // page opened it signed out): nothing is handed over; the article stays here, its kept draft too.
    if (!requsetManager_->mayHandOverPost()) return ToastHelper::showError_toView("未登录", view());
    // No edit goes for an article whose delete is out or taken.
    if (reEditOf_ && itemscreens::stopsAct(ItemAct::Kind::articleDelete, *reEditOf_, view())) return;
    // The checks, in order; the first that fails ends the press.
    const std::string title = titleFild_->text();
    const AttributedString body =
        articleTextView_->attributedText().value_or(AttributedString(articleTextView_->text()));
    const std::string& plain = body.string();
    // A title of spaces and line breaks only is no title either.
    if (typedtext::isBlank(title)) return ToastHelper::showError_toView("标题不能为空", view());
    // A body of spaces and line breaks only (full-width spaces too) is no body either.
    if (typedtext::isBlank(plain)) return ToastHelper::showError_toView("文章内容不能为空", view());
    if (covers_.empty()) return ToastHelper::showError_toView("至少选择一张封面", view());
    if (body.length() < 10) return ToastHelper::showError_toView("输入文本内容太少！", view());

    // The plain text, and the pictures in text order.
    placeHolderText_ = plain;
    if (!collectPictures()) return;

    placeHolderText_ = withPictureMarks(placeHolderText_);

    // The hand-over.
    words_->setIsSendArticleInfo(true);
    ImageList covers;
    for (const auto& slot : covers_) covers.push_back(slot.image ? slot.image : Image::named("loading"));
    words_->setArticleCoverImageArr(covers);
    words_->setArticleTextImageArr(textImageArr_);
    words_->setArticleTextImageLocations(pictureLocations());
    words_->setArticleTitle(title);
    words_->setArticleText(plain);
    syncUploadList();

    // At most ten leading spaces or newlines go.
    std::string trimmed = placeHolderText_;
    for (size_t pass = 0; pass < 10; ++pass) {
        if (utf16Length(trimmed) <= pass) continue;
        if (trimmed[0] != '\n' && trimmed[0] != ' ') break;
        trimmed.erase(0, 1);
    }
    words_->setArticlePleaceHolderText(trimmed);

    // The keyboard goes; the row is stored, then the editor leaves.
    view()->endEditing(true);
    std::weak_ptr<VKNewArticleViewController> weak = weakAs<VKNewArticleViewController>();
    auto leave = [weak](bool handedOver) {
        auto self = weak.lock();
        if (!self) return;
        if (!handedOver) {
            // The store could not keep the article's row: nothing went, and the editor stays with it.
            self->words_->setIsSendArticleInfo(false);
            if (self->requsetManager_->mayHandOverPost())
                ToastHelper::showError_toView(kArticleNotStored, self->view());
            return;
        }
        self->handedOver_ = true;
        // The post keeps its own copy now: the kept draft this editor showed is used up.
        self->requsetManager_->discardKeptDraft(std::exchange(self->keptDraftID_, std::string()));
        self->popToNiMeiController();
    };
    if (reEditOf_)
        requsetManager_->insertEditArticleModelWithArticleID_BlockHandelSuccess(reEditOf_, leave);
    else
        requsetManager_->insertOneArticleModelBlockHandelSuccess(leave);
}

std::vector<size_t> VKNewArticleViewController::pictureLocations() const {
    std::vector<size_t> at;
    for (const auto& location : ImageLocationArr_) at.push_back(std::stoul(location));
    return at;
}

std::string VKNewArticleViewController::withPictureMarks(const std::string& plain) const {
    // A mark directly before each picture; each mark shifts the later pictures by its length.
    AttributedString marked(plain);
    size_t inserted = 0;
    for (size_t i = 0; i < ImageLocationArr_.size(); ++i) {
        const std::string mark = pictureMark(i + 1);
        const size_t at = std::stoul(ImageLocationArr_[i]) + inserted;
        marked.insert(std::min(at, marked.length()), AttributedString(mark));
        inserted += utf16Length(mark);
    }
    return marked.string();
}

void VKNewArticleViewController::keepWordsForAbsentWriter(const std::string& signedInSince) {
    // Written signed out (a page opened the editor): the words are the first account's that signed
    // in over the editor, or, when none has yet, wait for whoever signs in next.
    const std::string writer = writer_.empty() ? signedInSince : writer_;
    if (!writer.empty() && requsetManager_->isSignedInAs(writer)) return;
    const std::string title = titleFild_->text();
    const AttributedString body =
        articleTextView_->attributedText().value_or(AttributedString(articleTextView_->text()));
    if (typedtext::isBlank(title) && typedtext::isBlank(body.string()) && covers_.empty()) return;
    ArticleDraft draft;
    draft.account = writer;
    draft.articleID = reEditOf_;
    draft.title = title;
    draft.text = body.string();
    for (const auto& slot : covers_) draft.covers.push_back(ArticleCover{slot.image, slot.path});
    // A picture that cannot be named again (collectPictures) leaves the words without pictures.
    if (!collectPictures()) {
        ImageLocationArr_.clear();
        textImageArr_.clear();
    }
    draft.placeHolderText = withPictureMarks(draft.text);
    draft.bodyPictures = textImageArr_;
    draft.bodyPictureAt = pictureLocations();
    if (writer.empty())
        requsetManager_->keepArticleWrittenSignedOut(std::move(draft));
    else
        requsetManager_->keepWordsLeftWithoutTheirWriter(draft, keptDraftID_);
}

bool VKNewArticleViewController::collectPictures() {
    ImageLocationArr_.clear();
    textImageArr_.clear();
    const AttributedString body = articleTextView_->attributedText().value_or(AttributedString{});
    for (const auto& run : body.runs()) {
        if (!run.attributes.attachment) continue;
        const TextAttachment& attachment = *run.attributes.attachment;
        // A run may hold several pictures in a row with equal attributes.
        for (size_t k = 0; k < run.range.length; ++k) {
            ImageLocationArr_.push_back(std::to_string(run.range.location + k));
            if (attachment.imageName.empty() && attachment.image) {
                // A picture chosen in this editor.
                textImageArr_.emplace_back(std::static_pointer_cast<const Image>(attachment.image));
                continue;
            }
            // A stored picture of kept edits goes again as the path it was kept with.
            if (auto kept = keptPicturePaths_.find(attachment.imageName); kept != keptPicturePaths_.end()) {
                textImageArr_.emplace_back(kept->second);
                continue;
            }
            // A picture of the re-edited article: exactly one stored picture must be it, or its mark
            // would point at another picture.
            const auto paths =
                storedPicturesNamed(reEditedRecord_, importedPictureName(attachment.imageName));
            if (paths.size() != 1) {
                ImageLocationArr_.clear();
                textImageArr_.clear();
                ToastHelper::showError_toView("有图片无法识别，请删除后重新添加", view());
                return false;
            }
            textImageArr_.emplace_back(paths.front());
        }
    }
    return true;
}

void VKNewArticleViewController::popToNiMeiController() {
    auto tabs = AppLinks::tabBarController();
    auto nav = navigationController();
    // An editor the publish menu opened leaves with the menu; one pushed on a tab's stack (a row's
    // "编辑", the article screen, a page's message) is not presented. On another tab than "问专家" it
    // leaves that stack, which nothing else takes it off; on "问专家" it goes back to the tab's root,
    // new article or re-edit alike: the tab starts the post when it shows, so nothing waits for the
    // user to go back, and no editor is left standing with an article it handed over.
    const bool onTabStack = nav && !nav->presentingViewController();
    if (tabs && tabs->selectedIndex() != kAskTabIndex) {
        View::animate(0.3, [tabs] { tabs->setSelectedIndex(kAskTabIndex); });
        NotificationCenter::defaultCenter().post(notification::kDismissPresentViewController);
        // The article is handed over: no editor is left on the other tab holding it to send again.
        if (onTabStack) platform::takeOffStack(*this);
        return;
    }
    if (onTabStack) {
        nav->popToRootViewControllerAnimated(true);
        return;
    }
    NotificationCenter::defaultCenter().post(notification::kDismissPresentViewController);
}

void VKNewArticleViewController::leaveForAnotherAccount(const std::string& before) {
    if (left_) return;
    if (!handedOver_ && !refused_) keepWordsForAbsentWriter(before);
    left_ = true;
    titleFild_->setText("");
    articleTextView_->setAttributedText(AttributedString{});
    // It may stand under the screen the other account signed in from: the back swipe its opening
    // switched off comes back here, as viewDidDisappear would.
    if (auto nav = swipeStack_.lock()) nav->interactivePopGestureRecognizer()->setEnabled(true);
    swipeStack_.reset();
    platform::takeOffStack(*this);
}
