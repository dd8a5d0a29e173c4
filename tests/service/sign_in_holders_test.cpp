// The service's shared objects that outlive a sign-in let go of what they keep for it when saveUid
// announces a change of sign-in: the re-edit of an article, the answers with the viewer's votes, the
// circles list and the article info of the service object.

#include <gtest/gtest.h>

#include "service/answer_model.h"
#include "service/request_manager.h"
#include "service/store_entities.h"
#include "service/vk_edit_article_manager.h"
#include "tests/service/service_fixture.h"

namespace {

class SignInHoldersTest : public ServiceTest {
  protected:
    RequestManager& manager() { return *RequestManager::shareWithMessagesManager(); }
    void keepSignIn(const char* key) {
        manager().setUid(key ? std::optional<std::string>(key) : std::nullopt);
        manager().saveUid();
    }
    // A's re-edit under way, the answers it loaded, its circles and an article's info with its marks.
    void holdForA() {
        auto edit = VKEditArticleManager::shareEditArticleManager();
        edit->setIsReEditArticle(true);
        edit->setArticleID(std::string("302"));
        edit->setArticleTitle(std::string("甲的文章"));
        edit->setArticleInfoHTML(std::string("<p>甲</p>"));
        edit->setArticleInfoDic(platform::Json{{"ID", 302}, {"iscollect", "1"}});
        edit->setCoverImageArr({platform::Json{{"PhotoPath", "a.png"}}});
        edit->setTextImageArr({platform::Json{{"PhotoPath", "b.png"}}});
        manager().answersArr().push_back(std::make_shared<AnswerModel>());
        manager().cropListArr().push_back(nullptr);
        manager().setArticleInfoDic(platform::Json{{"ID", 302}, {"iszancai", "1"}});
    }
};

}  // namespace

TEST_F(SignInHoldersTest, EachWayTheSignInChangesLetsGoOfWhatWasHeldForIt) {
    for (const char* next : {static_cast<const char*>(nullptr), "key-b"}) {
        SCOPED_TRACE(next ? "another sign-in" : "signed out");
        keepSignIn("key-a");
        holdForA();
        keepSignIn(next);
        auto edit = VKEditArticleManager::shareEditArticleManager();
        EXPECT_FALSE(edit->isReEditArticle());
        EXPECT_FALSE(edit->articleID());
        EXPECT_FALSE(edit->articleTitle());
        EXPECT_FALSE(edit->articleInfoHTML());
        EXPECT_FALSE(edit->articleInfoDic());
        EXPECT_TRUE(edit->coverImageArr().empty());
        EXPECT_TRUE(edit->textImageArr().empty());
        EXPECT_TRUE(manager().answersArr().empty());
        EXPECT_TRUE(manager().cropListArr().empty());
        EXPECT_FALSE(manager().articleInfoDic());
    }
}

TEST_F(SignInHoldersTest, TheSameSignInSavedAgainKeepsWhatWasHeldForIt) {
    keepSignIn("key-a");
    holdForA();
    manager().saveUid();
    EXPECT_TRUE(VKEditArticleManager::shareEditArticleManager()->isReEditArticle());
    EXPECT_EQ(manager().answersArr().size(), 1u);
    EXPECT_TRUE(manager().articleInfoDic());
}
