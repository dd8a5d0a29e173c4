#pragma once
// VKArticleInfoViewController: the screen of one user article (the scene "articleInfo"). It takes no
// properties: its opener sets RequestManager::articleID() (and, from the article list,
// RequestManager::articleModel()) and pushes it. The screen keeps that article from its making to its
// end (`article()`, service/hand_over.h): every load and act of the screen and of its rows is for it,
// whatever is opened or loaded meanwhile. It loads the article record and the first page of
// comments on every appearance, shows the author row, the body, one advertisement, the comments under
// "热门评论（ N ）", a share button, the bottom bar (collect, share, answer) and the reply bar.
// Its rows reach it through notifications; it acts on them only while it is on top of its stack.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/chird_view_controller.h"
#include "common/sends_on_screen.h"
#include "common/share_view.h"
#include "platform/foundation/json.h"
#include "platform/foundation/notification_center.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/table_view.h"
#include "platform/ui/text_view.h"
#include "service/hand_over.h"

class AnswerModel;
class RequestManager;
class VKArticleFootView;
class VKEditArticleManager;
class VKSuperTextView;

class VKArticleInfoViewController : public ChirdViewController,
                                    public platform::TableViewDataSource,
                                    public platform::TableViewDelegate,
                                    public platform::TextViewDelegate,
                                    public ShareViewDelegate {
  public:
    static constexpr double kPopDelaySeconds = 1.0;
    static constexpr double kCommentHeaderHeight = 50;
    static constexpr double kBarHeight = 49;

    std::string className() const override { return "VKArticleInfoViewController"; }
    ~VKArticleInfoViewController() override;

    // Taken off its stack: the words in its bar go with it, unless their writer is not the one signed
    // in then or the app took the screen from beneath (SendsOnScreen::leaving keeps them).
    void willMoveToParentViewController(platform::ViewControllerBase* parent) override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // --- state ---
    // The article the screen was opened for; its row once the screen has one.
    const ArticleHandOver& article() const { return article_; }
    const std::shared_ptr<platform::TableView>& tableView() const { return tableView_; }
    const platform::Json& articleInfoDic() const { return articleInfoDic_; }
    const std::vector<platform::Json>& dataSource() const { return dataSource_; }
    const std::vector<std::shared_ptr<AnswerModel>>& adArr() const { return adArr_; }
    const std::shared_ptr<VKArticleFootView>& footView() const { return footView_; }
    const std::shared_ptr<ShareView>& share() const { return share_; }
    const std::shared_ptr<platform::Button>& shareButton() const { return shareButton_; }
    bool collection() const { return collection_; }
    // Whether the article has arrived (share is possible from then on).
    bool articleLoaded() const { return articleLoaded_; }
    // Parts of the body the reader has opened with "继续阅读" (1: only the first); they stay open
    // through every reload of the table.
    size_t openedBodyParts() const { return openedBodyParts_; }

    // --- reply bar ---
    const std::shared_ptr<platform::View>& inputView() const { return inputView_; }
    const std::shared_ptr<VKSuperTextView>& textView() const { return textView_; }
    const std::shared_ptr<platform::Label>& holderLabel() const { return holderLabel_; }
    const std::shared_ptr<platform::Button>& pressButton() const { return pressButton_; }
    const std::shared_ptr<platform::Button>& backButton() const { return backButton_; }
    double keyboardHeight() const { return keyboardHeight_; }
    // 14 on a screen 320 wide, 15 on 375, 16 on any other.
    double font() const;

    // --- notification handlers ---
    void deleAdModel(const platform::Notification& note);
    void deleteArticleAnswer(const platform::Notification& note);
    // An act the server confirmed: written into the article record and the comment records it is
    // of, and the rows of those records on screen are filled again.
    void actConfirmed(const platform::Notification& note);
    void jumpToAdView(const platform::Notification& note);
    void jumpToLookThisPerson(const platform::Notification& note);
    void takeThisArticle();
    void editArticle();
    // The article was deleted ("articleID"): a screen of it leaves its stack, on top or not.
    void popToSuperViewController(const platform::Notification& note);
    // Leaves its stack: popped when on top, else taken out where it stands.
    // Whether a notification's "articleID" is this screen's article.
    bool showsArticle(const platform::Notification& note) const;
    // The collect toggle.
    void liakeThisArticke();
    void hideMoreView();

    // --- share ---
    void addShareBarButton();
    void shareClickEvent();
    void shareView_AccessShareEventWithTag(ShareView& shareView, int64_t tag) override;
    void shareThisArticle();
    // The share page of an article: the share-page host, "/pages/share/user-article.html", the id
    // and the sharing user, both percent-encoded.
    static std::string sharePageAddress(const std::string& articleID, const std::string& userID);
    // The page of a user on the share-page host's "/v1" base, the id percent-encoded.
    static std::string userPageAddress(const std::string& personID);

    // --- loading ---
    void loadArticleInfo();
    void requestArticleAnswerListDoAricleInfoReload(std::function<void()> completion);

    // --- table ---
    size_t numberOfSectionsInTableView(platform::TableView&) override { return 2; }
    size_t tableView_numberOfRowsInSection(platform::TableView& table, size_t section) override;
    std::shared_ptr<platform::TableViewCell> tableView_cellForRowAtIndexPath(
        platform::TableView& table, const platform::IndexPath& p) override;
    std::shared_ptr<platform::View> tableView_viewForHeaderInSection(platform::TableView& table,
                                                                     size_t section) override;
    double tableView_heightForHeaderInSection(platform::TableView& table, size_t section) override;
    double tableView_heightForRowAtIndexPath(platform::TableView& table,
                                             const platform::IndexPath& p) override;
    void scrollViewDidScroll(platform::ScrollView& scrollView) override;

    // The bottom bar's word: "like", "share", anything else answers.
    void actionWithFootViewAction(const std::string& word);

    // --- reply bar (keyboard, writing, sending) ---
    void keyBoardWillChangeFrame(const platform::Notification& note);
    void answerThisArticle();
    void loadInputView();
    bool textViewShouldBeginEditing(platform::TextView& view) override;
    void textViewDidEndEditing(platform::TextView& view) override;
    void textViewDidChange(platform::TextView& view) override;
    bool textViewShouldChangeText(platform::TextView& view, platform::TextRange range,
                                  const std::string& replacement) override;
    void pressMessage();
    void hideInputView();
    // Puts the comment the signed-in account wrote to this article and the server did not take
    // (UnsentReplies) back into an empty bar: the oldest one, or with `send` that send's own.
    void takeBackUnsentComment(std::optional<uint64_t> send = std::nullopt);

  private:
    void observeNotifications();
    bool signedIn() const;
    // Pops the screen 1.0 s later, unless it is gone by then.
    void popLater();
    void showArticle(const platform::Json& article);
    // Fills a row's cell from its record (the author row, the body, a comment).
    void fillRow(const std::shared_ptr<platform::TableViewCell>& cell, const platform::IndexPath& p);
    bool showsAd() const;
    // Every reload of the table: new rows, the reader's place and opened body parts kept.
    void reloadTable();

    ArticleHandOver article_ = ArticleHandOver::current();
    std::shared_ptr<RequestManager> requestManager_;
    std::shared_ptr<VKEditArticleManager> editManager_;
    std::shared_ptr<platform::TableView> tableView_;
    platform::Json articleInfoDic_ = platform::Json::object();
    std::vector<platform::Json> dataSource_;
    std::vector<std::shared_ptr<AnswerModel>> adArr_;
    std::shared_ptr<VKArticleFootView> footView_;
    std::shared_ptr<ShareView> share_;
    std::shared_ptr<platform::Button> shareButton_;
    bool collection_ = false;
    bool articleLoaded_ = false;
    size_t openedBodyParts_ = 1;

    std::shared_ptr<platform::View> inputView_;
    std::shared_ptr<VKSuperTextView> textView_;
    // What the bar holds is the words of the account last in front: once another account is, they
    // leave the bar, kept for the writer's next bar of this article (keepTypedComment).
    SendsOnScreen wordsOnScreen_;
    void keepTypedComment(const std::string& writer);
    std::shared_ptr<platform::Label> holderLabel_;
    std::shared_ptr<platform::Button> pressButton_, backButton_;
    double keyboardHeight_ = 0;

    std::vector<platform::ObserverToken> observers_;
};
