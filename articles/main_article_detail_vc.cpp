#include "articles/main_article_detail_vc.h"

#include <utility>

#include "articles/article_body_parts.h"
#include "articles/article_title_view.h"
#include "articles/vk_article_info_table_view_cell.h"
#include "common/ad_browser.h"
#include "common/advertisement_link.h"
#include "common/article_list_ad_big_image_cell.h"
#include "common/notification_names.h"
#include "common/screen_observer.h"
#include "common/toast_helper.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/regex.h"
#include "platform/foundation/settings.h"
#include "platform/foundation/text.h"
#include "platform/net/url.h"
#include "platform/ui/class_registry.h"
#include "platform/ui/gesture.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/progress_overlay.h"
#include "platform/ui/screen.h"
#include "service/request_manager.h"
#include "service/shown_value.h"
#include "service/wns_utils.h"

using platform::Json;
using platform::Rect;
using platform::View;

namespace {

// The table's height leaves room for the bars and the remark input below it.
constexpr double kInputBarHeight = 40, kNavigationBarHeight = 44, kStatusBarHeight = 20, kInputBarGap = 4;
constexpr double kGap = 15;
constexpr double kBodyLineSpacing = 7;
constexpr double kRemoveDuration = 0.25;
// The text form of an empty record is shorter than this.
constexpr size_t kShortestSponsorRecord = 10;
constexpr size_t kShortestLink = 4;

}  // namespace

MainArticleDetailVC::~MainArticleDetailVC() = default;

void MainArticleDetailVC::registerClass() {
    platform::ClassRegistry::registerClass("MainArticleDetailVC", [](const Json& properties) {
        auto vc = platform::ViewControllerBase::create<MainArticleDetailVC>();
        const auto text = [&](const char* key) { return platform::optionalStringMember(properties, key); };
        vc->setArticleId(text("articleId"));
        vc->setArticleTitle(text("articleTitle"));
        vc->setCreateDate(text("createDate"));
        vc->setReadCount(text("readCount"));
        vc->setRemarkCount(text("remarkCount"));
        vc->setSource(text("source"));
        vc->setAuthor(text("author"));
        vc->setShareContent(text("shareContent"));
        return vc;
    });
}

// --- measures ---

double MainArticleDetailVC::viewM(double w) {
    return w == 320 ? 12 : w == 375 ? 13 : 15;
}

double MainArticleDetailVC::titleFontSize(double w) {
    return w == 375 ? 20 : w == 414 ? 22 : 19;
}

// --- setting up ---

void MainArticleDetailVC::viewDidLoad() {
    ChirdViewController::viewDidLoad();
    requestManager_ = RequestManager::shareWithMessagesManager();
    // Title.
    navigationItem()->setTitle(kTitle);
    // The sponsor row's panel asks for its removal.
    const auto weak = weakAs<MainArticleDetailVC>();
    // What the field holds is its writer's: once another account is in front it leaves the field,
    // kept for the writer's next field of this article.
    remarksOut_.typedIn([weak](const std::string& writer) {
        if (auto self = weak.lock()) self->withdrawRemark(writer, std::string());
    });
    observeForScreen(observers_, notification::kDeleCurrentRow, weak, WhileScreen::alive,
                     &MainArticleDetailVC::deleAdView);
    // A tap anywhere ends editing of the remark.
    auto tap = std::make_shared<platform::TapGestureRecognizer>([weak](platform::GestureRecognizer&) {
        if (auto self = weak.lock()) self->keyboardHide();
    });
    tap->setCancelsTouchesInView(false);
    view()->addGestureRecognizer(tap);
    // The share button.
    const double w = platform::Screen::width();
    auto share = View::create<platform::Button>(Rect(0, 0, 40, 30));
    share->setTitle("分享");
    share->setTitleColor(platform::Color::white());
    share->titleLabel()->setFont(platform::Font::boldSystemFont(w == 320 ? 13 : w == 375 ? 14 : 15));
    share->addTarget(weak, platform::ControlEvent::TouchUpInside, &MainArticleDetailVC::rquestShare);
    navigationItem()->setRightBarButtonItem(platform::BarButtonItem::withCustomView(share));
    // The table, the article, the first page of remarks and the remark input.
    initViews();
    initData();
    loadRemarkData();
    loadInputView();
}

void MainArticleDetailVC::initViews() {
    const double W = platform::Screen::width(), H = platform::Screen::height();
    remarkList_ = View::create<platform::TableView>(
        Rect(0, 0, W, H - kInputBarHeight - kNavigationBarHeight - kStatusBarHeight - kInputBarGap));
    remarkList_->setTableFooterView(View::create<View>(Rect()));
    remarkList_->setShowsVerticalScrollIndicator(false);
    remarkList_->setEstimatedRowHeight(100);
    view()->addSubview(remarkList_);
    initRemarkViews();
}

void MainArticleDetailVC::viewDidAppear(bool animated) {
    ChirdViewController::viewDidAppear(animated);
    // Back from signing in: a remark its writer could not send signed out is in the field again.
    takeBackUnsentRemark();
    // Every appearance counts a read; the outcome is not read.
    requestManager_
        ->requestMainArticleDetailCommitReadTimesWithCommentId_BlockHandleWithSuccess_BlockHandleWithfailure(
            articleId_, [](const std::optional<Json>&) {}, [](const platform::Error&) {});
}

// --- loading the article ---

void MainArticleDetailVC::initData() {
    // A bare spinner, and no touches until the reply.
    loadingSpinner_ = ToastHelper::showMessag_toView("", view());
    if (loadingSpinner_ && loadingSpinner_->bezelView())
        loadingSpinner_->bezelView()->setBackgroundColor(platform::Color::clear());
    view()->setUserInteractionEnabled(false);
    // The request leaves from a worker; its replies come back on the main thread.
    const auto weak = weakAs<MainArticleDetailVC>();
    const auto manager = requestManager_;
    const Text id = articleId_;
    platform::dispatchGlobal([weak, manager, id] {
        manager->requestMainArticleDetailWithArticleId_BlockHandleWithSuccess_BlockHandleWithfailure(
            id,
            [weak](const std::optional<Json>& datas) {
                auto self = weak.lock();
                if (!self) return;
                if (!datas || !datas->is_object()) return self->failLoading();
                // The header now, the sponsor block and the finish in a later turn.
                self->buildHeader(*datas);
                platform::dispatchMain([weak] {
                    auto screen = weak.lock();
                    if (!screen) return;
                    if (screen->hasSponsor())
                        screen->buildSponsorBlock();
                    else {
                        const double W = platform::Screen::width();
                        screen->headView_->setFrame(Rect(0, 0, W, screen->bodyBottom() + 10));
                    }
                    screen->finishLoading();
                });
            },
            [weak](const platform::Error&) {
                platform::dispatchMain([weak] {
                    if (auto self = weak.lock()) self->failLoading();
                });
            });
    });
}

void MainArticleDetailVC::hideLoadingSpinner() {
    if (auto spinner = std::exchange(loadingSpinner_, nullptr)) spinner->hide(true);
}

void MainArticleDetailVC::failLoading() {
    hideLoadingSpinner();
    ToastHelper::showError_toView(kFailureText, view());
    view()->setUserInteractionEnabled(true);
}

void MainArticleDetailVC::buildHeader(const Json& datas) {
    const double W = platform::Screen::width(), m = viewM(W);
    // The sponsor record and the empty header.
    const Json* ad = platform::member(datas, "ad");
    adData_ = ad ? *ad : Json();
    headView_ = View::create<View>(Rect());
    // Title.
    titleLabel_ = View::create<platform::Label>(Rect(m + 5, 25, W - 2 * m, 0));
    titleLabel_->setNumberOfLines(2);
    titleLabel_->setFont(platform::Font::boldSystemFont(titleFontSize(W)));
    titleLabel_->setText(articleTitle_.value_or(""));
    titleLabel_->sizeToFit();
    headView_->addSubview(titleLabel_);
    // Source, date and read count.
    articleTitleView_ =
        ArticleTitleView::initWithFrame(Rect(m, titleLabel_->frame().maxY() + kGap, W - 2 * m, 20));
    articleTitleView_->setPropertiesWithArticleTitle_withCreatDate_withRemarkCount_withFrom_withAuthor(
        articleTitle_, createDate_, readCount_, source_, author_);
    headView_->addSubview(articleTitleView_);
    // Cover: the first address only; none takes no height.
    const std::string covers = platform::shownText(datas, "cover");
    coverImage_ = covers.substr(0, covers.find(','));
    const double coverHeight = coverImage_.empty() ? 0 : (W - 30) * 3 / 4;
    cover_ = View::create<platform::ImageView>(
        Rect(m, articleTitleView_->frame().maxY() + kGap, W - 2 * m, coverHeight));
    if (!coverImage_.empty()) cover_->setImageWithURL(coverImage_);
    headView_->addSubview(cover_);
    // Body: sized to fit, part by part for a long body.
    ArticleLable_ = View::create<platform::Label>(Rect(m, cover_->frame().maxY() + kGap, W - 2 * m, 0));
    ArticleLable_->setNumberOfLines(0);
    ArticleLable_->setTextColor(WnsUtils::colorWithHexString("444444"));
    headView_->addSubview(ArticleLable_);
    bodyParts_ = ArticleBodyParts::create(ArticleLable_, headView_);
    const Json* contents = platform::member(datas, "contents");
    // A picture that arrives later, or a further part, makes the body taller: what lies below it moves down.
    const auto weak = weakAs<MainArticleDetailVC>();
    // Only the first part is made now; "继续阅读" makes the others.
    bodyParts_->show(htmlForImport(shown::stringOrNumberText(contents), W),
                     VKArticleInfoTableViewCell::bodyImportOptions(W), bodyTextAttributes(), [weak] {
                         if (auto self = weak.lock()) self->layoutBelowBody();
                     });
    bodyParts_->layout(m, ArticleLable_->frame().minY(), W - 2 * m);
}

double MainArticleDetailVC::bodyBottom() {
    const double W = platform::Screen::width(), m = viewM(W);
    return bodyParts_->layout(m, ArticleLable_->frame().minY(), W - 2 * m);
}

void MainArticleDetailVC::layoutBelowBody() {
    if (!headView_ || !ArticleLable_) return;
    const double W = platform::Screen::width(), scale = platform::Screen::height() / 667;
    const double bodyBottom = this->bodyBottom();
    if (adView_) {
        Rect frame = adView_->frame();
        frame.origin.y = bodyBottom + 10;
        adView_->setFrame(frame);
    }
    headView_->setFrame(Rect(0, 0, W, bodyBottom + (adView_ ? 266 * scale + 10 : 10)));
    if (isLoaded_) remarkList_->setTableHeaderView(headView_);
}

bool MainArticleDetailVC::hasSponsor() const {
    return !adData_.is_null() && platform::describe(adData_).size() >= kShortestSponsorRecord;
}

void MainArticleDetailVC::buildSponsorBlock() {
    const double W = platform::Screen::width(), H = platform::Screen::height(), m = viewM(W);
    const double scale = H / 667;
    const double bodyBottom = this->bodyBottom();
    const platform::Color rule = WnsUtils::colorWithHexString("#EBEBF1");
    // The block and its band.
    adView_ = View::create<View>(Rect(0, bodyBottom + 10, W, 266 * scale + 10));
    headView_->addSubview(adView_);
    auto band = View::create<View>(Rect(0, 0, W, 10));
    band->setBackgroundColor(rule);
    adView_->addSubview(band);
    // "赞助商提供" between two rules.
    const double ruleWidth = (W - 2 * m - 90) / 2, ruleY = 25 * scale + 10;
    auto left = View::create<View>(Rect(m, ruleY, ruleWidth, 1));
    left->setBackgroundColor(rule);
    adView_->addSubview(left);
    auto caption = View::create<platform::Label>(Rect(left->frame().maxX(), 25 * scale, 90, 15));
    caption->setText("赞助商提供");
    caption->setFont(platform::Font::systemFont(15));
    caption->setTextAlignment(platform::TextAlignment::Center);
    caption->setTextColor(WnsUtils::colorWithHexString("999999"));
    adView_->addSubview(caption);
    auto right = View::create<View>(Rect(caption->frame().maxX(), ruleY, ruleWidth, 1));
    right->setBackgroundColor(rule);
    adView_->addSubview(right);
    // The container with the sponsor's large row, shown as a plain picture; a tap opens the
    // sponsor's page.
    auto container = View::create<View>(Rect(0, 40 * scale + 10, W, 235 * scale));
    auto row = ArticleListAdBigImageCell::initWithFrame(container->bounds());
    row->setValueWithDataDic(adData_);
    row->hiddenDeleteView();
    container->addSubview(row);
    const auto weak = weakAs<MainArticleDetailVC>();
    container->addGestureRecognizer(
        std::make_shared<platform::TapGestureRecognizer>([weak](platform::GestureRecognizer&) {
            if (auto self = weak.lock()) self->intoAdView();
        }));
    adView_->addSubview(container);
    // The header ends below the block.
    headView_->setFrame(Rect(0, 0, W, bodyBottom + 266 * scale + 10));
}

void MainArticleDetailVC::finishLoading() {
    remarkList_->setDelegate(weakAs<MainArticleDetailVC>());
    remarkList_->setDataSource(weakAs<MainArticleDetailVC>());
    remarkList_->setTableHeaderView(headView_);
    remarkList_->reloadData();
    remarkListHeigth_ = remarkList_->frame().height();
    isLoaded_ = true;
    remarkInputReady();
    hideLoadingSpinner();
    view()->setUserInteractionEnabled(true);
}

// --- the body ---

std::string MainArticleDetailVC::htmlForImport(std::string_view body, double screenWidth) {
    using platform::replaceAll;
    const auto sizes = VKArticleInfoTableViewCell::bodySizes(screenWidth);
    std::string text(body);
    // Breaks and paragraphs become line feeds; tabs stay.
    for (const char* breakMark : {"<br/>", "<p>", "</p>"}) text = replaceAll(text, breakMark, "\n");
    // Blank lines collapse, at most ten times; at most three leading line feeds go.
    for (int pass = 0; pass < 10 && text.find("\n\n") != std::string::npos; ++pass)
        text = replaceAll(text, "\n\n", "\n");
    for (int cut = 0; cut < 3 && !text.empty() && text.front() == '\n'; ++cut) text.erase(0, 1);
    text = replaceAll(text, "\n", "<br/><br/>");
    // Every picture tag gets the closing form, whatever style it has.
    const std::string limit = "max-width: " + std::to_string(sizes.widthLimit) + "px";
    const std::string closingForm = "style=\"" + limit + "; height: auto !important;\"/>";
    const auto matches = platform::regexFindAll(text, "<img[^>]*src[^>]*>");
    std::string rewritten;
    size_t at = 0;
    for (const auto& match : matches) {
        rewritten.append(text, at, match.offset - at);
        const bool selfClosing = match.text.find("/>") != std::string::npos;
        rewritten += replaceAll(match.text, selfClosing ? "/>" : ">", closingForm);
        at = match.offset + match.length;
    }
    rewritten.append(text, at, std::string::npos);
    text = std::move(rewritten);
    // A full-width limit in the server's own styles becomes the screen's.
    text = replaceAll(text, "max-width: 100%", limit);
    text = replaceAll(text, "MAX-WIDTH: 100%", limit);
    if (text.ends_with("<br/>")) text.erase(text.size() - 5);
    return VKArticleInfoTableViewCell::wrappedInFontSize(text, sizes.fontSize);
}

platform::HtmlImport MainArticleDetailVC::transformhtmlString(const Json& body) {
    const double width = platform::Screen::width();
    platform::HtmlImport imported =
        platform::importHTML(htmlForImport(shown::stringOrNumberText(&body), width),
                             VKArticleInfoTableViewCell::bodyImportOptions(width));
    imported.text.addAttributes(bodyTextAttributes());
    return imported;
}

platform::TextAttributes MainArticleDetailVC::bodyTextAttributes() {
    // Only the line spacing: the body label gives the colour.
    platform::TextAttributes over;
    over.paragraphStyle = platform::ParagraphStyle{};
    over.paragraphStyle->lineSpacing = kBodyLineSpacing;
    return over;
}

// --- the sponsor ---

bool MainArticleDetailVC::opensLink(const std::string& link) {
    return adlink::opens(link, kShortestLink);
}

void MainArticleDetailVC::intoAdView() {
    const std::string link = platform::shownText(adData_, "link");
    if (!opensLink(link)) return;
    auto browser = platform::ViewControllerBase::create<AdBrowser>();
    browser->setHtmlString(link);
    browser->setDataObj(adData_);
    pushHidingBottomBar(browser);
}

void MainArticleDetailVC::deleAdView(const platform::Notification& note) {
    // A row removed from a list is not this screen's sponsor.
    if (note.has("baseClass") && note.userInfo.at("baseClass").object<platform::TableView>()) return;
    if (!adView_ || !headView_) return;
    const double height = adView_->frame().height();
    const auto weak = weakAs<MainArticleDetailVC>();
    View::animate(kRemoveDuration, [weak, height] {
        auto self = weak.lock();
        if (!self || !self->adView_) return;
        self->adView_->removeFromSuperview();
        self->adView_.reset();
        Rect frame = self->headView_->frame();
        frame.size.height -= height;
        self->headView_->setFrame(frame);
        self->remarkList_->setTableHeaderView(self->headView_);
    });
}

// --- sharing ---

std::string MainArticleDetailVC::sharePageAddress(const std::string& articleId, const std::string& userId) {
    return platform::Settings::shared().sharePageHost() +
           "/v1/pages/share/article-info.html?artid=" + platform::url::encodeComponent(articleId) +
           "&passUser=" + platform::url::encodeComponent(userId);
}

void MainArticleDetailVC::rquestShare() {
    share_ = ShareView::showWithDelegate(weakAs<MainArticleDetailVC>());
}

void MainArticleDetailVC::shareView_AccessShareEventWithTag(ShareView&, int64_t tag) {
    // The sharer is the signed-in account, whichever run signed it in (reads through the share earn
    // for it); signed out, the share names nobody.
    requestManager_->requestShareWithTitle_withDescription_withThumbImage_withUrl_withTag(
        articleTitle_, shareContent_, coverImage_,
        sharePageAddress(articleId_.value_or(""), requestManager_->signedInAccount()), tag);
}

void MainArticleDetailVC::willMoveToParentViewController(platform::ViewControllerBase* parent) {
    ChirdViewController::willMoveToParentViewController(parent);
    if (!parent) remarksOut_.leaving(*this);
}
