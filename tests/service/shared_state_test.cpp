/*
 * Checks what the shared posting state, the wallet manager and the edit manager hold when they are
 * first asked for. The fixture drops the shared instances around each test, so the starting values
 * do not depend on the order of the tests. A value set through one holder must be seen by the next
 * one to ask, until a reset makes the state start empty again.
 */
#include <gtest/gtest.h>

#include "service/some_essential_words.h"
#include "service/vk_edit_article_manager.h"
#include "service/vk_wallet_manager.h"
#include "tests/service/service_fixture.h"

using SharedStateTest = ServiceTest;

TEST_F(SharedStateTest, FreshPostingState) {
    auto words = SomeEssentialWords::shareWords();
    EXPECT_EQ(words, SomeEssentialWords::shareWords());
    EXPECT_TRUE(words->doSearchAllPhotos());
    EXPECT_FALSE(words->textForSearch());
    EXPECT_EQ(words->numberOfSelectImages(), 0);
    EXPECT_TRUE(words->imagesArr().empty());
    EXPECT_TRUE(words->articleUpLoadImageArr().empty());
    EXPECT_TRUE(words->questionImageUploadArr().empty());
    EXPECT_TRUE(words->questionImageArr().empty());
    // These three start unset, which is not the same as the empty lists above.
    EXPECT_FALSE(words->articleCoverImageArr());
    EXPECT_FALSE(words->articleTextImageArr());
    EXPECT_FALSE(words->upLoadImagesArr());
    // One joined check: a single flag left on fails it, though the failure does not say which.
    EXPECT_FALSE(words->isPostQuestion() || words->isSendArticleInfo() || words->isChooseImage() ||
                 words->isChooseQuestionImage() || words->isSelfDeleteSomeThing() ||
                 words->isPostArticleNow() || words->isPostQusetionNow());
}

TEST_F(SharedStateTest, FieldsKeepTheirValueBetweenHolders) {
    auto words = SomeEssentialWords::shareWords();
    words->imagesArr().push_back(platform::Image::filled(4, 4, {70, 188, 98, 255}));
    words->articleUpLoadImageArr().push_back(std::string("upload/2016/cover1.jpg"));
    words->setQuestinText("黄瓜叶片出现黄色角斑，背面有灰黑色霉层");
    words->setIsPostQuestion(true);

    auto later = SomeEssentialWords::shareWords();
    EXPECT_EQ(later->imagesArr().size(), 1u);
    // The entry is a variant, and std::get throws if it no longer holds the string that was put
    // in.
    EXPECT_EQ(std::get<std::string>(later->articleUpLoadImageArr()[0]), "upload/2016/cover1.jpg");
    EXPECT_TRUE(later->isPostQuestion());

    // Each launch starts afresh.
    SomeEssentialWords::resetSharedForTesting();
    // The state is asked for anew, since words and later were obtained before the reset.
    EXPECT_TRUE(SomeEssentialWords::shareWords()->imagesArr().empty());
    EXPECT_FALSE(SomeEssentialWords::shareWords()->questinText());
}

TEST_F(SharedStateTest, WalletAndEditManagersStartEmpty) {
    auto wallet = VKWalletManager::shareWalletManager();
    EXPECT_EQ(wallet, VKWalletManager::shareWalletManager());
    EXPECT_FALSE(wallet->toUserID() || wallet->moneyCount() || wallet->walletMoney() || wallet->toUserIcon());
    EXPECT_FALSE(wallet->isBindWX() || wallet->isSetPWD() || wallet->ReChargeOrCash());

    auto edit = VKEditArticleManager::shareEditArticleManager();
    EXPECT_FALSE(edit->isReEditArticle());
    EXPECT_TRUE(edit->coverImageArr().empty());
    EXPECT_FALSE(edit->articleInfoDic());
}
