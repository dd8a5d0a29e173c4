// The question list cells on a table of stored rows: the fill, the follow, open and share actions
// against the sample server, and the moderator menu.

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "common/acts_under_way.h"
#include "common/notification_names.h"
#include "platform/foundation/date_format.h"
#include "platform/foundation/text.h"
#include "platform/image/image.h"
#include "platform/ui/alert_controller.h"
#include "platform/ui/busy.h"
#include "platform/ui/label.h"
#include "platform/ui/progress_overlay.h"
#include "platform/ui/testing/text_measure_record.h"
#include "questions/vk_image_view_cell.h"
#include "questions/vk_manager_view.h"
#include "questions/vk_text_view_cell.h"
#include "questions/vk_three_image_view_view_cell.h"
#include "questions/vk_two_image_view_view_cell.h"
#include "service/some_essential_words.h"
#include "tests/questions/question_cells_fixture.h"

using platform::testing::Query;

namespace {

// Makes the fields of one stored question, keyed as ListModel names them. Left as it is, the row
// is neither followed, pinned nor silenced, its asker has identity "0", it has twelve answers and
// no photo. The text holds a space and a line end on purpose, so a test can tell the stored text
// from the gapless one a row shows.
std::map<std::string, std::string> question(const std::string& id, const std::string& kind,
                                            const std::string& person = "10001") {
    return {{"questionID", id},
            {"type1", kind},
            {"personID1", person},
            {"cropID", "4"},
            {"name1", "李建国"},
            {"icon1", ""},
            {"timeText1", "2016-05-12T09:42:18"},
            {"text1", "黄瓜 叶片\n发黄"},
            {"adress1", "山东 寿光市"},
            {"replayCount1", "12"},
            {"identities1", "0"},
            {"identitiesName", "种植户"},
            {"isConcemed", "0"},
            {"contenKey1", "0"},
            {"attribute1", "0"},
            {"photoStr1", ""}};
}

// Takes the row by value, so the map the caller passed stays as it was. A change overwrites a
// field or adds one but cannot remove one; a test that needs a field missing has to erase it from
// the map itself.
std::map<std::string, std::string> with(std::map<std::string, std::string> row,
                                        const std::map<std::string, std::string>& changes) {
    for (const auto& [k, v] : changes) row[k] = v;
    return row;
}

// Each call makes an image of its own, so tests that compare pointers can tell which picture a
// view holds, although the pixels are the same.
platform::ImagePtr drawnPicture() {
    return platform::Image::filled(4, 4, platform::Rgba{200, 80, 80, 255});
}

// Reads the strip's five buttons from first to fifth and leaves out those without a normal title.
// The result is the list of entries offered, in order: five titles for a moderator with full
// rights, two for one who may only delete and silence.
std::vector<std::string> stripTitles(const VKManagerView& strip) {
    std::vector<std::string> titles;
    for (const auto& button : {strip.firstButton(), strip.secoundButton(), strip.thirdButton(),
                               strip.fourthButton(), strip.fifthButton()})
        if (auto t = button->titleForState(platform::ControlStateNormal)) titles.push_back(*t);
    return titles;
}

// Lines a label shows, each as its text, and whether text was left out after them.
std::pair<std::vector<std::string>, bool> rowLabelLines(const platform::Label& label) {
    // The ranges of the lines count UTF-16 units of the text as displayed, so each line is cut out
    // of displayedText() with utf16Substring. Cutting by bytes would go wrong at once with Chinese
    // text, where a character is one unit but three bytes.
    const platform::TextLayout layout = label.textLayout();
    const platform::AttributedString shown = label.displayedText();
    std::vector<std::string> lines;
    for (const auto& line : layout.lines)
        lines.push_back(platform::utf16Substring(shown.string(), line.range.location, line.range.length));
    return {lines, layout.truncated};
}

}  // namespace

// --- fill ---

// A name of megabytes from the server, stored with its row (so every launch shows it again): the row
// shows the name's start in its share of the line, and lays out no more of it than that line shows.
TEST_F(QuestionCellsTest, ALongNameShowsItsStartAndCostsWhatItsLineShows) {
    // The name is 15 bytes in UTF-8, so the loop stops at the first multiple of 15 that reaches 2
    // MiB: 139811 repeats, 2097165 bytes.
    std::string name = "种菜的老李";
    while (name.size() < (2u << 20)) name += "种菜的老李";
    storeRow(0, with(question("1", "text"), {{"name1", name}}));
    // Has to exist before showRows(), because the measuring to be recorded happens while the rows
    // are laid out.
    platform::testing::TextMeasureRecord record;
    showRows();
    auto cell = cellAt<VKTextViewCell>(0);
    ASSERT_TRUE(cell);
    EXPECT_LE(record.longest(), 10000u) << "laid out no further than one line shows";
    const platform::TextLayout shown = cell->nameLabel()->textLayout();
    ASSERT_FALSE(shown.lines.empty());
    EXPECT_EQ(shown.lines[0].range.location, 0u);
    EXPECT_TRUE(shown.truncated);
    // A label squeezed to no width would also pass the check of its right edge below, so the width
    // is checked first.
    EXPECT_GT(cell->nameLabel()->width(), 0);
    EXPECT_LE(cell->nameLabel()->frame().maxX(), 375);
}

// Three rows of one kind, with more photos than views, exactly as many, and fewer. The count label
// belongs to the first case alone.
TEST_F(QuestionCellsTest, ThreePictureCellShowsThreePicturesAndCountsTheRest) {
    // A photo list ends each address with "*", the last one too. Four addresses therefore leave an
    // empty piece after the fourth star, and the label must still say 4 and not 5.
    const std::string four =
        photo("a.png") + "*" + photo("b.png") + "*" + photo("c.png") + "*" + photo("d.png") + "*";
    const std::string three = photo("a.png") + "*" + photo("b.png") + "*" + photo("c.png") + "*";
    storeRow(0, with(question("1", "image3"), {{"photoStr1", four}}));
    storeRow(1, with(question("2", "image3"), {{"photoStr1", three}}));
    storeRow(2, with(question("3", "image3"), {{"photoStr1", photo("a.png") + "*"}}));
    showRows();

    auto cell = cellAt<VKThreeImageViewViewCell>(0);
    ASSERT_TRUE(cell);
    // The view asks for the stored address plus a size suffix that depends on the kind of cell:
    // 600w_500h here, 800w_600h for one picture and 660w_580h for two.
    EXPECT_EQ(cell->firstImageView()->imageURL(), photo("a.png") + "@1e_1c_600w_500h");
    EXPECT_EQ(cell->secoundImageView()->imageURL(), photo("b.png") + "@1e_1c_600w_500h");
    EXPECT_EQ(cell->thirdImageView()->imageURL(), photo("c.png") + "@1e_1c_600w_500h");
    EXPECT_FALSE(cell->imageCountLabel()->isHidden());
    EXPECT_EQ(cell->imageCountLabel()->text(), "4图");

    // Three photos fill the three views and leave none uncounted, so the label stays hidden at
    // exactly three.
    cell = cellAt<VKThreeImageViewViewCell>(1);
    EXPECT_TRUE(cell->imageCountLabel()->isHidden());

    // Fewer photos than views: the rest keep the placeholder.
    cell = cellAt<VKThreeImageViewViewCell>(2);
    EXPECT_EQ(cell->firstImageView()->imageURL(), photo("a.png") + "@1e_1c_600w_500h");
    EXPECT_EQ(cell->secoundImageView()->imageName(), "loading.png");
    EXPECT_EQ(cell->thirdImageView()->imageName(), "loading.png");
    EXPECT_TRUE(cell->imageCountLabel()->isHidden());
}

TEST_F(QuestionCellsTest, RowBeingSentShowsItsPostsPicturesOrPlaceholdersOnceTheyAreGone) {
    signIn(false);  // only a signed-in writer hands a question over
    // The compose screen hands its question over; its row shows the post's pictures, whatever the
    // next compose screen puts into the shared draft.
    auto words = SomeEssentialWords::shareWords();
    // Four pictures for three views, so that the count label has a reason to show as well.
    const ImageList pictures = {drawnPicture(), drawnPicture(), drawnPicture(), drawnPicture()};
    words->setImagesArr(pictures);
    words->setQuestinText(std::string("四张图的问题"));
    auto manager = RequestManager::shareWithMessagesManager();
    // The manager makes the post from the shared draft at this call, so the pictures and the text
    // have to be in the draft before it.
    manager->insertOneListModelBlockHandleIsSuccess([](bool) {});
    // The draft now holds one other picture. A cell that read the draft at fill time would show
    // that picture in its first view and have no count to show.
    words->setImagesArr({drawnPicture()});
    // This row is written straight into the store with an empty question ID and otherKey1 "-1",
    // and no post was handed over for it. It supplies the cell now and is the row without a post
    // further down.
    auto stored = storeRow(0, with(question("", "image3"), {{"otherKey1", "-1"}, {"isConcemed", "-1"}}));
    showRows();

    auto cell = cellAt<VKThreeImageViewViewCell>(0);
    ASSERT_TRUE(cell);
    // The row of the post was made by the manager and not by storeRow(), so it is looked up in the
    // store by the text the draft had.
    auto rows = context_->executeFetchRequest(platform::FetchRequest(ListModel::kEntityName));
    std::shared_ptr<ListModel> handedOver;
    for (const auto& row : objectsAs<ListModel>(*rows))
        if (row->text1() == "四张图的问题") handedOver = row;
    ASSERT_TRUE(handedOver);
    cell->setCellInfoWithModel(handedOver);
    EXPECT_EQ(cell->firstImageView()->image(), pictures[0]);
    EXPECT_EQ(cell->thirdImageView()->image(), pictures[2]);
    // An empty address shows that the picture was put into the view straight from the post and is
    // not being loaded from the server.
    EXPECT_EQ(cell->thirdImageView()->imageURL(), "");
    // The count of a post's own pictures is written with a space, "4 图", while the count taken
    // from a stored photo list is written "4图". The two texts are compared exactly.
    EXPECT_EQ(cell->imageCountLabel()->text(), "4 图");
    EXPECT_TRUE(cell->followBTN()->isHidden());

    // The row no post owns (the post ended) shows placeholders.
    cell->setCellInfoWithModel(stored);
    for (const auto& view : {cell->firstImageView(), cell->secoundImageView(), cell->thirdImageView()})
        EXPECT_EQ(view->imageName(), "loading.png");
    // The same cell showed "4 图" a moment ago, so this also checks that a fill takes back what the
    // previous one left.
    EXPECT_TRUE(cell->imageCountLabel()->isHidden());
}

// Every kind of picture row shows, while its post is being sent, the post's pictures in order in its
// views and the placeholder in the views past them, however many pictures the post has.
TEST_F(QuestionCellsTest, EveryPictureRowBeingSentShowsThePostsPicturesInOrder) {
    signIn(false);  // only a signed-in writer hands a question over
    auto words = SomeEssentialWords::shareWords();
    auto manager = RequestManager::shareWithMessagesManager();
    using Views = std::vector<std::shared_ptr<platform::ImageView>>;
    // Gives each round's post a text of its own, "问题 0", "问题 1" and so on, by which the post's row
    // is found in the store.
    int order = 0;
    // Hands a post of `count` pictures over, shows a row of `kind` first, fills it with the post's row
    // and compares each view with the picture of its index; both rows go after.
    auto check = [&](auto cellType, const char* kind, size_t count, auto viewsOf) {
        using Cell = typename decltype(cellType)::element_type;
        SCOPED_TRACE(std::string(kind) + " with " + std::to_string(count));
        ImageList pictures;
        // Separate images rather than one repeated, or a view showing the picture of a wrong index
        // would still compare equal.
        for (size_t i = 0; i < count; ++i) pictures.push_back(drawnPicture());
        const std::string text = "问题 " + std::to_string(order);
        words->setImagesArr(pictures);
        words->setQuestinText(text);
        manager->insertOneListModelBlockHandleIsSuccess([](bool) {});
        auto rows = context_->executeFetchRequest(platform::FetchRequest(ListModel::kEntityName));
        std::shared_ptr<ListModel> sending;
        for (const auto& stored : objectsAs<ListModel>(*rows))
            if (stored->text1() == text) sending = stored;
        // A failed ASSERT returns from the lambda and not from the test, so the rounds after it
        // still run; the rows of the failed round then stay in the store.
        ASSERT_TRUE(sending);
        sending->setOtherKey2(std::string("9999"));  // after the row shown
        // Row 0 has to be of `kind`, since cellAt<Cell>(0) asks for that cell class. The post's
        // row, whatever cell it would get by itself, is then filled into this cell by hand.
        auto shownRow = storeRow(0, with(question("", kind), {{"otherKey1", "-1"}}));
        ++order;
        showRows();
        auto cell = cellAt<Cell>(0);
        ASSERT_TRUE(cell);
        cell->setCellInfoWithModel(sending);
        const Views views = viewsOf(*cell);
        for (size_t i = 0; i < views.size(); ++i) {
            // With two pictures in the three-view cell, views 0 and 1 must hold pictures 0 and 1,
            // and view 2 the placeholder. With five, the last two pictures are shown nowhere and
            // the loop ends at the views.
            if (i < count)
                EXPECT_EQ(views[i]->image(), pictures[i]) << "view " << i;
            else
                EXPECT_EQ(views[i]->imageName(), "loading.png") << "view " << i;
        }
        context_->deleteObject(shownRow);
        context_->deleteObject(sending);
        ASSERT_TRUE(context_->save());
    };
    // These three name the picture views of a cell class in the order of their pictures, which
    // lets one check serve cells whose accessors differ.
    auto one = [](const VKImageViewCell& c) { return Views{c.imagesView()}; };
    auto two = [](const VKTwoImageViewViewCell& c) {
        return Views{c.firstImageView(), c.secoundImageView()};
    };
    auto three = [](const VKThreeImageViewViewCell& c) {
        return Views{c.firstImageView(), c.secoundImageView(), c.thirdImageView()};
    };
    // The empty shared_ptr carries nothing but its type, from which the lambda takes the cell
    // class. The counts for each kind include one its views can hold and one that is too many.
    for (const size_t count : {1, 3}) check(std::shared_ptr<VKImageViewCell>(), "image", count, one);
    for (const size_t count : {1, 2, 4})
        check(std::shared_ptr<VKTwoImageViewViewCell>(), "image2", count, two);
    for (const size_t count : {1, 2, 3, 5})
        check(std::shared_ptr<VKThreeImageViewViewCell>(), "image3", count, three);
}

TEST_F(QuestionCellsTest, EachKindShowsItsPicturesAtItsSize) {
    // The avatar's address is checked at the server and not at the view: the sized request has to
    // arrive there.
    storeRow(0, with(question("1", "text"), {{"icon1", url("static/upload/head/grower-li.jpg")}}));
    storeRow(1, with(question("2", "image"), {{"photoStr1", photo("a.png") + "*"}}));
    storeRow(2, with(question("3", "image2"), {{"photoStr1", photo("a.png") + "*" + photo("b.png") + "*"}}));
    showRows();

    ASSERT_TRUE(cellAt<VKTextViewCell>(0));
    // Pictures are fetched while the test goes on, so the request may not have arrived when
    // showRows() returns. The loop looks at the requests again until one has the avatar's name
    // followed by its size suffix.
    waitUntil([&] {
        for (const auto& r : server().requests())
            if (platform::contains(r.target, "grower-li.jpg@1e_1c_200w_200h")) return true;
        return false;
    });
    auto one = cellAt<VKImageViewCell>(1);
    ASSERT_TRUE(one);
    EXPECT_EQ(one->imagesView()->imageURL(), photo("a.png") + "@1e_1c_800w_600h");
    auto two = cellAt<VKTwoImageViewViewCell>(2);
    ASSERT_TRUE(two);
    EXPECT_EQ(two->secoundImageView()->imageURL(), photo("b.png") + "@1e_1c_660w_580h");
}

// The gap before 管理 depends on whether the identity name is shown: 5 after a visible name, -28
// where the name is hidden, which draws the button back into the room left free.
TEST_F(QuestionCellsTest, BadgeAndIdentityNameSetTheModeratorButtonsGap) {
    struct Case {
        const char* identity;
        const char* identityName;
        const char* badge;
        bool badgeHidden;
        bool nameHidden;
        double gap;
    } cases[] = {
        {"0", "种植户", "地主", false, false, 5}, {"1", "农资", "商家", false, false, 5},
        {"2", "店", "专家", false, true, -28},    {"100", "农资店", "酋长", false, true, -28},
        {"5", "种植户", "其他", true, true, -28},
    };
    // The index serves as list position and question ID alike, so cell i below belongs to case i.
    // The cases show that a name of one character, "店", is hidden, and so are the longer names
    // under identities "100" and "5".
    for (size_t i = 0; i < std::size(cases); ++i)
        storeRow(static_cast<int>(i),
                 with(question(std::to_string(i), "text"),
                      {{"identities1", cases[i].identity}, {"identitiesName", cases[i].identityName}}));
    showRows();
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.identity + std::string(" ") + c.identityName);
        auto cell = cellAt<VKTextViewCell>(i);
        ASSERT_TRUE(cell);
        // The badge's text is checked even where the badge is hidden: identity "5" still sets
        // "其他".
        EXPECT_EQ(cell->dizhu()->text(), c.badge);
        EXPECT_EQ(cell->dizhu()->isHidden(), c.badgeHidden);
        EXPECT_EQ(cell->shangjia()->isHidden(), c.nameHidden);
        // A hidden label's text is left open, since nobody sees it.
        if (!c.nameHidden) {
            EXPECT_EQ(cell->shangjia()->text(), c.identityName);
        }
        EXPECT_EQ(cell->managerBTNLeftDistans()->constant(), c.gap);
    }
}

TEST_F(QuestionCellsTest, FillShowsTextTimeCountsAndStampAndHonoursTheScreenWidth) {
    // Exactly three hours after the time question() gives a row, 09:42:18, so that row reads
    // "3小时前". The row of 10:02:07.357 is 2 hours 40 minutes old and reads "2小时前": hours are cut
    // down, not rounded.
    clock_->set(*platform::parseDate("2016-05-12 12:42:18", "yyyy-MM-dd HH:mm:ss"));
    storeRow(
        0, with(question("1", "image"), {{"otherKey3", "黄瓜霜霉病"}, {"photoStr1", photo("a.png") + "*"}}));
    storeRow(1, with(question("2", "image"), {{"timeText1", "2016-05"}}));
    storeRow(2, with(question("3", "text"), {{"timeText1", "2016-05-12T10:02:07.357"}}));
    showRows(414);
    ASSERT_TRUE(cellAt<VKTextViewCell>(2));
    EXPECT_EQ(cellAt<VKTextViewCell>(2)->time()->text(), "2小时前") << "a time with a fraction of a second";

    auto cell = cellAt<VKImageViewCell>(0);
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->timeLabel()->text(), "3小时前");
    ASSERT_TRUE(cell->textL()->attributedText());
    // The stored text is "黄瓜 叶片\n发黄"; the space and the line end are gone from what the row shows.
    EXPECT_EQ(cell->textL()->attributedText()->string(), "黄瓜叶片发黄");
    // The title begins with an icon, which an attributed string holds as one attachment character.
    // The expected text has to begin with the same character or the comparison fails.
    EXPECT_EQ(cell->answerButton()->attributedTitleForState(platform::ControlStateNormal)->string(),
              std::string(platform::AttributedString::kAttachmentCharacter) + " 已回答 12");
    // The font sizes and distances from here on are those at a width of 414, the width handed to
    // showRows() above, and not those of the 375 most tests use.
    EXPECT_EQ(cell->nameLabel()->font().pointSize(), 14);
    EXPECT_EQ(cell->textL()->font().pointSize(), 16);
    EXPECT_EQ(cell->concernWidth()->constant(), 40);
    EXPECT_EQ(cell->adressLabelToTopDistance()->constant(), 4);
    // Row 0 has a text in otherKey3, and that is what brings the stamp out; row 1 has none, which
    // the reuse of the cell below relies on.
    ASSERT_TRUE(cell->confirmImageView());
    EXPECT_FALSE(cell->confirmImageView()->isHidden());
    // Nobody has signed in during this test, so the row offers no moderator button.
    EXPECT_TRUE(cell->managerButton()->isHidden());

    // A time text too short to hold a time leaves the label empty; a reused cell hides its stamp.
    cell->setCellInfoWithModel(host_->rows[1]);
    EXPECT_EQ(cell->timeLabel()->text(), "");
    EXPECT_TRUE(cell->confirmImageView()->isHidden());
}

TEST_F(QuestionCellsTest, ALongQuestionShowsItsFirstTwentyLinesEndingInAnEllipsisAndTheNextRowFollows) {
    // The sentence has 36 characters, 108 bytes, so the loop ends at 1897 repeats: 204876 bytes or
    // 68292 characters, far beyond twenty lines. It holds no spaces or line ends, so its head can
    // be compared directly with listRowText(longText).
    std::string longText;
    while (longText.size() < 200 * 1024)
        longText += "大棚黄瓜叶片正面出现黄色多角形病斑，背面有灰黑色霉层，连着阴天扩散很快。";
    storeRow(0, with(question("1", "text"), {{"text1", longText}}));
    storeRow(1, with(question("2", "text"), {{"text1", "第二个问题"}}));
    storeRow(2, with(question("3", "text"), {{"text1", "短问题"}}));
    showRows(375);

    auto cell = cellAt<VKTextViewCell>(0);
    ASSERT_TRUE(cell);
    const platform::TextLayout layout = cell->textL()->textLayout();
    EXPECT_EQ(layout.lines.size(), size_t(VKQuestionListCell::kMostTextLines));
    EXPECT_TRUE(layout.truncated) << "the text goes on after the last line";
    // Compared inside EXPECT_TRUE and reported by size, so that a failure does not print the texts
    // themselves.
    EXPECT_TRUE(cell->textL()->text() == platform::Label::listRowText(longText))
        << "the row keeps only the head its lines can show, not " << cell->textL()->text().size() << " bytes";
    EXPECT_LT(cell->frame().height(), 667) << "a row is no taller than the screen";
    // A short text is shown whole.
    auto shortCell = cellAt<VKTextViewCell>(2);
    ASSERT_TRUE(shortCell);
    // Shows that the cut and the ellipsis depend on the length of the text and are not put on
    // every row.
    EXPECT_FALSE(shortCell->textL()->textLayout().truncated);
    EXPECT_EQ(shortCell->textL()->textLayout().lines.size(), 1u);
}

// A question as a row shows it: spaces and line ends left out, then, of a text longer than a row's
// label shows, its head one character past the bound (a character at the bound stays whole), however
// far into the text the gaps reach.
TEST_F(QuestionCellsTest, ARowKeepsOnlyTheGaplessHeadOfAHugeQuestion) {
    // The bound counts UTF-16 units, not bytes or characters. The cases built from it therefore
    // use 'a', which is one unit, and an emoji, which is two.
    const size_t bound = platform::Label::kMostListRowUnits;
    std::string sentences;
    while (sentences.size() < 5 * 1024 * 1024) sentences += "大棚黄瓜 叶片发黄，\r\n背面有霉层。";
    // In the pair case, once the gaps are gone, bound - 1 letters come first, so the emoji's two
    // units lie at indexes bound - 1 and bound. A cut at the bound by count alone would split it.
    // With 5 MB of spaces in front, a cell that looked only at the first part of the stored text
    // would find no question at all.
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"ordinary", "黄瓜 叶片\n发黄 \r"},
        {"5 MB with gaps", sentences},
        {"5 MB of gaps, then a question", std::string(5 * 1024 * 1024, ' ') + "霜霉病\n怎么治？"},
        {"a pair at the bound after gaps",
         " \n" + std::string(bound - 1, 'a') + " 😀" + std::string(20000, 'b') + "\n末尾"},
        {"at the bound", std::string(bound, 'a') + "\n\n"},
        {"gaps only", " \r\n "},
    };
    // The cell stands alone, without a list or a window: the text kept is settled by the fill and
    // needs no layout.
    auto cell = VKTextViewCell::create();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string gapless = c.text;
        // The expected text is made the plain way, by stripping the whole text and then taking its
        // head. The cell may get there without reading so far, but must end with the same text.
        // Space, line feed and carriage return go one by one, so "\r\n" leaves nothing behind.
        for (const char* gap : {" ", "\n", "\r"}) gapless = platform::replaceAll(gapless, gap, "");
        auto row = storeRow(0, with(question("1", "text"), {{"text1", c.text}}));
        cell->setCellInfoWithModel(row);
        ASSERT_TRUE(cell->textL()->attributedText());
        const std::string& kept = cell->textL()->attributedText()->string();
        const std::string head = platform::Label::listRowText(gapless);
        // Compared whole, reported by size: the texts run to megabytes.
        EXPECT_TRUE(kept == head) << "kept " << kept.size() << " bytes, the head is " << head.size();
        // The next round stores its row with the same ID and position, so this one has to go
        // first.
        context_->deleteObject(row);
        ASSERT_TRUE(context_->save());
    }
}

// A row whose question is megabytes long looks as the same row given only the text's first lines,
// and as its label given the whole text: the same lines, the last one ending in "…", the same height.
TEST_F(QuestionCellsTest, AHugeQuestionShowsTheSameLinesAsItsHeadAlone) {
    std::string huge;
    while (huge.size() < 5 * 1024 * 1024)
        huge += "大棚黄瓜叶片正面出现黄色多角形病斑，\n背面有灰黑色霉层，连着阴天扩散很快。";
    storeRow(0, with(question("1", "text"), {{"text1", huge}}));
    // With its line end the sentence is 37 units long, so 2000 units hold 54 whole sentences and
    // the start of another. That has to be more than the lines can show, or this row would not end
    // truncated as the huge one does.
    storeRow(1, with(question("2", "text"), {{"text1", platform::utf16SubstringTo(huge, 2000)}}));
    showRows(375);
    auto hugeCell = cellAt<VKTextViewCell>(0);
    auto headCell = cellAt<VKTextViewCell>(1);
    ASSERT_TRUE(hugeCell && headCell);
    const auto [lines, truncated] = rowLabelLines(*hugeCell->textL());
    EXPECT_EQ(lines.size(), size_t(VKQuestionListCell::kMostTextLines));
    EXPECT_TRUE(truncated);
    // Compares the texts of the lines and the truncation mark together, so a row that breaks its
    // lines elsewhere fails even if it has as many of them.
    EXPECT_EQ(rowLabelLines(*headCell->textL()), std::make_pair(lines, truncated));
    EXPECT_EQ(hugeCell->textL()->frame(), headCell->textL()->frame());
    EXPECT_EQ(hugeCell->frame().height(), headCell->frame().height());

    // The label given the whole text, without its line ends, as a row's label used to be.
    auto whole = platform::View::create<platform::Label>(hugeCell->textL()->frame());
    // Line limit, font and text attributes are copied from the row's own label, so the length of
    // the text is the one thing that differs between the two.
    whole->setNumberOfLines(hugeCell->textL()->numberOfLines());
    whole->setFont(hugeCell->textL()->font());
    whole->setAttributedText(platform::AttributedString(
        platform::replaceAll(huge, "\n", ""), hugeCell->textL()->attributedText()->attributesAt(0)));
    EXPECT_EQ(rowLabelLines(*whole), std::make_pair(lines, truncated));
    // A height of 0 asks for the height the text needs at that width. The result is rounded up
    // before it is compared, because the label in the row has its height in whole points.
    EXPECT_EQ(std::ceil(whole->sizeThatFits({whole->frame().width(), 0}).height),
              hugeCell->textL()->frame().height());
}

TEST_F(QuestionCellsTest, ServerValuesShowAsWholeCountsAndTextsWithoutNullMarks) {
    // A count that is no number, is negative or is a null mark shows as 0, and a fraction is cut
    // off, 7.9 to 7. A number too large stops at 18446744073709551615, which is 2^64 - 1, the
    // largest unsigned 64-bit value.
    const struct {
        const char* replayCount;
        const char* shown;
    } counts[] = {{"NaN", "0"},    {"-1", "0"},     {"1e+308", "18446744073709551615"},
                  {"(null)", "0"}, {"<null>", "0"}, {"7.9", "7"}};
    for (size_t i = 0; i < std::size(counts); ++i)
        storeRow(static_cast<int>(i),
                 with(question(std::to_string(i + 1), "text"), {{"replayCount1", counts[i].replayCount},
                                                                {"name1", "(null)"},
                                                                {"adress1", "(null)"},
                                                                {"text1", "<null>"},
                                                                {"identitiesName", "(null)"}}));
    showRows();
    for (size_t i = 0; i < std::size(counts); ++i) {
        SCOPED_TRACE(counts[i].replayCount);
        auto cell = cellAt<VKTextViewCell>(i);
        ASSERT_TRUE(cell);
        EXPECT_EQ(
            cell->answerButton()->attributedTitleForState(platform::ControlStateNormal)->string(),
            std::string(platform::AttributedString::kAttachmentCharacter) + " 已回答 " + counts[i].shown);
        EXPECT_EQ(cell->nameLabel()->text(), "");
        EXPECT_EQ(cell->locationLabel()->text(), "");
        EXPECT_EQ(cell->textL()->attributedText()->string(), "");
        // Identity "0" would show its name, as it does with "种植户", so it is the null mark that
        // hides the label here.
        EXPECT_TRUE(cell->shangjiaLabel()->isHidden());
    }
}

// One cell is filled from three rows in turn, as a list does when it reuses cells.
TEST_F(QuestionCellsTest, FollowStateComesFromTheRowAtEveryFill) {
    storeRow(0, with(question("1", "text"), {{"isConcemed", "1"}}));
    storeRow(1, with(question("2", "text"), {{"isConcemed", "0"}}));
    storeRow(2, with(question("3", "text"), {{"isConcemed", "-1"}}));
    showRows();
    auto cell = cellAt<VKTextViewCell>(0);
    ASSERT_TRUE(cell);
    // The last case returns to row 0 after the row that hides the button, so a fill that only ever
    // hid it, or kept the old image, would fail there. A row with "-1" has the button hidden and
    // counts as not followed.
    struct Case {
        size_t row;
        bool hidden;
        bool cover;
        const char* image;
    } cases[] = {{0, false, true, "已关注.png"},
                 {1, false, false, "关注.png"},
                 {2, true, false, "关注.png"},
                 {0, false, true, "已关注.png"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        cell->setCellInfoWithModel(host_->rows[c.row]);
        EXPECT_EQ(cell->followBTN()->isHidden(), c.hidden);
        EXPECT_EQ(cell->isCover(), c.cover);
        EXPECT_EQ(cell->followBTN()->currentImageName(), c.image);
    }
}

// --- follow, open, share ---

TEST_F(QuestionCellsTest, FollowSendsTheRequestMarksEveryRowOfThePersonAndReloads) {
    signIn(false);
    storeRow(0, question("1", "text", "10001"));
    storeRow(1, question("2", "text", "10001"));
    storeRow(2, question("3", "text", "30001"));
    showRows();
    // Collects the notifications named in its braces, so it has to be made before the tap that
    // causes them.
    Posted posted{notification::kReload};
    // Showing the rows may already have sent requests; from here on the server's list holds those
    // that follow the tap.
    server().clearRequests();

    auto cell = cellAt<VKTextViewCell>(0);
    ASSERT_TRUE(cell);
    ui().tap(cell->followBTN());
    waitUntil([&] { return !posted.all.empty(); });

    const auto follows = server().requestsTo("/ashx/sys/sys_concern.ashx", "add");
    ASSERT_EQ(follows.size(), 1u);
    EXPECT_EQ(follows[0].param("ConcemedUserID"), "10001");
    EXPECT_EQ(follows[0].param("key"), "k-501");
    EXPECT_EQ(cell->followBTN()->currentImageName(), "已关注.png");
    EXPECT_TRUE(cell->isCover());
    // Rows 1 and 2 have the same asker, 10001, so one follow marks both. Row 3 belongs to 30001
    // and keeps its "0".
    EXPECT_EQ(fetchRow("1")->isConcemed(), "1");
    EXPECT_EQ(fetchRow("2")->isConcemed(), "1");
    EXPECT_EQ(fetchRow("3")->isConcemed(), "0");
    ASSERT_EQ(posted.all.size(), 1u);
    // A follow can touch any number of rows, and its reload names none, unlike that of a delete,
    // which carries the row's index.
    EXPECT_TRUE(posted.all[0].userInfo.empty());

    // The next tap unfollows.
    posted.all.clear();
    // What was posted for the follow has been cleared just before; otherwise the wait below would
    // end at once on the old reload and the checks would run before the answer.
    ui().tap(cell->followBTN());
    waitUntil([&] { return !posted.all.empty(); });
    // Unfollowing goes to the same address as following and differs by its action, "delete" in
    // place of "add".
    EXPECT_EQ(server().requestsTo("/ashx/sys/sys_concern.ashx", "delete").size(), 1u);
    EXPECT_EQ(cell->followBTN()->currentImageName(), "关注.png");
    EXPECT_EQ(fetchRow("2")->isConcemed(), "0");
}

// Two ways for a follow to come to nothing: signed out, the tap ends in a notice with no request;
// signed in, the request goes out and the server refuses it.
TEST_F(QuestionCellsTest, RefusedFollowChangesNothingAndSignedOutFollowSendsNothing) {
    storeRow(0, question("1", "text"));
    showRows();
    Posted posted{notification::kReload};
    auto cell = cellAt<VKTextViewCell>(0);
    ASSERT_TRUE(cell);
    server().clearRequests();

    ui().tap(cell->followBTN());
    EXPECT_TRUE(ui().exists(Query::text("未登录")));
    EXPECT_EQ(server().requestCount(), 0u);

    signIn(false);
    writeDataFile("ashx/sys/sys_concern.ashx/add.json", R"({"code":"500","datas":"","messge":"失败"})");
    server().setReply("/ashx/sys/sys_concern.ashx", "add", R"({"code":"500"})");
    ui().tap(cell->followBTN());
    // This tells only that the request has arrived. The half second after it leaves time for the
    // refusal to be handled, so the checks that nothing changed do not simply run too early.
    ASSERT_TRUE(server().waitForRequests(1));
    ui().advance(0.5);
    EXPECT_EQ(cell->followBTN()->currentImageName(), "关注.png");
    EXPECT_EQ(fetchRow("1")->isConcemed(), "0");
    EXPECT_TRUE(posted.all.empty());
}

TEST_F(QuestionCellsTest, AnswerButtonsOpenTheRowAndTheAvatarOpensTheAsker) {
    // Row 7 has index 7, question ID 107 and asker 20007, three different values, so a
    // notification that carries the wrong one of them is noticed. It is also the one picture row,
    // hence the cell class asked for below.
    for (int i = 0; i < 8; ++i)
        storeRow(i, question(std::to_string(100 + i), i == 7 ? "image" : "text", "2000" + std::to_string(i)));
    showRows();
    Posted posted{notification::kJumpToQuetionInfo, notification::kJumpToUserInfo, notification::kShare};
    auto cell = cellAt<VKImageViewCell>(7);
    ASSERT_TRUE(cell);
    ui().tap(cell->myAnswerBTN());
    ui().tap(cell->answerButton());
    ui().tap(cell->icon());
    ui().tap(cell->shareBTN());
    // Four taps and three names: both answer buttons post the same notification, in the order
    // tapped.
    ASSERT_EQ(posted.all.size(), 4u);
    for (int i : {0, 1}) {
        EXPECT_EQ(posted.all[i].name, notification::kJumpToQuetionInfo);
        // "key" holds the row's index in the list and not the question's ID, which is 107.
        EXPECT_EQ(posted.all[i].userInfo, (std::map<std::string, std::string>{{"key", "7"}}));
    }
    EXPECT_EQ(posted.all[2].userInfo, (std::map<std::string, std::string>{{"personID", "20007"}}));
    // The question text goes as stored, spaces and line ends kept.
    EXPECT_EQ(posted.all[3].userInfo,
              (std::map<std::string, std::string>{
                  {"questId", "107"}, {"cropId", "4"}, {"context", "黄瓜 叶片\n发黄"}}));
}

// --- moderator menu ---

TEST_F(QuestionCellsTest, MenuListsTheEntriesOfTheModeratorsRightsInOrder) {
    signIn(true);
    storeRow(0, question("1", "text"));
    // A row already pinned and already silenced, for which the first and the last entry turn into
    // their opposites.
    storeRow(1, with(question("2", "text"), {{"contenKey1", "1"}, {"attribute1", "1"}}));
    showRows();

    auto cell = cellAt<VKTextViewCell>(0);
    ASSERT_TRUE(cell);
    EXPECT_FALSE(cell->managerButton()->isHidden());
    ui().tap(cell->managerButton());
    ASSERT_TRUE(cell->managerView());
    EXPECT_EQ(stripTitles(*cell->managerView()),
              (std::vector<std::string>{"置顶", "移除", "移帖", "删帖", "禁言"}));
    // The strip is 20 points narrower than the row, centred in it, and its middle lies 35 points
    // below the middle of the button that opened it.
    EXPECT_EQ(cell->managerView()->width(), 375 - 20);
    EXPECT_EQ(cell->managerView()->centerX(), 375 / 2.0);
    EXPECT_EQ(cell->managerView()->centerY(), cell->managerButton()->centerY() + 35);
    // The button toggles.
    ui().tap(cell->managerButton());
    EXPECT_FALSE(cell->managerView());

    auto pinned = cellAt<VKTextViewCell>(1);
    ui().tap(pinned->managerButton());
    EXPECT_EQ(stripTitles(*pinned->managerView()),
              (std::vector<std::string>{"取消置顶", "移除", "移帖", "删帖", "取消禁言"}));
    // Scrolling the list closes it.
    platform::NotificationCenter::defaultCenter().post(notification::kHiddinMoreView);
    EXPECT_FALSE(pinned->managerView());

    // Only the delete and silence rights: two entries, each on the action it names.
    auto user = User::shareUserInfo();
    // The rights change after the rows were laid out and no row is filled again, so the shorter
    // strip shows that the rights are read each time the strip opens.
    user->setInvitationTop("0");
    user->setInvitationRemove("0");
    user->setMove("0");
    ui().tap(cell->managerButton());
    EXPECT_EQ(stripTitles(*cell->managerView()), (std::vector<std::string>{"删帖", "禁言"}));
    // 禁言 was the fifth button with full rights and is the second now. What a button does has to go
    // with its title, not with its place, or this tap would ask about something else.
    ui().tap(cell->managerView()->secoundButton());
    auto alert = ui().find<platform::AlertView>(Query::type<platform::AlertView>("AlertView"));
    EXPECT_EQ(alert->title(), "是否禁言");
    EXPECT_EQ(alert->message(), "将会禁止此人发送问题!");
}

// A moderator's row on a 320-point phone: name, badge, identity name and 管理 end before the follow
// button, however long the names; the name gives up room first, then the identity name, and 管理
// stays whole where a finger on it reaches it. The text-only and the picture cells alike; at 375 an
// ordinary name keeps its whole width. Before, 管理 lay at 274–308 under the follow button at 278–310.
TEST_F(QuestionCellsTest, TheRunOfNamesEndsBeforeTheFollowButtonAndKeeps管理Whole) {
    signIn(true);
    struct Case {
        const char* what;
        const char* name;
        const char* identityName;
        double width;
        bool nameCut;
        bool identityCut;
    };
    // The expectations are about what gives way. At 320 the name is cut even when it is ordinary,
    // and at 375 it is not. The last case has an identity name of one character, which is hidden,
    // so its last value is not looked at.
    const Case cases[] = {
        {"an ordinary name at 320", "伊犁种菜的马大姐", "小麦病虫害专家", 320, true, false},
        {"the same at 375", "伊犁种菜的马大姐", "小麦病虫害专家", 375, false, false},
        // The name alone gives up enough: the identity name, capped at its share, stays as it is.
        {"a long name and identity at 320", "新疆伊犁种菜的马大姐和她的合作社", "小麦病虫害绿色防控首席专家",
         320, true, false},
        // The name is cut at its share of the row, as before.
        {"no identity name at 320", "伊犁种菜的马大姐", "专", 320, true, false},
    };
    // One kind without pictures and one with them, as the run of names has to come out the same in
    // both.
    for (const char* kind : {"text", "image3"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(kind) + ": " + c.what);
            storeRow(0, with(question("1", kind, "10002"), {{"name1", c.name},
                                                            {"identities1", "2"},
                                                            {"identitiesName", c.identityName},
                                                            {"photoStr1", "a.png*b.png*c.png*"}}));
            showRows(c.width);
            auto cell = cellAt<VKQuestionListCell>(0);
            ASSERT_TRUE(cell);
            const auto follow = cell->followBTN()->frame();
            const auto manage = cell->managerButton()->frame();
            const auto name = cell->nameLabel()->frame();
            ASSERT_FALSE(cell->followBTN()->isHidden());
            ASSERT_FALSE(cell->managerButton()->isHidden());
            // The follow button keeps its place 10 points from the right edge, so at 320 it ends
            // at 310, and the names have to fit in what is left.
            EXPECT_DOUBLE_EQ(follow.maxX(), c.width - 10);
            EXPECT_DOUBLE_EQ(manage.width(), 34) << "管理 whole";
            EXPECT_LE(manage.maxX(), follow.minX()) << "管理 ends before the follow button";
            // Checked from left to right: the name ends before the badge, the badge before the
            // identity name, the identity name before 管理, so that no two of them overlap.
            EXPECT_LE(name.maxX(), cell->dizhuLabel()->frame().minX());
            EXPECT_DOUBLE_EQ(cell->dizhuLabel()->frame().width(), 26) << "the badge whole";
            EXPECT_GE(name.width(), 40) << "the name's start stays";
            EXPECT_EQ(cell->nameLabel()->textLayout().truncated, c.nameCut);
            // With the identity name hidden there is nothing between badge and button to measure.
            if (!cell->shangjiaLabel()->isHidden()) {
                EXPECT_LE(cell->shangjiaLabel()->frame().maxX(), manage.minX());
                EXPECT_LE(cell->dizhuLabel()->frame().maxX(), cell->shangjiaLabel()->frame().minX());
                EXPECT_EQ(cell->shangjiaLabel()->textLayout().truncated, c.identityCut);
            }
            // A finger on 管理 reaches 管理, not the follow button.
            const auto centre =
                cell->contentView()->convertPointTo(platform::Point(manage.midX(), manage.midY()), nullptr);
            // The button's frame is in the coordinates of the content view, so its middle was
            // converted first; the window looks for the view under a point in its own coordinates.
            auto hit = cell->window()->hitTest(centre);
            EXPECT_EQ(hit, cell->managerButton());
        }
    }
}

TEST_F(QuestionCellsTest, NonModeratorNeverSeesTheMenuButton) {
    signIn(false);
    storeRow(0, question("1", "text"));
    showRows();
    EXPECT_TRUE(cellAt<VKTextViewCell>(0)->managerButton()->isHidden());
}

TEST_F(QuestionCellsTest, ConfirmedDeleteRemovesTheRowsShowsSuccessAndReloadsWithTheRow) {
    signIn(true);
    storeRow(0, question("1", "text"));
    storeRow(1, question("1096", "text"));
    // The question to be deleted is in row 1 and has the ID 1096, so index and ID cannot be
    // confused in the checks at the end.
    showRows();
    Posted posted{notification::kReload};
    auto cell = cellAt<VKTextViewCell>(1);
    ASSERT_TRUE(cell);
    server().clearRequests();

    ui().tap(cell->managerButton());
    ui().tap(Query::text("删帖"));
    // The entry itself sends nothing; it brings up this question, and the request goes out with
    // 确认.
    auto alert = ui().find<platform::AlertView>(Query::type<platform::AlertView>("AlertView"));
    EXPECT_EQ(alert->title(), "是否删除");
    EXPECT_EQ(alert->message(), "将会永久删除此条问题");

    // Cancelling sends nothing and leaves the strip open.
    ui().tap(Query::text("取消"));
    EXPECT_TRUE(cell->managerView());
    EXPECT_EQ(server().requestCount(), 0u);

    ui().tap(Query::text("删帖"));
    ui().tap(Query::text("确认"));
    // Checked before any wait: the strip closes with the confirmation and not with the server's
    // answer.
    EXPECT_FALSE(cell->managerView());
    waitUntil([&] { return !posted.all.empty(); });
    const auto deletes = server().requestsTo("/ashx/bbs_Card.ashx", "delete");
    ASSERT_EQ(deletes.size(), 1u);
    EXPECT_EQ(deletes[0].param("ID"), "1096");
    // The stored row goes once the server has accepted the delete, and the other question stays.
    EXPECT_FALSE(fetchRow("1096"));
    EXPECT_TRUE(fetchRow("1"));
    EXPECT_TRUE(ui().exists(Query::text("操作成功！")));
    // The reload carries the index of the deleted row, 1, as a text.
    EXPECT_EQ(posted.all[0].userInfo, (std::map<std::string, std::string>{{"row", "1"}}));
}

TEST_F(QuestionCellsTest, RefusedDeleteShowsNothingAndKeepsTheRow) {
    signIn(true);
    storeRow(0, question("1096", "text"));
    showRows();
    Posted posted{notification::kReload};
    // Any wait for a reload would never end here, so the test waits for the request and then lets
    // half a second pass.
    server().setReply("/ashx/bbs_Card.ashx", "delete", R"({"code":"403"})");
    auto cell = cellAt<VKTextViewCell>(0);
    ui().tap(cell->managerButton());
    ui().tap(Query::text("删帖"));
    ui().tap(Query::text("确认"));
    ASSERT_TRUE(server().waitForRequests(1));
    ui().advance(0.5);
    EXPECT_TRUE(fetchRow("1096"));
    EXPECT_FALSE(ui().exists(Query::text("操作成功！")));
    EXPECT_TRUE(posted.all.empty());
}

// Pinning asks for no confirmation: the tap on the entry sends the request. The pin is stored on
// the row after the server took it, before the reload is posted.
TEST_F(QuestionCellsTest, PinStoresTheFlagAndReloadsAndUnpinStoresZero) {
    signIn(true);
    storeRow(0, question("1101", "text"));
    storeRow(1, with(question("1100", "text"), {{"contenKey1", "1"}}));
    showRows();
    Posted posted{notification::kReload};
    auto cell = cellAt<VKTextViewCell>(0);
    ui().tap(cell->managerButton());
    ui().tap(Query::text("置顶"));
    waitUntil([&] { return !posted.all.empty(); });
    // Pin and unpin share one address and differ by the action: "set" here, "cancel" for the unpin
    // below.
    EXPECT_EQ(server().requestsTo("/ashx/bbs_Card.ashx", "set").size(), 1u);
    EXPECT_EQ(fetchRow("1101")->contenKey1(), "1");
    EXPECT_EQ(posted.all[0].userInfo, (std::map<std::string, std::string>{{"key", "123"}}));
    EXPECT_TRUE(ui().exists(Query::text("操作成功！")));
    EXPECT_FALSE(cell->managerView());

    // Emptied so that the next wait is for the unpin's reload and does not end on the one already
    // there.
    posted.all.clear();
    auto pinned = cellAt<VKTextViewCell>(1);
    ui().tap(pinned->managerButton());
    ui().tap(Query::text("取消置顶"));
    waitUntil([&] { return !posted.all.empty(); });
    EXPECT_EQ(server().requestsTo("/ashx/bbs_Card.ashx", "cancel").size(), 1u);
    // Unpinning writes "0" over the "1"; the field is not emptied or removed.
    EXPECT_EQ(fetchRow("1100")->contenKey1(), "0");
}

// A row not known to be pinned (its `UpperFlag` missing, null or any other text than "1") is offered
// "置顶", and the tap sends the pin it says and stores the pin the server took.
TEST_F(QuestionCellsTest, ARowNotKnownToBePinnedIsOfferedThePinAndTheTapSendsIt) {
    signIn(true);
    // nullopt stands for a row without the field, which is not the same as the empty text further
    // on in the list.
    const std::optional<std::string> flags[] = {std::nullopt, "(null)", "<null>", "", "2"};
    int order = 0;
    for (const auto& flag : flags) {
        auto row = question(std::to_string(1300 + order), "text");
        if (flag)
            row["contenKey1"] = *flag;
        else
            row.erase("contenKey1");
        storeRow(order++, row);
    }
    showRows();
    for (size_t i = 0; i < std::size(flags); ++i) {
        const std::string id = std::to_string(1300 + i);
        SCOPED_TRACE(flags[i].value_or("absent"));
        // Requests and notifications start afresh in every round, so the counts below belong to
        // one row.
        server().clearRequests();
        Posted posted{notification::kReload};
        auto cell = cellAt<VKTextViewCell>(i);
        ASSERT_TRUE(cell);
        ui().tap(cell->managerButton());
        ASSERT_TRUE(cell->managerView());
        EXPECT_EQ(stripTitles(*cell->managerView())[0], "置顶");
        ui().tap(cell->managerView()->firstButton());
        waitUntil([&] { return !posted.all.empty(); });
        const auto pins = server().requestsTo("/ashx/bbs_Card.ashx", "set");
        ASSERT_EQ(pins.size(), 1u);
        EXPECT_EQ(pins[0].param("ID"), id);
        // The title alone would not prove the point: a row misread as pinned could say 置顶 and
        // still send the unpin.
        EXPECT_TRUE(server().requestsTo("/ashx/bbs_Card.ashx", "cancel").empty());
        EXPECT_EQ(fetchRow(id)->contenKey1(), "1");
        // Time for this round's success notice to go before the next row's menu is opened.
        ui().advance(3);
    }
}

TEST_F(QuestionCellsTest, APinOfTheQuestionOutFromAnotherRowKeepsTheEntryWaitingAndSendsNothing) {
    signIn(true);
    storeRow(0, question("1101", "text"));
    showRows();
    // A pin of the question sent from another row (one the list laid out before) is the question's.
    auto elsewhere = ActsUnderWay::shared().take(ItemAct::Kind::pin, "1101");
    // The act is held for as long as it is not released, and it is known by its kind and the
    // question's ID. The cell takes no part in it, so this stands for a tap made on any other row.
    ASSERT_TRUE(elsewhere);
    auto cell = cellAt<VKTextViewCell>(0);
    ui().tap(cell->managerButton());
    ASSERT_TRUE(cell->managerView());
    // The strip is opened after the act began, so its entry has to be made waiting from the start.
    EXPECT_TRUE(platform::isBusy(*cell->managerView()->firstButton()));
    // Calls the action directly, past the waiting button, to show that the action itself holds
    // back too and does not rely on the button being out of reach.
    cell->managerThisQuestion(1);
    ui().advance(1);
    EXPECT_TRUE(server().requestsTo("/ashx/bbs_Card.ashx", "set").empty());

    elsewhere->release();
    // The strip is still the one opened before the release; its entry comes back without the menu
    // being opened again.
    EXPECT_FALSE(platform::isBusy(*cell->managerView()->firstButton()));
    Posted posted{notification::kReload};
    ui().tap(Query::text("置顶"));
    waitUntil([&] { return !posted.all.empty(); });
    EXPECT_EQ(server().requestsTo("/ashx/bbs_Card.ashx", "set").size(), 1u);
    // By the time the reload is posted the row's own pin has ended as well, so the question can be
    // pinned or unpinned again.
    EXPECT_FALSE(ActsUnderWay::shared().isUnderWay(ItemAct::Kind::pin, "1101"));
}

TEST_F(QuestionCellsTest, APinAnsweredAfterTheCirclePageWentReachesTheRowsAPageWroteSince) {
    signIn(true);
    storeRow(0, question("1101", "text"));
    showRows();
    // The server still receives requests but keeps its answers back, which holds the pin open
    // while the page is taken away.
    server().holdReplies(true);
    ui().tap(cellAt<VKTextViewCell>(0)->managerButton());
    ui().tap(Query::text("置顶"));
    ASSERT_TRUE(server().waitForHeld(1));
    // The circle page goes, and a first page writes the question's row again.
    launch(platform::ViewControllerBase::create<platform::ViewControllerBase>(), {375, 667});
    // The test's own hold on the page has to go as well, or the page would live on and could take
    // the answer itself.
    host_.reset();
    ui().runUntilIdle();
    // The row is deleted and written anew with the same ID. An answer that kept the old object
    // would store the pin on a row no longer there, so the rows have to be looked up by ID when
    // the answer comes.
    context_->deleteObject(fetchRow("1101"));
    ASSERT_TRUE(context_->save());
    storeRow(0, question("1101", "text"));
    server().holdReplies(false);
    // No cell or strip is left to show the end of the pin, so the test waits until the manager has
    // no request out.
    waitUntil([&] { return manager().requestsInFlight() == 0; });
    ui().runUntilIdle();
    EXPECT_EQ(server().requestsTo("/ashx/bbs_Card.ashx", "set").size(), 1u);
    EXPECT_EQ(fetchRow("1101")->contenKey1(), "1") << "the pin the server took is stored";
    // The pin has been saved and not merely set on the object in memory.
    EXPECT_FALSE(context_->hasChanges());
}

TEST_F(QuestionCellsTest, SilenceMarksEveryRowOfThePersonAndMoveHandsOverTheQuestion) {
    signIn(true);
    storeRow(0, question("1", "text", "10005"));
    storeRow(1, question("2", "text", "10005"));
    showRows();
    // Two names are watched, so the checks pick theirs with named() and do not depend on the order
    // of arrival.
    Posted posted{notification::kReload, notification::kChangeCropCircle};
    auto cell = cellAt<VKTextViewCell>(0);
    ui().tap(cell->managerButton());
    ui().tap(Query::text("禁言"));
    ui().tap(Query::text("确认"));
    waitUntil([&] { return !posted.named(notification::kReload).empty(); });
    const auto silences = server().requestsTo("/ashx/bbs_Card.ashx", "setforbid");
    ASSERT_EQ(silences.size(), 1u);
    // The request names the asker and not the question, which is why the flag is then read from
    // row 2, the row that was not tapped.
    EXPECT_EQ(silences[0].param("UserID"), "10005");
    EXPECT_EQ(silences[0].param("ForbidFlag"), "1");
    EXPECT_EQ(fetchRow("2")->attribute1(), "1");
    EXPECT_TRUE(posted.named(notification::kReload)[0].userInfo.empty());

    // Confirming the silence closed the strip, so the menu is opened anew for the next entry.
    ui().tap(cell->managerButton());
    ui().tap(Query::text("移帖"));
    // Moving sends nothing from here: the question's ID is left with the manager and a
    // notification asks for the choice of circle. The strip stays open meanwhile, as the last line
    // checks.
    EXPECT_EQ(manager().needChangeQuestionID(), "1");
    ASSERT_EQ(posted.named(notification::kChangeCropCircle).size(), 1u);
    EXPECT_EQ(posted.named(notification::kChangeCropCircle)[0].userInfo,
              (std::map<std::string, std::string>{{"questionID", "1"}}));
    EXPECT_TRUE(cell->managerView());
}

// A silence is the asker's, not the row's: out from one row, the strip of another question by the same
// asker keeps its 禁言 waiting and sends nothing; answered after the circle page went, it still marks
// every stored row of the asker.
TEST_F(QuestionCellsTest, ASilenceOutFromOneRowKeepsTheAskersOtherRowsWaitingAndIsStoredAfterThePageWent) {
    signIn(true);
    storeRow(0, question("1", "text", "10005"));
    storeRow(1, question("2", "text", "10005"));
    showRows();
    // Returns how many answers are held already, such as those to the rows' own requests, so the
    // wait below is for one more than that.
    const size_t held = holdFromHere();
    ui().tap(cellAt<VKTextViewCell>(0)->managerButton());
    ui().tap(Query::text("禁言"));
    ui().tap(Query::text("确认"));
    ASSERT_TRUE(server().waitForHeld(held + 1));

    auto other = cellAt<VKTextViewCell>(1);
    ui().tap(other->managerButton());
    ASSERT_TRUE(other->managerView());
    // With full rights 禁言 is the fifth entry. This cell was never tapped for it; it waits because
    // its question has the same asker.
    EXPECT_TRUE(platform::isBusy(*other->managerView()->fifthButton()));
    ui().tap(Query::text("禁言").within(other->managerView()));
    ui().runUntilIdle();
    // The tap on the waiting entry must not even bring up the question, let alone send a request.
    EXPECT_FALSE(ui().exists(Query::text("确认")));
    EXPECT_EQ(server().requestsTo("/ashx/bbs_Card.ashx", "setforbid").size(), 1u)
        << "sent again from the other row";

    // The circle page goes before the answer.
    launch(platform::ViewControllerBase::create<platform::ViewControllerBase>(), {375, 667});
    host_.reset();
    // This cell is held by the test too; without letting it go, part of the page would outlast the
    // page.
    other.reset();
    ui().runUntilIdle();
    server().holdReplies(false);
    waitUntil([&] { return manager().requestsInFlight() == 0; });
    ui().runUntilIdle();
    EXPECT_EQ(server().requestsTo("/ashx/bbs_Card.ashx", "setforbid").size(), 1u);
    EXPECT_EQ(fetchRow("1")->attribute1(), "1");
    EXPECT_EQ(fetchRow("2")->attribute1(), "1");
    // A silence is kept under the asker's ID, 10005, where a pin is kept under the question's.
    EXPECT_FALSE(ActsUnderWay::shared().isUnderWay(ItemAct::Kind::mute, "10005"));
}

// A moderator's act is out until its answer and its stored change have ended: tapping the menu again
// meanwhile (the strip's entry while it is open, or the menu button and the entry once more after a
// confirmation closed it) sends nothing, and the menu works again once the answer is in.
TEST_F(QuestionCellsTest, AModeratorsActTappedAgainWhileItIsOutSendsNothing) {
    signIn(true);
    // `confirmed` tells whether the entry asks before it sends. Pinning does not, and its strip is
    // still open for the second tap; the other three close theirs with the confirmation, and the
    // second try has to start from the menu button.
    const struct {
        const char* entry;
        bool confirmed;
        const char* action;
    } cases[] = {{"置顶", false, "set"},
                 {"删帖", true, "delete"},
                 {"移除", true, "remove"},
                 {"禁言", true, "setforbid"}};
    // Each row has an asker of its own, 20001 to 20004, so the silence in the last round does not
    // touch the other rows.
    for (size_t i = 0; i < std::size(cases); ++i)
        storeRow(static_cast<int>(i), question(std::to_string(1200 + i), "text", std::to_string(20001 + i)));
    showRows();
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.entry);
        auto cell = cellAt<VKTextViewCell>(i);
        ASSERT_TRUE(cell);
        server().clearRequests();
        // Goes as far as the screen lets it: opens the strip if it is closed, gives up if the
        // entry is not there, and confirms only if a question came up. The same steps therefore
        // serve for the first try and for the second, where any of them may be barred.
        const auto act = [&] {
            if (!cell->managerView()) ui().tap(cell->managerButton());
            if (!ui().exists(Query::text(c.entry))) return;
            ui().tap(Query::text(c.entry));
            if (c.confirmed && ui().exists(Query::text("确认"))) ui().tap(Query::text("确认"));
        };
        // The base count is taken anew in each round, since answers to other requests may be held
        // as well.
        const size_t held = holdFromHere();
        act();
        ASSERT_TRUE(server().waitForHeld(held + 1));
        act();
        ui().runUntilIdle();
        EXPECT_EQ(server().requestsTo("/ashx/bbs_Card.ashx", c.action).size(), 1u)
            << "a second tap while the first is out";
        server().holdReplies(false);
        // The menu button waits for as long as the act is out, whichever of the four it is, so its
        // release is a sign of the end that suits them all.
        waitUntil([&] { return !platform::isBusy(*cell->managerButton()); });
        EXPECT_EQ(server().requestsTo("/ashx/bbs_Card.ashx", c.action).size(), 1u);
        ui().advance(3);
        // A strip left open would hold entries with the same titles as the next row's, and a
        // search by text could then tap the wrong one.
        if (cell->managerView()) ui().tap(cell->managerButton());
    }
}
