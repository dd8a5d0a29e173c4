// A picture of the question list's rows as the sample server fills them: a text row, one-, two- and
// three-picture rows and the recommended expert. Set YZT_SHOT_DIR to keep the PNG.

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/foundation/date_format.h"
#include "platform/render/render.h"
#include "platform/ui/window.h"
#include "questions/vk_expert_view_cell.h"
#include "questions/vk_image_view_cell.h"
#include "questions/vk_three_image_view_view_cell.h"
#include "questions/vk_two_image_view_view_cell.h"
#include "tests/questions/question_cells_fixture.h"

// Fills the question table with five stored rows, lets the real cells load their pictures and
// renders the window to a PNG. Control runs in a fixed order: rows are stored and the clock is set
// before the list is shown, the frames are enlarged before the reload, and two waits finish before
// the render. Only the count label, the loading of the pictures and the writing of the file are
// checked; the look of the rows is left to whoever opens the image.
TEST_F(QuestionCellsTest, ListRowsRenderWithTheirPicturesLoaded) {
    const auto head = [&](const std::string& name) { return url("static/upload/head/" + name); };
    storeRow(0, {{"type1", "expert"},
                 {"personID1", "20001"},
                 {"name1", "张卫东"},
                 {"icon1", head("expert-zhang.jpg")},
                 {"identities1", "2"},
                 {"text1", "植保站"},
                 {"replayCount1", "96"},
                 {"bestReplay1", "1286"},
                 {"confirm1", "3520"}});
    storeRow(1, {{"type1", "text"},
                 {"questionID", "1097"},
                 {"personID1", "30001"},
                 {"name1", "赵氏农资"},
                 {"icon1", head("merchant-zhao.jpg")},
                 {"timeText1", "2016-05-12T06:40:00"},
                 {"text1", "辣椒苗期用什么杀菌剂灌根比较好？最近连续阴雨，怕得猝倒病。"},
                 {"adress1", "河北 邯郸市"},
                 {"replayCount1", "4"},
                 {"identities1", "1"},
                 {"identitiesName", "农资店"},
                 {"isConcemed", "0"}});
    // Each picture address in photoStr1 is followed by "*", the last one too, so this row with one
    // picture still ends in the separator.
    storeRow(2, {{"type1", "image"},
                 {"questionID", "1100"},
                 {"personID1", "10005"},
                 {"name1", "刘大壮"},
                 {"icon1", head("grower-li.jpg")},
                 {"timeText1", "2016-05-12T08:55:03"},
                 {"text1", "小麦刚抽穗，穗子上爬满绿色小虫子，是蚜虫吗？现在打药会不会影响扬花？"},
                 {"adress1", "河南 周口市"},
                 {"replayCount1", "2"},
                 {"identities1", "0"},
                 {"identitiesName", "种植户"},
                 {"isConcemed", "1"},
                 {"photoStr1", photo("wheat-aphids.png") + "*"}});
    storeRow(
        3, {{"type1", "image2"},
            {"questionID", "1101"},
            {"personID1", "10001"},
            {"name1", "李建国"},
            {"icon1", head("grower-li.jpg")},
            {"timeText1", "2016-05-12T09:42:18"},
            {"text1", "大棚黄瓜叶片正面出现黄色多角形病斑，背面有灰黑色霉层，这是霜霉病吗？"},
            {"adress1", "山东 寿光市"},
            {"replayCount1", "3"},
            {"identities1", "0"},
            {"identitiesName", "种植户"},
            {"confirm1", "黄瓜霜霉病"},
            {"otherKey3", "101"},
            {"photoStr1", photo("cucumber-leaf-mildew.png") + "*" + photo("cucumber-leaf-back.png") + "*"}});
    // Four pictures go into a row whose cell has three image views, which is why the label checked
    // below must read "4图": it counts the pictures stored, not those shown.
    storeRow(4, {{"type1", "image3"},
                 {"questionID", "1095"},
                 {"personID1", "20002"},
                 {"name1", "王淑芬"},
                 {"icon1", head("expert-wang.jpg")},
                 {"timeText1", "2016-05-11T17:20:00"},
                 {"text1", "番茄叶片卷曲，果实有斑点，玉米叶子也卷了，一起看看是什么问题。"},
                 {"adress1", "山东 潍坊市"},
                 {"replayCount1", "5"},
                 {"identities1", "2"},
                 {"identitiesName", "专家"},
                 {"photoStr1", photo("tomato-fruit-spots.png") + "*" + photo("corn-leaf-curl.png") + "*" +
                                   photo("cucumber-leaf-back.png") + "*" + photo("wheat-aphids.png") + "*"}});
    // A fixed time keeps the picture the same whatever day the test runs. It lies 17 minutes 42
    // seconds after the newest row, 09:42:18, so no row is dated in the future.
    clock_->set(*platform::parseDate("2016-05-12 10:00:00", "yyyy-MM-dd HH:mm:ss"));
    showRows(375);
    // Table, window and view all get the same height of 1100 points, so that the rows fit on one
    // picture without scrolling. The reload comes after, so the cells are laid out for the new
    // size.
    host_->table->setFrame(platform::Rect(0, 0, 375, 1100));
    ui().window()->setFrame(platform::Rect(0, 0, 375, 1100));
    host_->view()->setFrame(platform::Rect(0, 0, 375, 1100));
    host_->table->reloadData();
    ui().runUntilIdle();

    auto one = cellAt<VKImageViewCell>(2);
    auto two = cellAt<VKTwoImageViewViewCell>(3);
    auto three = cellAt<VKThreeImageViewViewCell>(4);
    // Stops the test here if a row has another cell class, since the pointers are dereferenced
    // next.
    ASSERT_TRUE(one && two && three);
    const std::vector<std::shared_ptr<platform::ImageView>> pictures = {
        one->imagesView(),       two->firstImageView(),     two->secoundImageView(),
        three->firstImageView(), three->secoundImageView(), three->thirdImageView()};
    // Six views must be ready: one, two and three from the three cells. The name is checked as
    // well as the image, so a view still showing loading.png does not count as loaded.
    waitUntil([&] {
        for (const auto& p : pictures)
            if (p->imageName() == "loading.png" || !p->image()) return false;
        return true;
    });
    EXPECT_EQ(three->imageCountLabel()->text(), "4图");
    host_->table->setContentOffset({0, 0});
    ui().runUntilIdle();
    // The expert cell is looked up afresh on every try and not kept, so a reload between tries
    // cannot leave the test watching an old cell.
    waitUntil([&] {
        for (const auto& cell : host_->table->visibleCells())
            if (auto expert = std::dynamic_pointer_cast<VKExpertViewCell>(cell))
                return bool(expert->icon()->image());
        return false;
    });

    auto shot = platform::renderView(*ui().window());
    ASSERT_TRUE(shot);
    const auto written = platform::writePNG(*shot, home() / "question-list.png");
    EXPECT_TRUE(written) << (written ? "" : written.error().description);
    // Without the variable the PNG stays only in the test's home directory. An empty value still
    // counts as set and gives a path relative to the working directory.
    if (const char* dir = std::getenv("YZT_SHOT_DIR")) {
        const auto kept = platform::writePNG(*shot, std::filesystem::path(dir) / "question-list.png");
        EXPECT_TRUE(kept) << (kept ? "" : kept.error().description);
    }
}
