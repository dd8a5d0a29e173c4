// What the article body row does when it is touched: the slide-out panel with collect or edit and
// reprint or delete, thanking the author (with the like a thank implies), the thankers' avatars.

#include "articles/vk_article_info_table_view_cell.h"
#include "common/acts_under_way.h"
#include "common/confirmed_act.h"
#include "common/failure_text.h"
#include "common/notification_names.h"
#include "common/toast_helper.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/settings.h"
#include "platform/foundation/text.h"
#include "platform/ui/busy.h"
#include "platform/ui/window.h"
#include "service/item_acts.h"
#include "service/request_manager.h"
#include "service/some_essential_words.h"
#include "service/user.h"

using platform::Json;
using platform::NotificationCenter;
using platform::Rect;

namespace {

bool signedIn(const RequestManager& manager) {
    return manager.uid().has_value();
}

}  // namespace

// --- the panel ---

void VKArticleInfoTableViewCell::moreButtonsToView() {
    moreButtons_->setEnabled(false);
    const Rect bounds = moreButtonsView_->bounds();
    const platform::Point center = moreButtonsView_->center();
    const Rect collapsed(bounds.origin.x, bounds.origin.y, 0, bounds.height());
    const platform::Point edge(center.x + bounds.width() / 2, center.y);
    const auto panel = moreButtonsView_;
    const auto button = moreButtons_;
    if (panel->isHidden()) {
        panel->setHidden(false);
        panel->setCenter(edge);
        panel->setBounds(collapsed);
        platform::View::animate(kPanelSlideSeconds, [panel, bounds, center] {
            panel->setBounds(bounds);
            panel->setCenter(center);
        });
        platform::dispatchAfter(kPanelSlideSeconds, [button] { button->setEnabled(true); });
    } else {
        platform::View::animate(kPanelSlideSeconds, [panel, collapsed, edge] {
            panel->setBounds(collapsed);
            panel->setCenter(edge);
        });
        platform::dispatchAfter(kPanelSlideSeconds, [button, panel, bounds, center] {
            button->setEnabled(true);
            panel->setHidden(true);
            panel->setBounds(bounds);
            panel->setCenter(center);
        });
    }
}

void VKArticleInfoTableViewCell::hideMoreButtons() {
    moreButtonsView_->setHidden(true);
}

// --- thanks ---

void VKArticleInfoTableViewCell::thanksToperson() {
    if (!signedIn(*manager_)) return ToastHelper::showError_toView("未登录", window());
    if (fieldText("iszancai") == "-1") return ToastHelper::showError_toView("不能感谢自己哦", window());
    if (isThanks_) return ToastHelper::showError_toView("已感谢过大咖", window());

    // The user's entry, as the server lists thankers: the avatar's path and the user's id.
    const std::string staticBase = platform::Settings::shared().staticResourceAddress();
    Json entry = Json::object();
    entry["HeadImage"] = platform::replaceAll(user_->icon().value_or(""), staticBase, "");
    entry["ID"] = user_->userID().value_or("");
    const bool impliesLike = fieldText("iszancai") == "0";
    const std::optional<std::string> articleID = fieldText("ID");
    const Json* author = platform::member(model_, "user");
    const std::optional<std::string> authorText = platform::optionalText(platform::member(author, "ID"));

    // The avatar and the thanked image come only with the server's yes, through the article's
    // record (the screen fills the row again from it); the like a thank implies is sent after it, and
    // the record and the stored rows count the like once the server has taken it.
    const auto self = weakAs<VKArticleInfoTableViewCell>();
    auto own = article_.handOver();
    const auto manager = manager_;
    // The thanks is under way, and so is the like it sends: no copy of the article takes a second
    // thanks or a like until both have ended.
    auto busy = ActsUnderWay::shared().take({{ItemAct::Kind::thank, articleID.value_or("")},
                                             {ItemAct::Kind::articleLike, articleID.value_or("")}});
    if (!busy) return;
    manager_->postThanksArticleBlockHandleIsSuccess(platform::releasingAfter(
        std::move(busy), [self, manager, entry, impliesLike, articleID, authorText](bool isSuccess) {
            if (!isSuccess) {
                if (auto cell = self.lock())
                    ToastHelper::showError_toView("感谢失败，请稍后再试", cell->window());
                return;
            }
            manager->actConfirmed(ItemAct::thank(articleID.value_or(""), entry));
            if (!impliesLike) return;
            // The like is what the server says it left: one given on another phone meanwhile is
            // taken back by this toggle, and the article shows it so.
            manager->postToZanArticleWithUserID_ArticleID_BlockHandleIsSuccess(
                authorText, articleID, {}, {}, [manager, articleID](std::optional<bool> left) {
                    manager->actConfirmed(ItemAct::articleLike(articleID.value_or(""), left.value_or(true)));
                });
        }));
}

void VKArticleInfoTableViewCell::jumpToUser(platform::Control& sender) {
    const long index = static_cast<long>(sender.tag()) - kAvatarTagBase;
    if (index < 0 || index >= static_cast<long>(thanksPersonArr_.size())) return;
    NotificationCenter::defaultCenter().post(
        notification::kJumpToLookThisPerson,
        {{"personID", platform::shownText(thanksPersonArr_[static_cast<size_t>(index)], "ID")}});
}

// --- collect or edit, reprint or delete ---

void VKArticleInfoTableViewCell::zanThisArticle() {
    if (fieldText("iszancai") == "-1") {
        if (fieldText("status") == "100")
            ToastHelper::showError_toView("文章已经过系统编辑确认，无需继续编辑！", window());
        else
            NotificationCenter::defaultCenter().post(notification::kEditArticle);
    } else if (!signedIn(*manager_)) {
        ToastHelper::showError_toView("未登录", window());
    } else {
        // The screen collects or uncollects; the title follows once the server has said yes (the
        // screen fills the row again then).
        NotificationCenter::defaultCenter().post(notification::kLikeThisAricleNew);
    }
    hideMoreButtons();
}

void VKArticleInfoTableViewCell::takeThisArticle() {
    if (!signedIn(*manager_)) {
        ToastHelper::showError_toView("未登录", window());
    } else if (fieldText("iszancai") == "-1") {
        // The confirmation carries the article of the screen, taken at the tap.
        confirmAct("是否删除", "将会永久性的删除此篇文章，好可惜的/(ㄒoㄒ)/~~", 0,
                   {{"残忍删除", [manager = manager_,
                                  articleID = article_.articleID()] { deleteArticle(manager, articleID); }}},
                   nullptr, "珍惜一下");
    } else {
        NotificationCenter::defaultCenter().post(notification::kTakeThisArticle);
    }
    hideMoreButtons();
}

void VKArticleInfoTableViewCell::deleteArticle(const std::shared_ptr<RequestManager>& manager,
                                               const std::optional<std::string>& articleID) {
    // Without an id the store would lose every article row.
    if (!articleID || articleID->empty()) return;
    auto busy = ActsUnderWay::shared().take(ItemAct::Kind::articleDelete, *articleID);
    if (!busy) return;
    // The delete taken drops the article's stored rows and is announced: every list re-reads, every
    // screen of the article leaves, wherever it stands, however long ago this screen went.
    manager->postDeleteSelfArticleWithArticleID_BlockHandleIsSuccess(
        articleID,
        platform::releasingAfter(
            busy,
            [manager, articleID](bool deleted) {
                if (!deleted) return;
                manager->actConfirmed(ItemAct::articleDelete(*articleID), [](bool dropped) {
                    if (dropped) SomeEssentialWords::shareWords()->setIsSelfDeleteSomeThing(true);
                });
            }),
        // A refusal is said with the server's reason; an article already gone (deleted on another
        // phone) has left the lists, and this screen with it, by then.
        platform::releasingAfter(busy, [](const RequestFailure& failure, bool gone) {
            toastFailure(failure, gone ? failuretext::kArticleGone : "删除失败", nullptr);
        }));
}
