#pragma once
// The app's own notification names, each spelt as the app spells it ("hiddinMoreView",
// "jumpToQuetionInfo"): post and observe them by these constants, never by a literal. Each says who
// posts it, what its user info carries, and who observes it. The platform's own names stay with
// their classes (platform::Keyboard, TextField, TextView, MenuController, the reachability monitor),
// and so does the service layer's one (VKWalletManager::kWalletMoneyDidChange).
//
// "sender" in a cell's user info is the cell (or its button) itself: a screen that observes with
// `forThisScreen` acts only on a cell it shows.

namespace notification {

// --- the ask-expert tab and its rows ---

// EmergencyVC's lists, list cells, VKArticleInfoViewController and AnswersForQuestion when a row is
// touched or the list scrolls: every row closes its slid-out buttons. No user info. Observed by
// VKQuestionListCell, VKArticleListCell, FeedADCell, VKProblemAnswerCell, VKArticleInfoTableViewCell.
inline constexpr const char* kHiddinMoreView = "hiddinMoreView";
// A list's rows changed in the store. Posted by VKQuestionListCell and VKArticleListCell (nothing, or
// "row": the row's tag; VKQuestionListCell also "key": "123" after a question's delete), FeedADCell
// (the advertisement's "ProductName", "abs", "link", "row") and AppDelegate on a new-question push
// (nothing) and on coming back with posts it kept unsent ("row": ""). EmergencyVC rebuilds the current list
// (reads the store again when there is no user info); CropCircleViewController starts its fetch again on
// exactly one key.
inline constexpr const char* kReload = "reload";
// AskViewCell's strip buttons: "key" is "question", "article" or "BingMoney". EmergencyVC switches list.
inline constexpr const char* kAskView = "askView";
// EmergencyVC after it switched to the questions / the articles: AskViewCell selects that button. No
// user info.
inline constexpr const char* kSelectqt = "selectqt";
inline constexpr const char* kSelectart = "selectart";
// AppDelegate on a new-question push: AskViewCell shows its badge. No user info.
inline constexpr const char* kShowNewQustionBadge = "showNewQustionBadge";
// The expert row's change or follow (ExpertRowCell as VKExpertViewCell / VKArticleExpertCell): the
// tab replaces the expert of its question / article list. No user info. Observed by EmergencyVC.
inline constexpr const char* kChangeExpert = "changeExpert";
inline constexpr const char* kChangeArticleExpert = "changeArticleExpert";
// A person's avatar or name in a row (VKQuestionListCell, VKArticleListCell, ExpertRowCell):
// "personID". EmergencyVC and CropCircleViewController open the person's page (while on top).
inline constexpr const char* kJumpToUserInfo = "jumpToUserInfo";
// VKQuestionListCell's text: "key" is the row's tag. EmergencyVC and CropCircleViewController open
// that row's question (while on top).
inline constexpr const char* kJumpToQuetionInfo = "jumpToQuetionInfo";
// VKQuestionListCell's share button: "questId", "cropId", "context". EmergencyVC shows the share view.
inline constexpr const char* kShare = "share";
// VKQuestionListCell's "change circle": "questionID". EmergencyVC and CropCircleViewController open
// the circle picker (while on top).
inline constexpr const char* kChangeCropCircle = "changeCropCircle";
// VKArticleListCell's "reprint": no user info. EmergencyVC opens the reprint screen (while on top).
inline constexpr const char* kTakeThisArt = "takeThisArt";
// VKArticleListCell's "edit": "sender" is the edit button, kept busy until the article came.
// EmergencyVC fetches the article and opens the editor.
inline constexpr const char* kJumpToEditArticle = "jumpToEditArticle";
// An advertisement row touched (FeedADCell; EmergencyVC's list): "ProductName", "abs", "link" (and
// "row" from FeedADCell). Observed by EmergencyVC, CropCircleViewController, AnswersForQuestion (while
// on top) and VKArticleInfoViewController, which open the advertisement.
inline constexpr const char* kJumpToAdView = "jumpToAdView";
// FeedADCell's "ignore" on a row that is no stored row: the advertisement's "ProductName", "abs",
// "link", "row". VKArticleInfoViewController and AnswersForQuestion remove that row (while on top).
inline constexpr const char* kDeleAdModel = "deleAdModel";
// delAdView's "delete" in an advertisement cell: "CurrentCell" the cell, "baseClass" the table (or
// view) holding it. MainArticleDetailVC and CropDetailVC remove the cell's row.
inline constexpr const char* kDeleCurrentRow = "deleCurrentRow";

// --- a question's answers (AnswersForQuestion) ---

// VKProblemAnswerCell's "reply": "key" the answerer's id, "name" the answerer's name, "sender".
inline constexpr const char* kAnswer = "answer";
// VKProblemAnswerCell after its own answer was deleted: "row" the row's tag, "answerID", "sender".
inline constexpr const char* kDeleteAnswer = "deleteAnswer";
// VKProblemAnswerCell's red-packet button, after it set the wallet's receiver: no user info (handled
// while on top).
inline constexpr const char* kJumpToRedPacket = "jumpToRedPacket";
// A keyword touched in VKProblemHeaderCell ("key") or VKProblemAnswerCell ("key", "type"), with
// "sender": the disease page opens.
inline constexpr const char* kJumpToBinghai = "jumpToBinghai";
// VKProblemHeaderCell after the user deleted the question: "sender". The answers screen goes back.
inline constexpr const char* kPopSubController = "popSubController";
// The avatar of VKProblemHeaderCell or VKProblemAnswerCell: "key" the person's id, "sender".
inline constexpr const char* kJumpToUserInfoAnswer = "jumpToUserInfoAnswer";
// VKWantKnowCell's button on the user's own question: "sender". The invite-experts screen opens.
inline constexpr const char* kInviteExpertToAnswerThisQuestion = "inviteExpertToAnswerThisQuestion";
// WebViewContainerVC on a page's "receiveFormulaMessage": "formula" the formula's text, "sender" the
// web screen of that page. The AnswersForQuestion nearest under that screen on its navigation stack
// (the question whose page chose it) puts it in its reply bar; no other question takes it.
inline constexpr const char* kSendFormulaMessage = "SendFormulaMessage";
// VKWantKnowCell once the server took a follow or stop: "questionID", "want" ("1" followed, "0" not).
// Every VKWantKnowCell showing that question shows it, also one built after the tap (the list
// reloaded while the request was out).
inline constexpr const char* kVKWantKnowCellWantDidChange = "VKWantKnowCellWantDidChange";
// VKExpertListViewCell after an invitation was sent: no user info. VKInvitExpertViewController loads
// its list again.
inline constexpr const char* kReQuestList = "reQuestList";

// --- an article's screen (VKArticleInfoViewController, all handled while on top) ---

// VKArticleInfoTableViewCell's "edit" on an article the server has not confirmed: no user info.
inline constexpr const char* kEditArticle = "editArticle";
// VKArticleInfoTableViewCell's "collect": no user info.
inline constexpr const char* kLikeThisAricleNew = "likeThisAricleNew";
// VKArticleInfoTableViewCell's "reprint": no user info.
inline constexpr const char* kTakeThisArticle = "takeThisArticle";
// VKArticleInfoTableViewCell after the user deleted the article: "articleID". Every screen of that
// article leaves its stack.
inline constexpr const char* kPopToSuperViewController = "popToSuperViewController";
// A person in VKArticleInfoTableViewCell, VKArticleAnserTableViewCell or VKArticlePersonTableViewCell:
// "personID". The person's page opens.
inline constexpr const char* kJumpToLookThisPerson = "jumpToLookThisPerson";
// VKArticleAnserTableViewCell after its remark was deleted: "articleID", "commentID". The comment's
// row goes from every screen of that article.
inline constexpr const char* kDeleteArticleAnswer = "deleteArticleAnswer";
// VKArticleInfoViewController once a collect or uncollect was stored: no user info.
// VKArticleInfoTableViewCell shows the names again.
inline constexpr const char* kSetLikeNames = "setLikeNames";

// --- publishing ---

// VKNewArticleViewController and VKAskQuetionViewController once a post is handed to the tab: no user
// info. PublishViewController (the publish menu) dismisses itself.
inline constexpr const char* kDismissPresentViewController = "DismissPresentViewController";

// --- messages, account, wallet ---

// VKNotifyMessageViewCell once it looked for a message's question: found, or not. No user info.
// MessageVC opens the question or says it is gone.
inline constexpr const char* kJumpToQuestionInfo = "jumpToQuestionInfo";
inline constexpr const char* kInputAnAlert = "inputAnAlert";
// The account forms after a sign-in: "isRefresh" "YES". ViewController (home) reads "isRefresh";
// MessageVC refreshes its list.
inline constexpr const char* kRequestMainVCRefreshData = "RequestMainVCRefreshData";
// AppDelegate's network check: "connect" "1" reachable, "0" not. PersonalCenterVC loads its page again
// on "1"; EmergencyVC observes it and does nothing (its list checks the network when it loads).
inline constexpr const char* kNetWorkDidConnect = "netWorkDidConnect";
// WebViewContainerVC after a picture was picked for a page: no user info. PersonalCenterVC skips its
// page's refresh script ("kweb.doEvent()") once, the next time it shows.
inline constexpr const char* kDonotRequestRefresh = "DonotRequestRefresh";
// WebViewContainerVC on its way back to the settings page: no user info. JumpViewController, once it
// shows that page ("修改资料"), runs the page's refresh script.
inline constexpr const char* kRefreshPersonSetting = "refreshPersonSetting";
// AppDelegate after a payment (paid, not confirmed, or the network back when a balance is owed): no
// user info. VKWalletsViewController and VKReChargeOrCashViewController read the balance again.
inline constexpr const char* kMyWalletRefreshData = "MyWalletRefreshData";
// wallet::reloadBalance when a read again of the balance did not bring it and still counts (online):
// no user info. The screen that shows the balance in front (wallet::sayBalanceReadFailures:
// VKWalletsViewController, VKReChargeOrCashViewController, VKChoosePayWayViewController) says so on
// its view; no other screen does.
inline constexpr const char* kWalletBalanceReadFailed = "walletBalanceReadFailed";
// VKBringMoneyHeardView's counters: "key" is "articleCount" or "moneyCount". VKBringMoneyViewController
// observes it and does nothing yet.
inline constexpr const char* kVKBringMoney = "VKBringMoney";

}  // namespace notification
