// What an article row does when it is touched: the slide-out menu and its collect, like, reprint and
// answer items, the own article's edit and delete, the moderator's remove and delete, the avatar.

#include "articles/vk_article_list_cell.h"
#include "common/acts_under_way.h"
#include "common/cell_helpers.h"
#include "common/confirmed_act.h"
#include "common/failure_text.h"
#include "common/list_row_opener.h"
#include "common/notification_names.h"
#include "common/slide_out_panel.h"
#include "common/toast_helper.h"
#include "platform/foundation/text.h"
#include "platform/ui/window.h"
#include "service/item_acts.h"
#include "service/request_manager.h"
#include "service/store_entities.h"
#include "service/user.h"

using platform::Button;
using platform::NotificationCenter;

namespace {

using cell_helpers::text;

// Retitles the menu item with `tag` of the cell, when the cell still shows the article and its menu
// still has the item.
void retitleMenuItem(const std::weak_ptr<VKArticleListCell>& weak,
                     const std::optional<std::string>& articleID, int tag, const char* title) {
    auto cell = weak.lock();
    if (!cell || !cell->model() || cell->model()->articleID() != articleID) return;
    if (auto item = std::dynamic_pointer_cast<Button>(cell->moreButtonsView()->viewWithTag(tag)))
        item->setTitle(title);
}

}  // namespace

void VKArticleListCell::wireActions() {
    const auto self = weakAs<VKArticleListCell>();
    using E = platform::ControlEvent;
    moreButtons_->addTarget(self, E::TouchUpInside, &VKArticleListCell::moreView);
    concernButton_->addTarget(self, E::TouchUpInside, &VKArticleListCell::followHe);
    icon_->addTarget(self, E::TouchUpInside, &VKArticleListCell::jumpToUserInfo);
    const auto item = [&](int tag, void (VKArticleListCell::*action)()) {
        if (auto button = std::dynamic_pointer_cast<Button>(moreButtonsView_->viewWithTag(tag)))
            button->addTarget(self, E::TouchUpInside, action);
    };
    item(100, &VKArticleListCell::likeArticle);
    item(103, &VKArticleListCell::zanArticle);
    item(101, &VKArticleListCell::takeThisArt);
    item(102, &VKArticleListCell::answerArticle);
}

// --- the menu ---

void VKArticleListCell::moreView(platform::Control& sender) {
    // A row still being sent has no menu.
    if (model_ && text(model_->frompersonID()) == "1") {
        pendingRowToast_ = {model_, ToastHelper::errorToast("文章正在上传，请稍后！", contentView())};
        return;
    }
    // Only this cell's more button.
    auto more = contentView()->viewWithTag(tag() + 200);
    if (!more || more->tag() != sender.tag()) return;
    // Out of its right edge or back into it; the button rests while the menu slides.
    cell_helpers::slideFromRightEdge(moreButtonsView_, moreButtons_, kMenuSlideSeconds);
}

void VKArticleListCell::hiddinMoreView() {
    moreButtonsView_->setHidden(true);
}

// --- menu items ---

void VKArticleListCell::likeArticle() {
    hiddinMoreView();
    if (!manager_->uid()) {
        ToastHelper::showError_toView("未登录", contentView());
        return;
    }
    if (!model_) return;
    const bool collect = text(model_->isAnswer()) != "1";
    const auto articleID = model_->articleID();
    // The article's collect, not this item's: while one is out, no copy of the article sends another.
    const auto busy = ActsUnderWay::shared().take(ItemAct::Kind::collect, text(articleID));
    if (!busy) return;
    const auto self = weakAs<VKArticleListCell>();
    const auto manager = manager_;
    manager_->postToCollectArticleWithCollectOrCancle_ArticleTitle_ArticleID_BlockHandleIsSuccess(
        collect, model_->textTitle(), articleID,
        platform::releasingAfter(
            busy,
            [self, manager, collect, articleID](bool isSuccess) {
                if (!isSuccess) return;
                retitleMenuItem(self, articleID, kCollectItemTag, collect ? "已收藏" : "收藏");
                // Every copy of the article takes the collect, this cell's menu title included when
                // it still shows the article: every list on screen fills its rows again.
                manager->actConfirmed(ItemAct::collect(articleID.value_or(""), collect), [](bool saved) {
                    if (saved) NotificationCenter::defaultCenter().post(notification::kReload);
                });
            }),
        platform::releasingAfter(busy, [self, collect](const RequestFailure& failure) {
            toastMenuFailure(self, failure, collect ? "收藏失败" : "取消收藏失败");
        }));
}

void VKArticleListCell::toastMenuFailure(const std::weak_ptr<VKArticleListCell>& weak,
                                         const RequestFailure& failure, const std::string& refusedText) {
    // The row may have gone meanwhile (scrolled away, reloaded): then the window shows it.
    auto cell = weak.lock();
    toastFailure(failure, refusedText, cell ? cell->contentView() : nullptr);
}

void VKArticleListCell::zanArticle() {
    hiddinMoreView();
    if (!manager_->uid()) {
        ToastHelper::showError_toView("未登录", contentView());
        return;
    }
    if (!model_) return;
    const bool likedBefore = text(model_->isZanCai()) == "1";
    const auto articleID = model_->articleID();
    // One request likes and unlikes: the server toggles. So while the article's like is out, no
    // control of any copy of the article sends another: it would toggle it back on the server.
    const auto busy = ActsUnderWay::shared().take(ItemAct::Kind::articleLike, text(articleID));
    if (!busy) return;
    const auto self = weakAs<VKArticleListCell>();
    const auto manager = manager_;
    // The mark is what the server says it left, not the opposite of what the row showed: another phone
    // of the account may have liked it meanwhile. A reply that says neither is taken as the turn asked.
    manager_->postToZanArticleWithUserID_ArticleID_BlockHandleIsSuccess(
        model_->personID(), articleID, {},
        platform::releasingAfter(busy,
                                 [self, likedBefore](const RequestFailure& failure) {
                                     auto cell = self.lock();
                                     ToastHelper::showError_toView(
                                         notKnownFailureText(failure,
                                                             likedBefore ? "取消点赞失败" : "点赞失败",
                                                             failuretext::kLikeNotKnown),
                                         cell ? cell->contentView() : nullptr);
                                 }),
        platform::releasingAfter(busy, [self, manager, likedBefore, articleID](std::optional<bool> left) {
            const bool liked = left.value_or(!likedBefore);
            retitleMenuItem(self, articleID, kLikeItemTag, liked ? "已赞" : "赞");
            manager->actConfirmed(ItemAct::articleLike(articleID.value_or(""), liked), [](bool saved) {
                if (saved) NotificationCenter::defaultCenter().post(notification::kReload);
            });
        }));
}

void VKArticleListCell::takeThisArt() {
    hiddinMoreView();
    manager_->setArticleModel(model_);
    NotificationCenter::defaultCenter().post(notification::kTakeThisArt);
}

void VKArticleListCell::answerArticle() {
    hiddinMoreView();
    // The tab that shows the row opens it as a tap on the row does.
    if (auto tab = findResponder<ListRowOpener>()) tab->didSelectedRowWith(tag() - 200);
}

// --- own article ---

void VKArticleListCell::editThisArticle() {
    if (!model_) return;
    if (text(model_->confirm()) == "100") {
        ToastHelper::showError_toView(confirmedEditText(), window());
        return;
    }
    manager_->setArticleID(model_->articleID());
    manager_->setArticleModel(model_);
    // The button goes along: the screen keeps it busy until the article for the editor has come.
    platform::UserInfo info;
    if (editButton_) info["sender"] = platform::NotificationValue(editButton_);
    NotificationCenter::defaultCenter().post(notification::kJumpToEditArticle, std::move(info));
}

void VKArticleListCell::deleThisArtModel() {
    moreView(*moreButtons_);
    if (!model_) return;
    confirmAct("是否删除", "将会永久删除此篇文章", 0, {{"确认", deleteAct(Delete::own)}});
}

// --- moderator ---

void VKArticleListCell::followHe() {
    if (model_ && text(model_->frompersonID()) == "1") {
        ToastHelper::showError_toView("正在发送请稍后!", window());
        return;
    }
    if (!manager_->uid() || text(User::shareUserInfo()->articleDelete()) != "1") return;
    if (!model_) return;
    confirmAct("删除文章", "移除或者删除", kManagerAlertTag,
               {{"移除", deleteAct(Delete::remove)}, {"删除", deleteAct(Delete::moderator)}});
}

std::function<void()> VKArticleListCell::deleteAct(Delete how) {
    // The delete is of the article the row shows now, at the tap that asks, whatever the cell shows
    // when it is confirmed or answered; without an id the store would drop every article row.
    const auto articleID = model_ ? model_->articleID() : std::nullopt;
    const std::string row = std::to_string(tag());
    return [self = sharedAs<VKArticleListCell>(), articleID, row, how] {
        if (!text(articleID).empty()) self->deleteArticle(articleID, row, how);
    };
}

void VKArticleListCell::deleteArticle(const std::optional<std::string>& articleID, const std::string& row,
                                      Delete how) {
    const auto busy = ActsUnderWay::shared().take(ItemAct::Kind::articleDelete, *articleID);
    if (!busy) return;
    const bool moderator = how != Delete::own;
    const auto self = weakAs<VKArticleListCell>();
    const auto manager = manager_;
    // Every delete drops the stored rows only once the server has taken it, through the service, so
    // every list and screen of the article hears it, however long ago the cell was reused or went; a
    // refused moderator remove or delete says so and keeps the row.
    const auto finished =
        platform::releasingAfter(busy, [self, manager, moderator, articleID, row](bool isSuccess) {
            if (isSuccess) {
                manager->actConfirmed(ItemAct::articleDelete(*articleID), [row](bool deleted) {
                    if (deleted)
                        NotificationCenter::defaultCenter().post(notification::kReload, {{"row", row}});
                });
            } else if (moderator) {
                auto cell = self.lock();
                ToastHelper::showError_toView("操作失败，请稍后重试", cell ? cell->window() : nullptr);
            }
        });
    if (how == Delete::remove) {
        ToastHelper::showSuccess_toView("正在移除，请稍后！", window());
        manager_->postDeleteManagerArticleWithArticleID_BlockHandleIsSuccess(articleID, finished);
    } else if (how == Delete::moderator) {
        ToastHelper::showSuccess_toView("正在删除，请稍后！", window());
        manager_->postDeleteTureManagerArticleWithArticleID_BlockHandleIsSuccess(articleID, finished);
    } else {
        ToastHelper::showSuccess_toView("正在删除，请稍后！", window());
        // A refusal is said with the server's reason; an article already gone (deleted on another
        // phone) has left the lists by then.
        manager_->postDeleteSelfArticleWithArticleID_BlockHandleIsSuccess(
            articleID, finished,
            platform::releasingAfter(busy, [self](const RequestFailure& failure, bool gone) {
                auto cell = self.lock();
                toastFailure(failure, gone ? failuretext::kArticleGone : "删除失败",
                             cell ? cell->window() : nullptr);
            }));
    }
}

// --- author ---

void VKArticleListCell::jumpToUserInfo() {
    NotificationCenter::defaultCenter().post(
        notification::kJumpToUserInfo, {{"personID", text(model_ ? model_->personID() : std::nullopt)}});
}
