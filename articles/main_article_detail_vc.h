#pragma once
// MainArticleDetailVC: one sponsored article, shown natively under the title "文章详情" with a share
// button. Its table's header holds the title, the title header (source, date, read count), the
// cover, the body converted from HTML and, when the server sends one, the sponsor block; its rows are
// the article's remarks, with an input bar below the table that posts new ones. The crop page and the
// earning-article list open it by class name with the properties below.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/chird_view_controller.h"
#include "common/sends_on_screen.h"
#include "common/share_view.h"
#include "platform/foundation/json.h"
#include "platform/foundation/notification_center.h"
#include "platform/image/image_loader.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/table_view.h"
#include "platform/ui/text/html_import.h"
#include "platform/ui/text_view.h"
#include "service/list_loads.h"

class ArticleBodyParts;
class ArticleTitleView;
class MainArticleRemarkModel;
class RequestManager;
class VKSuperTextView;
namespace platform {
class Button;
class ProgressOverlay;
}  // namespace platform

class MainArticleDetailVC : public ChirdViewController,
                            public platform::TableViewDataSource,
                            public platform::TableViewDelegate,
                            public platform::TextViewDelegate,
                            public ShareViewDelegate {
  public:
    using Text = std::optional<std::string>;
    static constexpr const char* kTitle = "文章详情";
    static constexpr const char* kFailureText = "网络出现故障";

    std::string className() const override { return "MainArticleDetailVC"; }
    ~MainArticleDetailVC() override;
    // Registers the class name with the class registry, taking the properties below.
    static void registerClass();

    // --- properties set before the push ---
    void setArticleId(Text v) { articleId_ = std::move(v); }
    void setArticleTitle(Text v) { articleTitle_ = std::move(v); }
    void setCreateDate(Text v) { createDate_ = std::move(v); }
    void setReadCount(Text v) { readCount_ = std::move(v); }
    void setRemarkCount(Text v) { remarkCount_ = std::move(v); }
    void setSource(Text v) { source_ = std::move(v); }
    void setAuthor(Text v) { author_ = std::move(v); }
    void setShareContent(Text v) { shareContent_ = std::move(v); }
    const Text& articleId() const { return articleId_; }
    const Text& articleTitle() const { return articleTitle_; }
    const Text& createDate() const { return createDate_; }
    const Text& readCount() const { return readCount_; }
    const Text& remarkCount() const { return remarkCount_; }
    const Text& source() const { return source_; }
    const Text& author() const { return author_; }
    const Text& shareContent() const { return shareContent_; }

    // --- state ---
    const platform::Json& adData() const { return adData_; }
    const std::string& coverImage() const { return coverImage_; }
    const std::shared_ptr<platform::View>& headView() const { return headView_; }
    const std::shared_ptr<platform::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ArticleTitleView>& articleTitleView() const { return articleTitleView_; }
    const std::shared_ptr<platform::ImageView>& cover() const { return cover_; }
    // The body label: the body's first part (a long body goes on in further parts, see bodyParts()).
    const std::shared_ptr<platform::Label>& ArticleLable() const { return ArticleLable_; }
    const std::shared_ptr<ArticleBodyParts>& bodyParts() const { return bodyParts_; }
    const std::shared_ptr<platform::View>& adView() const { return adView_; }
    const std::shared_ptr<platform::TableView>& remarkList() const { return remarkList_; }
    double remarkListHeigth() const { return remarkListHeigth_; }
    bool isLoaded() const { return isLoaded_; }
    const std::shared_ptr<ShareView>& share() const { return share_; }

    // Taken off its stack: the words in its bar go with it, unless their writer is not the one signed
    // in then or the app took the screen from beneath (SendsOnScreen::leaving keeps them).
    void willMoveToParentViewController(platform::ViewControllerBase* parent) override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    void initViews();
    void initData();
    void rquestShare();
    void shareView_AccessShareEventWithTag(ShareView& shareView, int64_t tag) override;
    void intoAdView();
    void deleAdView(const platform::Notification& note);

    // The body's conversion: the article screen's, with these steps of its own: tabs stay, every
    // picture tag gets the closing form, "max-width: 100%" becomes the picture width limit, and
    // picture addresses keep their names.
    static std::string htmlForImport(std::string_view body, double screenWidth);
    // The whole body at once; the screen shows the same text part by part (ArticleBodyParts).
    static platform::HtmlImport transformhtmlString(const platform::Json& body);
    // What goes over the imported text: line spacing 7.
    static platform::TextAttributes bodyTextAttributes();
    // Side margin: 12 at width 320, 13 at 375, 15 at any other.
    static double viewM(double screenWidth);
    // The title's bold size: 19 at 320, 20 at 375, 22 at 414, 19 at any other.
    static double titleFontSize(double screenWidth);
    // The share page of a sponsored article on the share-page host, id and user percent-encoded.
    static std::string sharePageAddress(const std::string& articleId, const std::string& userId);
    // Whether a sponsor link may open: an absolute http or https address.
    static bool opensLink(const std::string& link);

    // --- the remarks (main_article_detail_vc_remarks.cpp) ---
    static constexpr const char* kRemarkFlag = "101";
    static constexpr const char* kBannerText = "评论成功！";
    static constexpr const char* kPlaceholder = "说两句，分享一下";
    static constexpr const char* kKeyRejectedText = "登录失效";
    // A remark the server refused without a reason of its own.
    static constexpr const char* kRemarkRefusedText = "评论失败";
    const std::vector<std::shared_ptr<MainArticleRemarkModel>>& dataSouce() const { return dataSouce_; }
    // The id of the last remark shown, which the next page starts after ("0": none).
    const std::string& remarkId() const { return remarkLoads_.cursor(); }
    const std::shared_ptr<VKSuperTextView>& inputView1() const { return inputView1_; }
    const std::shared_ptr<platform::TextView>& textView() const { return textView_; }
    const std::shared_ptr<platform::Label>& holderLabel() const { return holderLabel_; }
    const std::shared_ptr<platform::Button>& pressButton() const { return pressButton_; }
    const std::shared_ptr<platform::Label>& toashLable() const { return toashLable_; }
    // The input's font size: 15 at width 320, 16 at 375, 17 at any other.
    static double inputFontSize(double screenWidth);

    // Page 1 of the remarks, which replaces the rows shown.
    void loadRemarkData();
    void loadMoreTableViewData();
    void loadInputView();
    void CommitRemark();
    void toastAnimation();
    void AccessHiddenToastLable();
    void keyboardWillShow(const platform::Notification& note);
    void keyboardWillHide(const platform::Notification& note);
    void keyboardHide();
    void viewWillDisappear(bool animated) override;
    // Puts the remark the signed-in account wrote to this article and the server did not take
    // (UnsentReplies) back into an empty field.
    void takeBackUnsentRemark();
    // The field once the server did not take the remark `send` of `writer` (`typed`): its writer in
    // front keeps the text in the field (still there, or back in an empty one) and it is kept no
    // more; else it leaves the field and stays kept for its writer. A field the user changed keeps
    // what it holds, and the text stays kept.
    void settleRefusedRemark(uint64_t send, const std::string& writer, const std::string& typed);
    // The remark still out shows its text in the field for its writer alone (SendsOnScreen).
    const SendsOnScreen& remarksOut() const { return remarksOut_; }

    size_t tableView_numberOfRowsInSection(platform::TableView& table, size_t section) override;
    std::shared_ptr<platform::TableViewCell> tableView_cellForRowAtIndexPath(
        platform::TableView& table, const platform::IndexPath& p) override;
    std::shared_ptr<platform::View> tableView_viewForHeaderInSection(platform::TableView& table,
                                                                     size_t section) override;
    double tableView_heightForHeaderInSection(platform::TableView& table, size_t section) override;
    void textViewDidBeginEditing(platform::TextView& view) override;
    void textViewDidChange(platform::TextView& view) override;
    void textViewDidEndEditing(platform::TextView& view) override;

  private:
    // The load-more footer and the banner, made with the table.
    void initRemarkViews();
    // The article is shown: an input that an early touch turned off takes touches again.
    void remarkInputReady();
    // The table's resting frame and the bar without its lift.
    void restoreRemarkLayout();

    std::vector<std::shared_ptr<MainArticleRemarkModel>> dataSouce_;
    // Page 1 of the remarks, or the page after the rows shown: a reply joins the rows only while
    // `remarkLoads_` takes it, and moves the position with the rows it adds.
    void loadRemarkPage(int64_t page);
    // Where the remark list stands and which of its loads a reply belongs to.
    ListLoads remarkLoads_;
    std::shared_ptr<VKSuperTextView> inputView1_;
    std::shared_ptr<platform::TextView> textView_;
    std::shared_ptr<platform::Label> holderLabel_;
    std::shared_ptr<platform::Button> pressButton_;
    std::shared_ptr<platform::Label> toashLable_;
    // The remark out: once another account is in front its text and whatever its writer typed after
    // it leave the field, kept for the writer (withdrawRemark); words typed and never sent too.
    SendsOnScreen remarksOut_;
    void withdrawRemark(const std::string& writer, const std::string& typed);

    void buildHeader(const platform::Json& datas);
    void buildSponsorBlock();
    void finishLoading();
    // Places the sponsor block and the header's end below the body as it now stands.
    void layoutBelowBody();
    // Frames the body's parts under the cover; returns their bottom.
    double bodyBottom();
    void failLoading();
    // Hides the spinner initData showed, by its handle: a toast said meanwhile (a page of remarks
    // that failed first) is not it and stays for its time.
    void hideLoadingSpinner();
    bool hasSponsor() const;

    Text articleId_, articleTitle_, createDate_, readCount_, remarkCount_, source_, author_, shareContent_;
    std::shared_ptr<RequestManager> requestManager_;
    platform::Json adData_;
    std::string coverImage_;
    std::shared_ptr<platform::View> headView_;
    std::shared_ptr<platform::Label> titleLabel_;
    std::shared_ptr<ArticleTitleView> articleTitleView_;
    std::shared_ptr<platform::ImageView> cover_;
    std::shared_ptr<platform::Label> ArticleLable_;
    std::shared_ptr<platform::View> adView_;
    std::shared_ptr<platform::TableView> remarkList_;
    double remarkListHeigth_ = 0;
    bool isLoaded_ = false;
    std::shared_ptr<platform::ProgressOverlay> loadingSpinner_;
    std::shared_ptr<ShareView> share_;
    std::shared_ptr<ArticleBodyParts> bodyParts_;
    std::vector<platform::ObserverToken> observers_;
};
