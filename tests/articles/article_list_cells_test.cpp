// The article list cells on a table of stored rows, filled and tagged as the ask-expert tab does:
// titles, abstracts, the collected-by line, badges, pictures, the own-article panel, the moderator
// button and the sizes of each screen width.

#include "articles/article_list_cells.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "articles/vk_article_image_cell.h"
#include "articles/vk_article_text_cell.h"
#include "articles/vk_article_three_image_cell.h"
#include "articles/vk_article_two_image_cell.h"
#include "platform/foundation/date_format.h"
#include "platform/foundation/text.h"
#include "platform/image/image.h"
#include "platform/net/http_client.h"
#include "platform/store/fetch_request.h"
#include "platform/ui/table_view.h"
#include "platform/ui/testing/text_measure_record.h"
#include "platform/ui/view_controller.h"
#include "service/some_essential_words.h"
#include "service/store_entities.h"
#include "service/user.h"
#include "tests/articles/article_cells_fixture.h"

namespace {

// The cells fill some labels with attributed text and others with plain text, so this reads the
// attributed string first and falls back to the plain one. A check on the wording alone can then
// use it for either kind.
std::string shown(const std::shared_ptr<platform::Label>& label) {
    if (label->attributedText()) return label->attributedText()->string();
    return label->text();
}

// --- titles and abstracts ---

TEST_F(ArticleListCellsTest, OnePictureTitleIsCutToFifteenCharactersAfterASpace) {
    // The three titles sit around the limit of fifteen: twenty characters lose their last five,
    // while fifteen and fourteen stay whole. Each character takes three bytes in UTF-8, so a cut
    // counted in bytes would keep only five of them and fail.
    const std::string twenty = "一二三四五六七八九十甲乙丙丁戊己庚辛壬癸";
    const std::string fifteen = "一二三四五六七八九十甲乙丙丁戊";
    const std::string fourteen = "一二三四五六七八九十甲乙丙丁";
    struct Case {
        std::string title, expected;
    } cases[] = {{twenty, " " + fifteen}, {fifteen, " " + fifteen}, {fourteen, " " + fourteen}, {"", " "}};
    int order = 0;
    // The first argument is the row's place in the table. Counting it up with the cases is what
    // lets the loop below find case i in row i.
    for (const auto& c : cases) storeRow(order++, article("artimage", {{"textTitle", c.title}}));
    showRows(375);
    for (size_t i = 0; i < std::size(cases); ++i) {
        auto cell = cellAt<VKArticleImageCell>(i);
        ASSERT_TRUE(cell);
        EXPECT_EQ(shown(cell->tittle()), cases[i].expected) << cases[i].title;
        // shown() would also accept plain text, so this demands the attributed string, which alone
        // can carry the line spacing. It also has to hold before the next line dereferences it.
        ASSERT_TRUE(cell->tittle()->attributedText());
        // Index 0 is the leading space, which is there even for the empty title, so the style can
        // be read in all four cases.
        const auto style = cell->tittle()->attributedText()->attributesAt(0).paragraphStyle;
        ASSERT_TRUE(style);
        EXPECT_EQ(style->lineSpacing, 5);
    }
}

TEST_F(ArticleListCellsTest, OtherCellsShowTheWholeTitleAfterTheArticleMark) {
    // The same twenty characters that the one-picture cell cuts to fifteen, used here to prove
    // that these three kinds of row do not cut.
    const std::string twenty = "一二三四五六七八九十甲乙丙丁戊己庚辛壬癸";
    storeRow(0, article("arttext", {{"textTitle", twenty}}));
    storeRow(1, article("artimage2",
                        {{"textTitle", twenty}, {"photoStr", photo("a.jpg") + "*" + photo("b.jpg")}}));
    storeRow(2, article("artimage3",
                        {{"textTitle", twenty},
                         {"photoStr", photo("a.jpg") + "*" + photo("b.jpg") + "*" + photo("c.jpg")}}));
    showRows();
    for (size_t i = 0; i < 3; ++i) {
        // The rows hold three different cell classes. Asking for their common type lets one loop
        // check them all.
        auto cell = cellAt<VKArticleListCell>(i);
        ASSERT_TRUE(cell);
        const auto& title = cell->tittle()->attributedText();
        ASSERT_TRUE(title);
        // The mark is an attachment at the very start of the string, before the space and the
        // title.
        const auto attachment = title->attributesAt(0).attachment;
        ASSERT_TRUE(attachment) << "row " << i;
        EXPECT_EQ(attachment->imageName, "文.png");
        EXPECT_EQ(attachment->bounds, platform::Rect(0, -3, 18, 18));
        // Only the end is compared, because the attachment takes up the start of the string. The
        // space in the suffix checks the gap between mark and title.
        EXPECT_TRUE(platform::hasSuffix(title->string(), " " + twenty)) << title->string();
    }
}

// A name of megabytes from the server, stored with its row (so every launch shows it again): the row
// shows the name's start in its share of the line, and lays out no more of it than that line shows.
TEST_F(ArticleListCellsTest, ALongNameShowsItsStartAndCostsWhatItsLineShows) {
    // Five characters of three bytes make 15 bytes a round. The loop stops at the first multiple
    // of 15 that reaches 2,097,152, which is 2,097,165 bytes or 699,055 characters.
    std::string name = "植保站王工";
    while (name.size() < (2u << 20)) name += "植保站王工";
    storeRow(0, article("arttext", {{"name", name}}));
    // The record has to exist before the rows are shown, since it can only note the texts measured
    // while it is alive.
    platform::testing::TextMeasureRecord record;
    showRows();
    auto cell = cellAt<VKArticleTextCell>(0);
    ASSERT_TRUE(cell);
    // The bound is far below the 699,055 characters of the name, so it holds only if the name is
    // shortened before it is measured. Truncating the drawn line alone would not be enough.
    EXPECT_LE(record.longest(), 10000u) << "laid out no further than one line shows";
    const platform::TextLayout shown = cell->name()->textLayout();
    ASSERT_FALSE(shown.lines.empty());
    // The visible part must begin at the first character, so a cut at the head or in the middle of
    // the name fails here.
    EXPECT_EQ(shown.lines[0].range.location, 0u);
    EXPECT_TRUE(shown.truncated);
    // A positive width rules out a row that copes with the name by squeezing its label to nothing;
    // the next check rules out one that lets it run past the screen's edge.
    EXPECT_GT(cell->name()->width(), 0);
    EXPECT_LE(cell->name()->frame().maxX(), 375);
}

TEST_F(ArticleListCellsTest, AbstractLosesItsLineFeedsAndSetsTheOnePictureLabelHeight) {
    // Two line feeds in the abstract, with nothing put in their place: the three pieces are
    // expected to join directly, without a space.
    storeRow(0, article("artimage",
                        {{"textArticle", "连阴天后\n三天内\n必须用药"}, {"photoStr", photo("a.jpg")}}));
    // An empty abstract is its own case: the height constant is expected to go to -5, not to 0 or
    // to the 75 of a row with text.
    storeRow(1, article("artimage", {{"textArticle", ""}, {"photoStr", photo("a.jpg")}}));
    storeRow(2, article("arttext", {{"textArticle", "第一行\n第二行"}}));
    // This row has an abstract, yet its cell is expected to leave the label empty and keep the
    // height at 70. The text is there to show that it is ignored.
    storeRow(3, article("artimage2",
                        {{"textArticle", "不显示"}, {"photoStr", photo("a.jpg") + "*" + photo("b.jpg")}}));
    showRows();
    auto one = cellAt<VKArticleImageCell>(0);
    EXPECT_EQ(shown(one->textL()), "连阴天后三天内必须用药");
    EXPECT_EQ(one->labelHeight()->constant(), 75);
    one = cellAt<VKArticleImageCell>(1);
    EXPECT_EQ(one->labelHeight()->constant(), -5);
    EXPECT_EQ(shown(cellAt<VKArticleTextCell>(2)->textL()), "第一行第二行");
    auto two = cellAt<VKArticleTwoImageCell>(3);
    EXPECT_EQ(shown(two->textL()), "");
    EXPECT_EQ(two->labelHeight()->constant(), 70);
}

TEST_F(ArticleListCellsTest, AOnePictureRowDrawsNoAbstractLineOverTheCollectedByLine) {
    // The abstract must be too long for the label at all three widths, because the last check of
    // the loop expects it to be truncated each time.
    const std::string longAbstract =
        "今年五月连续阴雨，番茄晚疫病在大棚里蔓延很快，叶片出现水渍状病斑，茎秆发黑，果实褐腐，"
        "连阴天后三天内必须用药，间隔七天再喷一次。";
    // The two names make the collected-by line visible. Without them there would be nothing below
    // the abstract for it to run into.
    storeRow(0, article("artimage",
                        {{"textArticle", longAbstract}, {"likeNames", "a,b"}, {"photoStr", photo("a.jpg")}}));
    for (double width : {320.0, 375.0, 414.0}) {
        SCOPED_TRACE(width);
        // The row is stored once and shown anew at each width, so only the width differs between
        // the rounds.
        showRows(width);
        auto cell = cellAt<VKArticleImageCell>(0);
        ASSERT_TRUE(cell);
        // The checks below compare frames, which are only meaningful once the pending layout has
        // been carried out.
        cell->layoutIfNeeded();
        const auto abstract = cell->textL();
        const platform::TextLayout drawn = abstract->textLayout();
        ASSERT_FALSE(drawn.lines.empty());
        // The line fragment holds the abstract's line spacing of 5 under the glyphs.
        const double lastLineBottom = abstract->frame().minY() + drawn.lines.back().rect.maxY() - 5;
        // The half point allows for rounding in the layout. The check against the collected-by
        // line below has no such allowance.
        EXPECT_LE(lastLineBottom, abstract->frame().maxY() + 0.5) << "every drawn line inside the label";
        EXPECT_LE(lastLineBottom, cell->likeLabel()->frame().minY()) << "above the collected-by line";
        EXPECT_TRUE(drawn.truncated) << "what does not fit ends in an ellipsis";
    }
}

// --- collected-by line ---

TEST_F(ArticleListCellsTest, CollectedByLineNamesTwoAndCountsTheRest) {
    // Up to two names are written out. With four, the first two are followed by the total, 4, and
    // not by the two that are left over.
    struct Case {
        std::string names, text;
    } cases[] = {{"", ""},
                 {"a", " a 收藏了此文章"},
                 {"a,b", " a，b 收藏了此文章"},
                 {"a,b,c,d", " a，b 等4人收藏了此文章"}};
    // Each case stores three rows in a fixed order: one picture, text only, two pictures. Case i
    // therefore takes rows 3i, 3i + 1 and 3i + 2, so the last case is in rows 9 to 11, and the
    // reading loop depends on this order.
    int order = 0;
    for (const auto& c : cases) {
        storeRow(order++, article("artimage", {{"likeNames", c.names}, {"photoStr", photo("a.jpg")}}));
        storeRow(order++, article("arttext", {{"likeNames", c.names}}));
        storeRow(order++, article("artimage2", {{"likeNames", c.names},
                                                {"photoStr", photo("a.jpg") + "*" + photo("b.jpg")}}));
    }
    showRows();
    for (size_t i = 0; i < std::size(cases); ++i) {
        // Without names the label and its icon are hidden, and the bottom distances shrink to
        // close the gap: from 11 to -15 in the one-picture cell, 35 to 10 in the text cell and 40
        // to 12 in the two-picture cell.
        const bool line = !cases[i].names.empty();
        auto one = cellAt<VKArticleImageCell>(3 * i);
        EXPECT_EQ(one->likeLabel()->isHidden(), !line) << cases[i].names;
        EXPECT_EQ(one->liakeImageV()->isHidden(), !line);
        EXPECT_EQ(one->likeLabel()->text(), cases[i].text);
        EXPECT_EQ(one->photosViewToButtom()->constant(), line ? 11 : -15);
        auto text = cellAt<VKArticleTextCell>(3 * i + 1);
        EXPECT_EQ(text->likeLabel()->text(), cases[i].text);
        EXPECT_EQ(text->textToButtomHeight()->constant(), line ? 35 : 10);
        auto two = cellAt<VKArticleTwoImageCell>(3 * i + 2);
        EXPECT_EQ(two->photosViewToButtom()->constant(), line ? 40 : 12);
    }
}

// --- badge ---

TEST_F(ArticleListCellsTest, IdentityBadgeAndNameByCodeAndNameLength) {
    // The name's length and the kind of cell both matter. With code "0", four characters show in
    // the text cell but not in the picture cell, while two characters show in both. With "100"
    // even a two-character name stays hidden.
    struct Case {
        std::string code, name, badge;
        bool badgeShown, nameInPictureCell, nameInTextCell;
    } cases[] = {{"0", "种植大户", "地主", true, false, true}, {"0", "种植", "地主", true, true, true},
                 {"1", "农资", "商家", true, true, true},      {"2", "植", "专家", true, false, false},
                 {"100", "种植", "酋长", true, false, false},  {"5", "种植", "其他", false, false, false},
                 {"", "种植", "其他", false, false, false}};
    // Each case stores a picture row and then a text row, so case i is in rows 2i and 2i + 1, and
    // k picks between them below.
    int order = 0;
    for (const auto& c : cases) {
        storeRow(order++,
                 article("artimage",
                         {{"identities", c.code}, {"attribute", c.name}, {"photoStr", photo("a.jpg")}}));
        storeRow(order++, article("arttext", {{"identities", c.code}, {"attribute", c.name}}));
    }
    showRows();
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        for (size_t k = 0; k < 2; ++k) {
            auto cell = cellAt<VKArticleListCell>(2 * i + k);
            const bool nameShown = k == 0 ? c.nameInPictureCell : c.nameInTextCell;
            SCOPED_TRACE(c.code + "/" + c.name + (k == 0 ? " picture cell" : " text cell"));
            // The text is checked even where the badge is hidden: an unlisted or empty code still
            // sets "其他".
            EXPECT_EQ(cell->dizhu()->text(), c.badge);
            EXPECT_EQ(cell->dizhu()->isHidden(), !c.badgeShown);
            EXPECT_EQ(cell->shangjia()->isHidden(), !nameShown);
            // The wording and colour of the name are checked only while it is shown, so what a
            // hidden label holds is left open.
            if (nameShown) {
                EXPECT_EQ(cell->shangjia()->text(), c.name);
                EXPECT_EQ(cell->shangjia()->backgroundColor(), platform::colorFromHex("#46BC62"));
            }
        }
    }
    // Row 4 is the picture cell of case 2, the code "1"; row 8, read next, is the picture cell of
    // case 4, the code "100". Inserting a case before them shifts both numbers.
    auto merchant = cellAt<VKArticleListCell>(4);
    EXPECT_EQ(merchant->dizhu()->backgroundColor(), platform::colorFromHex("#F34145"));
    auto chief = cellAt<VKArticleListCell>(8);
    EXPECT_EQ(chief->dizhu()->backgroundColor(), platform::Color::gray());
}

// A place whose province and city are the same is stored as the province and one space ("北京市 "):
// the address line shows it whole at every width, in every kind of row, and the time follows it.
TEST_F(ArticleListCellsTest, AnAddressEndingInASpaceShowsWhole) {
    int order = 0;
    for (const char* kind : {"arttext", "artimage", "artimage2", "artimage3"})
        storeRow(order++, article(kind, {{"adress", "北京市 "}}));
    for (const double width : {320.0, 375.0, 414.0}) {
        showRows(width);
        for (size_t row = 0; row < 4; ++row) {
            auto cell = cellAt<VKArticleListCell>(row);
            ASSERT_TRUE(cell);
            const auto& place = cell->adress();
            // The text property keeps the full string even when the drawing is cut, so the layout
            // has to be asked whether the place was truncated.
            const auto layout = place->textLayout();
            EXPECT_FALSE(layout.truncated) << width << " row " << row << ": not cut to 北京…";
            EXPECT_EQ(place->text(), "北京市 ");
            // The time must begin at or after the right edge of the address, so showing the place
            // whole may not make the two overlap.
            EXPECT_LE(place->frame().maxX(), cell->time()->frame().minX()) << width;
        }
    }
}

// --- tags, counts, moderator button ---

TEST_F(ArticleListCellsTest, RowThreeCarriesTags203And303And403AndItsCounts) {
    // Four rows are stored so that the last has index 3. A row index other than 0 shows that the
    // tags depend on the row: 200 + 3, 300 + 3 and 400 + 3.
    for (int i = 0; i < 4; ++i) storeRow(i, article("arttext"));
    showRows();
    auto cell = cellAt<VKArticleTextCell>(3);
    EXPECT_EQ(cell->tag(), 203);
    EXPECT_EQ(cell->concernButton()->tag(), 303);
    EXPECT_EQ(cell->moreButtons()->tag(), 403);
    // The two leading spaces belong to the label's text, so they are part of the expected value
    // here and in the next line.
    EXPECT_EQ(cell->answerCount()->text(), "  12");
    EXPECT_EQ(cell->seeCount()->text(), "  340");
    EXPECT_EQ(cell->name()->text(), "王秀兰");
    EXPECT_EQ(cell->adress()->text(), "山东 寿光");
    EXPECT_EQ(cell->selectionStyle(), platform::TableViewCellSelectionStyle::None);
}

TEST_F(ArticleListCellsTest, ModeratorButtonOnlyForASignedInUserWithTheRightToDelete) {
    // Both conditions are needed: the right alone does not show the button when signed out, nor
    // does signing in without the right.
    struct Case {
        bool signedIn;
        std::string right;
        bool shown;
    } cases[] = {{true, "1", true}, {true, "0", false}, {false, "1", false}};
    for (const auto& c : cases) {
        // No value for the uid stands for being signed out. User and right are set before the cell
        // is filled, because filling is what decides whether the button shows.
        manager().setUid(c.signedIn ? std::optional<std::string>("k-501") : std::nullopt);
        User::shareUserInfo()->setArticleDelete(c.right);
        // This cell is created and filled directly, without a table, so each case starts from a
        // fresh cell and no earlier state can hide or show the button.
        auto cell = VKArticleTextCell::create();
        auto row = context_->insertNewObject<ArticleModel>();
        // The setter takes the value first and the key second, the reverse of the order in the map
        // entry.
        for (const auto& [k, v] : article("arttext")) row->setValue_forKey(v, k);
        cell->setArticleCellInfoWithModel(row);
        EXPECT_EQ(cell->concernButton()->isHidden(), !c.shown) << c.signedIn << " " << c.right;
    }
}

// --- pictures ---

TEST_F(ArticleListCellsTest, PicturesAreAskedForInTheSizeOfTheirCell) {
    storeRow(0, article("artimage", {{"photoStr", photo("a.jpg")}}));
    storeRow(1, article("artimage2", {{"photoStr", photo("a.jpg") + "*" + photo("b.jpg")}}));
    // Several picture addresses share one field, joined by "*". This row has four for a cell of
    // three, so the extra one must not disturb the first or the third.
    storeRow(2, article("artimage3", {{"photoStr", photo("a.jpg") + "*" + photo("b.jpg") + "*" +
                                                       photo("c.jpg") + "*" + photo("d.jpg")}}));
    showRows();
    // The address is the stored one plus a suffix that names the size, and the size depends on the
    // cell: 800 by 600 for one picture, 660 by 580 for two, 600 by 500 for three.
    EXPECT_EQ(cellAt<VKArticleImageCell>(0)->firstImageView()->imageURL(),
              photo("a.jpg") + "@1e_1c_800w_600h");
    auto two = cellAt<VKArticleTwoImageCell>(1);
    EXPECT_EQ(two->firstImageVIew()->imageURL(), photo("a.jpg") + "@1e_1c_660w_580h");
    EXPECT_EQ(two->secoundImageView()->imageURL(), photo("b.jpg") + "@1e_1c_660w_580h");
    auto three = cellAt<VKArticleThreeImageCell>(2);
    EXPECT_EQ(three->firstImageView()->imageURL(), photo("a.jpg") + "@1e_1c_600w_500h");
    EXPECT_EQ(three->thirdImageView()->imageURL(), photo("c.jpg") + "@1e_1c_600w_500h");
}

TEST_F(ArticleListCellsTest, AnAuthorWithoutAPictureKeepsThePlaceholderAndAsksForNothing) {
    std::vector<std::string> refused;
    // The observer is set before the rows are shown, so that it also hears of requests refused
    // while the cells are being filled. Those would not appear in the server's own list.
    platform::HttpClient::shared().setRefusalObserver(
        [&](const std::string&, const std::string& address, const std::string&) {
            refused.push_back(address);
        });
    storeRow(0, article("arttext", {{"icon", ""}}));
    storeRow(1, article("arttext", {{"icon", photo("head.jpg")}}));
    showRows();
    // The author with a picture is asked for; by then the other one would have been too.
    ASSERT_TRUE(runUntil([&] { return server().requestCount() > 0; }));
    platform::HttpClient::shared().setRefusalObserver(nullptr);
    EXPECT_EQ(refused, std::vector<std::string>{});
    // A path without head.jpg would mean that something was requested for the author with the
    // empty icon.
    for (const auto& request : server().requests())
        EXPECT_NE(request.path.find("head.jpg"), std::string::npos) << request.path;
}

TEST_F(ArticleListCellsTest, PendingRowShowsTheDraftCoversAndTheOwnPanelThenAnOthersRowDropsIt) {
    auto red = platform::Image::filled(4, 4, platform::Rgba{200, 80, 80, 255});
    auto green = platform::Image::filled(4, 4, platform::Rgba{80, 200, 80, 255});
    // The draft's covers are shared state that the cell reads when it is filled, so they must be
    // in place before the rows are shown.
    SomeEssentialWords::shareWords()->setArticleCoverImageArr(std::vector<platform::ImagePtr>{red, green});
    // The empty photoStr leaves the row without any picture address, so the two images checked
    // below can only come from the draft.
    storeRow(0, article("artimage2", {{"frompersonID", "1"}, {"isConcemed", "-1"}, {"photoStr", ""}}));
    showRows();
    auto cell = cellAt<VKArticleTwoImageCell>(0);
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->firstImageVIew()->image(), red);
    EXPECT_EQ(cell->secoundImageView()->image(), green);
    EXPECT_EQ(cell->firstImageVIew()->imageURL(), "");
    EXPECT_EQ(cell->moreButtonsViewWidth()->constant(), 100);
    ASSERT_TRUE(cell->userManagerView());
    EXPECT_FALSE(cell->userManagerView()->isHidden());
    std::vector<std::string> titles;
    // Subviews that are not buttons are skipped, and the titles are gathered in subview order, so
    // the comparison also fixes delete before edit.
    for (const auto& sub : cell->userManagerView()->subviews())
        if (auto b = std::dynamic_pointer_cast<platform::Button>(sub))
            titles.push_back(b->titleForState(platform::ControlStateNormal).value_or(""));
    EXPECT_EQ(titles, (std::vector<std::string>{"删除", "编辑"}));

    // The same cell with another person's sent article: the wide menu and its own items.
    auto other = context_->insertNewObject<ArticleModel>();
    for (const auto& [k, v] :
         article("artimage2",
                 {{"isAnswer", "1"}, {"isZanCai", "1"}, {"photoStr", photo("a.jpg") + "*" + photo("b.jpg")}}))
        other->setValue_forKey(v, k);
    // Filling the same cell again, as a table does when it reuses one, shows whether anything of
    // the pending row is left over.
    cell->setArticleCellInfoWithModel(other);
    EXPECT_EQ(cell->moreButtonsViewWidth()->constant(), 210);
    // The panel has to be gone altogether, not just hidden as a reused view might be.
    EXPECT_FALSE(cell->userManagerView());
    // The buttons are looked up by tag inside the menu. The assertion below checks both casts
    // before either button is used.
    auto collect = std::dynamic_pointer_cast<platform::Button>(cell->moreButtonsView()->viewWithTag(100));
    auto like = std::dynamic_pointer_cast<platform::Button>(cell->moreButtonsView()->viewWithTag(103));
    ASSERT_TRUE(collect && like);
    EXPECT_EQ(collect->titleForState(platform::ControlStateNormal), "已收藏");
    EXPECT_EQ(like->titleForState(platform::ControlStateNormal), "已赞");
    // The draft covers had left the address empty; now the picture comes from the row's own
    // photoStr, in the two-picture size.
    EXPECT_EQ(cell->firstImageVIew()->imageURL(), photo("a.jpg") + "@1e_1c_660w_580h");
}

// --- screen widths ---

TEST_F(ArticleListCellsTest, FontsAndConstantsFollowTheScreenWidth) {
    // The three-picture title is bold at every width here, while the text cell's title turns bold
    // only at 414. That is why only the latter has its own column.
    struct Case {
        double width;
        double threeTitle, textTitle;
        bool textTitleBold;
        double name, concern;
    } cases[] = {{320, 15, 15, false, 13, 32}, {375, 16, 16, false, 13, 36}, {414, 17, 17, true, 14, 40}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        storeRow(0, article("artimage3",
                            {{"photoStr", photo("a.jpg") + "*" + photo("b.jpg") + "*" + photo("c.jpg")}}));
        storeRow(1, article("arttext"));
        showRows(c.width);
        auto three = cellAt<VKArticleThreeImageCell>(0);
        EXPECT_EQ(three->tittle()->font().pointSize(), c.threeTitle);
        EXPECT_TRUE(three->tittle()->font().isBold());
        EXPECT_EQ(three->name()->font().pointSize(), c.name);
        EXPECT_EQ(three->concernWidth()->constant(), c.concern);
        EXPECT_EQ(three->iconWidth()->constant(), 36);
        auto text = cellAt<VKArticleTextCell>(1);
        EXPECT_EQ(text->tittle()->font().pointSize(), c.textTitle);
        EXPECT_EQ(text->tittle()->font().isBold(), c.textTitleBold);
        EXPECT_EQ(text->dizhuW()->constant(), c.width == 414 ? 28 : 26);
        EXPECT_EQ(text->iconToButtomDistance()->constant(), c.width == 320 ? 8 : 10);
        EXPECT_EQ(text->adressLabelToTopDistance()->constant(), c.width == 414 ? 4 : 2);
        // Each round stores its rows at places 0 and 1 again, so the old ones are deleted and
        // saved first. Otherwise the next width would find two rows for each place.
        for (const auto& row : host_->rows) context_->deleteObject(row);
        ASSERT_TRUE(context_->save());
    }
}

TEST_F(ArticleListCellsTest, AnOddScreenWidthKeepsTheLayoutsValues) {
    storeRow(0, article("artimage", {{"photoStr", photo("a.jpg")}}));
    // 390 is none of the three widths with their own sizes. The concern width of 34 matches none
    // of their 32, 36 and 40, so the cell may not borrow the values of the nearest width.
    showRows(390);
    auto cell = cellAt<VKArticleImageCell>(0);
    EXPECT_EQ(cell->iconWidth()->constant(), 40);
    EXPECT_EQ(cell->imageViewWith()->constant(), 90);
    EXPECT_EQ(cell->concernWidth()->constant(), 34);
    EXPECT_EQ(cell->dizhuW()->constant(), 28);
    EXPECT_EQ(cell->tittle()->font().pointSize(), 16);
}

// --- time ---

// A time reads the same with either separator and as a Unix time in seconds or milliseconds; a text
// that holds no time shows no age, never "0分钟前" (posted just now).
TEST_F(ArticleListCellsTest, TimeReadsTheSameInEveryFormOfItAndNoTimeShowsNoAge) {
    const double posted = *platform::parseDate("2016-05-12 09:42:18", "yyyy-MM-dd HH:mm:ss");
    // The clock stands two hours and one minute after the post, 7,260 seconds, so the age is
    // clearly past two hours and does not hang on an exact boundary.
    clock_->set(posted + 2 * 3600 + 60);
    // The cast to an integer drops the decimals that to_string would write for a double. Adding
    // "000" to the result then gives the same moment in milliseconds.
    const std::string seconds = std::to_string(static_cast<int64_t>(posted));
    storeRow(0, article("arttext", {{"timeText", "2016-05-12T09:42:18"}}));
    storeRow(1, article("arttext", {{"timeText", "2016-05-12 09:42:18"}}));
    storeRow(2, article("arttext", {{"timeText", seconds}}));
    storeRow(3, article("arttext", {{"timeText", seconds + "000"}}));
    storeRow(4, article("arttext", {{"timeText", "not a time at all"}}));
    storeRow(5, article("arttext", {{"timeText", "2016/05/12 09:42:18"}}));
    storeRow(6, article("arttext", {{"timeText", ""}}));
    showRows();
    for (size_t row : {0u, 1u, 2u, 3u})
        EXPECT_EQ(cellAt<VKArticleTextCell>(row)->time()->text(), "2小时前") << row;
    // The date with slashes counts as no time, like the free text and the empty string, so all
    // three leave the label empty.
    for (size_t row : {4u, 5u, 6u}) EXPECT_EQ(cellAt<VKArticleTextCell>(row)->time()->text(), "") << row;
}

TEST_F(ArticleListCellsTest, ATimeWithAFractionOfASecondReadsAsOldAsItIs) {
    clock_->set(*platform::parseDate("2016-05-12 10:00:00", "yyyy-MM-dd HH:mm:ss"));
    // At 10:00 this post is 2 h 39 min 48.643 s old and must read as two hours, so the hours are
    // cut off and not rounded up to three.
    storeRow(0, article("arttext", {{"timeText", "2016-05-12T07:20:11.357"}}));
    // Exactly, this post is 29 min 59.5 s old, which cut to whole minutes would read 29. The
    // expected 30 is the age counted from 09:30:00, without the half second.
    storeRow(1, article("artimage", {{"timeText", "2016-05-12T09:30:00.5"}, {"photoStr", photo("a.jpg")}}));
    showRows();
    EXPECT_EQ(cellAt<VKArticleTextCell>(0)->time()->text(), "2小时前");
    EXPECT_EQ(cellAt<VKArticleImageCell>(1)->time()->text(), "30分钟前");
}

}  // namespace
