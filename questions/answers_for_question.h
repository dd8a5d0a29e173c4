#pragma once
// AnswersForQuestion: one question with its answers (scene "answers" of the storyboard "Emergency").
// The opener sets RequestManager::model() and cropID() and opens the scene; the screen keeps that
// question for its whole life (QuestionHandOver) and asks, sends and stores for it alone, whatever
// other question screens open later.
//
// Section 0 is the question (header cells "text" / "image"), section 1 the answer list `array`:
// answers ("problem") with the user's replies being sent among them, then at most one advertisement
// ("VKAD", "VKAD2") and at most one no-data row ("noAnswer"). The want-to-know row heads section 1;
// the circle's header sits above the table; the reply bar sits at the bottom of the view.
//
// Files: answers_for_question.cpp (opening, table, loading and paging, answer count),
// answers_for_question_reply_bar.cpp (reply bar, more panel, sending a reply),
// answers_for_question_routing.cpp (notifications, pages and scenes opened, share).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/chird_view_controller.h"
#include "common/sends_on_screen.h"
#include "common/share_view.h"
#include "platform/foundation/json.h"
#include "platform/foundation/notification_center.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/table_view.h"
#include "platform/ui/text_view.h"
#include "questions/question_hand_over.h"
#include "service/list_loads.h"

namespace platform {
class Button;
class Control;
class RefreshHeader;
class RefreshFooter;
class ScrollView;
}  // namespace platform

class AnswerModel;
class RequestManager;
class User;
class VKLocationManager;
class VKMoreViewKeyBoard;
class VKSuperTextView;

class AnswersForQuestion : public ChirdViewController,
                           public platform::TableViewDataSource,
                           public platform::TableViewDelegate,
                           public platform::TextViewDelegate,
                           public platform::NavigationControllerDelegate,
                           public ShareViewDelegate {
  public:
    static constexpr const char* kSceneIdentifier = "answers";
    static constexpr double kEstimatedRowHeight = 200;
    static constexpr double kWantRowHeight = 65;
    // Answers the server sends a page.
    static constexpr size_t kPageSize = 100;
    // A cell of the answer list carries its row plus this.
    static constexpr long kRowTagBase = 1000;
    static constexpr double kDeletedPopDelay = 0.7;
    static constexpr double kRowRemovalReloadDelay = 0.5;
    // The reply bar: its height at rest, the text view's limits.
    static constexpr double kBarHeight = 53;
    static constexpr double kTextViewMaxHeight = 200;

    // The screen for the question the service object hands over now.
    static std::shared_ptr<AnswersForQuestion> withHandedOverQuestion();
    explicit AnswersForQuestion(QuestionHandOver question = {});
    ~AnswersForQuestion() override;
    std::string className() const override { return "AnswersForQuestion"; }

    // --- state ---
    const QuestionHandOver& question() const { return question_; }
    const std::shared_ptr<platform::TableView>& tableView() const { return tableView_; }
    const std::vector<std::shared_ptr<AnswerModel>>& array() const { return array_; }
    // How many pages of answers the list shows (a pull past the end asks the page after them).
    int64_t indexPag() const { return answerLoads_.pagesOf(""); }
    const std::shared_ptr<platform::View>& backView() const { return backView_; }
    const std::shared_ptr<platform::View>& space() const { return space_; }
    const std::shared_ptr<VKSuperTextView>& textView() const { return textView_; }
    const std::shared_ptr<platform::Button>& pressBtn() const { return pressBtn_; }
    const std::shared_ptr<platform::Button>& pressBtn1() const { return pressBtn1_; }
    const std::shared_ptr<platform::Button>& backButton() const { return backButton_; }
    const std::shared_ptr<VKMoreViewKeyBoard>& moreKeyBoard() const { return moreKeyBoard_; }
    double transformValue() const { return transformValue_; }
    const std::string& toUserID() const { return toUserID_; }
    const std::string& toUserName() const { return toUserName_; }
    const std::shared_ptr<ShareView>& share() const { return share_; }
    // The reply bar's font size: 14 on a 320-point screen, 15 on 375, 16 on any other.
    double font() const;

    // --- lifecycle ---
    // Taken off its stack: the words in its bar go with it, unless their writer is not the one signed
    // in then or the app took the screen from beneath (SendsOnScreen::leaving keeps them).
    void willMoveToParentViewController(platform::ViewControllerBase* parent) override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    // --- loading and paging (answers_for_question.cpp) ---
    void reloadTableVIewData();
    void loadNewData();
    void loadMoreData();
    void initHeaderViewWithDic(const platform::Json& dic);
    void setDelegate();
    // Answers, local replies included; the advertisement and the no-data row left out.
    size_t answerCount() const;

    size_t numberOfSectionsInTableView(platform::TableView& tableView) override;
    size_t tableView_numberOfRowsInSection(platform::TableView& tableView, size_t section) override;
    std::shared_ptr<platform::TableViewCell> tableView_cellForRowAtIndexPath(
        platform::TableView& tableView, const platform::IndexPath& indexPath) override;
    std::shared_ptr<platform::View> tableView_viewForHeaderInSection(platform::TableView& tableView,
                                                                     size_t section) override;
    double tableView_heightForHeaderInSection(platform::TableView& tableView, size_t section) override;
    double tableView_heightForRowAtIndexPath(platform::TableView& tableView,
                                             const platform::IndexPath& indexPath) override;
    void scrollViewDidScroll(platform::ScrollView& scrollView) override;

    // --- reply bar (answers_for_question_reply_bar.cpp) ---
    void initInPutBackView();
    void loadKeyBoard();
    bool textViewShouldBeginEditing(platform::TextView& textView) override;
    void textViewDidChange(platform::TextView& textView) override;
    void keyBoardWillChangeFrame(const platform::Notification& note);
    void jumpToMyRecipe();
    void SendFormulaMessage(const platform::Notification& note);
    void answerQuestionWithdic(const platform::Notification& note);
    void answerQuestionWithPerson(const std::string& person);
    void pressMessage();
    void hidInputView();

    // --- notifications, routing, share (answers_for_question_routing.cpp) ---
    void deleteTableViewRowWithNote(const platform::Notification& note);
    void jumpToRedPacket();
    void jumpToBinghai(const platform::Notification& note);
    void popSubController();
    // Leaves its stack (its question deleted): popped when on top, else taken out where it stands.
    void jumpToUserInfoAnswer(const platform::Notification& note);
    void jumpToAdView(const platform::Notification& note);
    void inviteExpertToAnswerThisQuestion();
    void deleAdModel(const platform::Notification& note);
    // A confirmed act of this question or its asker, wherever the screen stands: the header rows are
    // filled again from the question's stored row, which the act has changed.
    void actConfirmed(const platform::Notification& note);
    void addShareBarButton();
    void shareClickEvent();
    void shareView_AccessShareEventWithTag(ShareView& shareView, int64_t tag) override;
    void doCoverThisCrop(platform::Control& sender);

    // The pages the screen opens, on the share-page host; every value percent-encoded.
    static std::string binghaiPageAddress(const std::string& key, const std::optional<std::string>& type);
    static std::string otherPersonPageAddress(const std::string& userID);
    static std::string formulaPageAddress();
    static std::string questionSharePageAddress(const std::string& questionID, const std::string& cropID);

  private:
    void buildTable();
    void attachRefreshControls();
    void checkDeleted();
    void requestCircleHeader();
    // Writes the answer count into the question's stored row, once a list of answers has loaded.
    void writeBackAnswerCount();
    void requestNextPage();
    void showNoMoreData();
    void appendAdvertisement(const std::shared_ptr<AnswerModel>& ad);
    void endHeaderRefreshing();
    void endFooterRefreshing();
    // Answers the server sent that the list shows (no advertisement, local or no-data row).
    size_t serverAnswerCount() const;
    bool lastRowIsNoData() const;
    // Removes row `index` of the answer list (out of range: only reloads), reloading 0.5 s later.
    void removeRow(long index);
    void observeNotifications();
    // Whether a notification that acts on one screen is this screen's: it is on top, or the view it
    // names as its sender is one of this screen's.
    bool isForThisScreen(const platform::Notification& note) const;
    void openScene(const std::string& identifier);
    // The reply bar laid out for a text view `textHeight` high (the growth rule's steps 4 and 5).
    void layoutInputBar(double textHeight);
    // The local row of a reply being sent, placed before the advertisement and no-data rows.
    void insertLocalReply(const std::shared_ptr<AnswerModel>& row);
    // Takes the local row of a reply the server did not take out of the list again.
    void removeLocalReply(const std::shared_ptr<AnswerModel>& row);
    // Puts a reply to this question that the signed-in account wrote and the server did not take
    // back into an empty bar (UnsentReplies: its answer may have come while another screen, or none
    // of this question, showed): the oldest one, or with `send` that send's own.
    void takeBackUnsentReply(std::optional<uint64_t> send = std::nullopt);
    void toast(const std::string& text);

  public:
    const SendsOnScreen& repliesOut() const { return repliesOut_; }

  private:
    QuestionHandOver question_;
    std::shared_ptr<platform::TableView> tableView_;
    std::vector<std::shared_ptr<AnswerModel>> array_;
    std::shared_ptr<RequestManager> requestManager_;
    std::shared_ptr<User> user_;
    std::shared_ptr<VKLocationManager> locationManager_;
    // The loads of the answers and where the list stands (how many pages of answers it shows): a
    // page of a load replaced since, or asked from rows no longer shown, changes nothing, so a
    // refresh and a next page out together never list answers twice nor skip a page.
    ListLoads answerLoads_;
    // Answers the pages shown served again (addPageOnce): they count as served, not as rows.
    size_t answersRepeated_ = 0;
    // A list of answers came from the server: until then the list says nothing about the count.
    bool answersLoaded_ = false;
    // Local rows of replies whose post has not been answered yet: not answers (yet) for the count
    // written back.
    std::vector<std::shared_ptr<AnswerModel>> unansweredReplies_;
    // The replies out, each showing its local row (and the count with it) for its writer alone: once
    // another account is in front the row goes, and the bar's words of the writer are kept for them
    // (withdrawReply).
    SendsOnScreen repliesOut_;
    void withdrawReply(const std::string& writer, const std::shared_ptr<AnswerModel>& row);
    // Words typed in the bar and never sent (another account is in front): kept for `writer`.
    void keepTypedReply(const std::string& writer);

    std::shared_ptr<platform::View> backView_, space_;
    std::shared_ptr<VKSuperTextView> textView_;
    std::shared_ptr<platform::Button> pressBtn_, pressBtn1_, backButton_;
    std::shared_ptr<VKMoreViewKeyBoard> moreKeyBoard_;
    double transformValue_ = 0;
    std::string toUserID_, toUserName_;

    std::shared_ptr<ShareView> share_;
    std::vector<platform::ObserverToken> observers_;
};
