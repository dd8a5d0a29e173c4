// Deletes and in-place updates of the cached rows: each changes exactly the rows it names, and
// reports whether its change reached the store file.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "platform/foundation/app_folders.h"
#include "platform/image/image.h"
#include "service/post_drafts.h"
#include "service/user.h"
#include "tests/service/operations_fixture.h"

using platform::Predicate;

namespace {

using Op = std::function<void(RequestManager&, RequestManager::BlockHandleIsSuccess)>;

// The delete tests store one known set of tagged rows with seed(), run an operation, and compare
// the tags left in the file with the full set less the expected ones. The tests of in-place
// changes insert their own rows and share just runNow() and the fixture.
class StoreMaintenanceTest : public OperationsTest {
  protected:
    // One row of each kind, tagged in a text attribute of its entity.
    void seed() {
        // L1 and L5 share circle "3". L5 has no question id and the mark "-1" of a post being
        // sent, so deleting the circle has to find both by cropID alone.
        insertRow<ListModel>({{"name1", "L1"}, {"questionID", "1"}, {"cropID", "3"}, {"type1", "text"}});
        insertRow<ListModel>({{"name1", "L2"}, {"questionID", "2"}, {"cropID", "5"}, {"type1", "image"}});
        insertRow<ListModel>({{"name1", "L3"}, {"type1", "expert"}});
        // An advertisement in the question list with an id of its own. It goes when the whole list
        // is deleted and stays when one circle or one question is.
        insertRow<ListModel>({{"name1", "L4"}, {"questionID", "88"}, {"type1", "VKAD"}});
        insertRow<ListModel>({{"name1", "L5"}, {"otherKey1", "-1"}, {"cropID", "3"}, {"type1", "text"}});
        // A1 and A2 are two rows of one article under different kinds, so deleting article "10"
        // must take both.
        insertRow<ArticleModel>({{"name", "A1"}, {"articleID", "10"}, {"type", "arttext"}});
        insertRow<ArticleModel>({{"name", "A2"}, {"articleID", "10"}, {"type", "artimage"}});
        // A3 and A5 have frompersonID "1", the mark of an article being sent. One has a real id
        // and the other "0", so the mark has to select them and not the id.
        insertRow<ArticleModel>({{"name", "A3"}, {"articleID", "11"}, {"frompersonID", "1"}});
        insertRow<ArticleModel>({{"name", "A4"}, {"type", "artexpert"}});
        insertRow<ArticleModel>({{"name", "A5"}, {"articleID", "0"}, {"frompersonID", "1"}});
        insertRow<CropModel>({{"name", "C1"}});
        insertRow<CropModel>({{"name", "C2"}});
        insertRow<MainInterfaceListModel>({{"name", "M1"}});
        insertRow<NoteMessageModel>({{"name", "N1"}, {"messageType", "chat"}});
        insertRow<NoteMessageModel>({{"name", "N2"}, {"messageType", "zan"}});
        insertRow<NoteMessageModel>({{"name", "N3"}, {"messageType", "concern"}});
        // Unlike the note messages above, these two kinds are not deleted independently: asking
        // for "note" takes the invitation as well, while "invite" takes just its own.
        insertRow<NotifyMessageModel>({{"name", "F1"}, {"messageType", "note"}});
        insertRow<NotifyMessageModel>({{"name", "F2"}, {"messageType", "invite"}});
        insertRow<BringMoneyArticleModel>({{"articleTitle", "B1"}, {"articleCropName", "3"}});
        insertRow<BringMoneyArticleModel>({{"articleTitle", "B2"}, {"articleCropName", "5"}});
    }
    // The tags of the rows in the store file.
    std::vector<std::string> storedTags() {
        std::vector<std::string> tags;
        // Rows are read below as plain managed objects, so each entity needs the name of the
        // attribute that holds its tag.
        const std::pair<const char*, const char*> tagOf[] = {
            {ListModel::kEntityName, "name1"},
            {ArticleModel::kEntityName, "name"},
            {CropModel::kEntityName, "name"},
            {MainInterfaceListModel::kEntityName, "name"},
            {NoteMessageModel::kEntityName, "name"},
            {NotifyMessageModel::kEntityName, "name"},
            {BringMoneyArticleModel::kEntityName, "articleTitle"},
        };
        // The tag is taken without a check for a missing value, so a row stored without one must
        // not be present when this runs.
        for (const auto& [entity, key] : tagOf)
            for (const auto& row : storedRows<platform::ManagedObject>(entity))
                tags.push_back(*row->valueForKey(key));
        // The rows come back entity by entity. Sorting brings the tags into the order of the list
        // in allTagsBut(), which the tests compare with directly.
        std::sort(tags.begin(), tags.end());
        return tags;
    }
    static std::vector<std::string> allTagsBut(std::vector<std::string> removed) {
        // Has to name exactly the rows that seed() stores, in sorted order. A row added there and
        // not here fails each delete case.
        std::vector<std::string> all = {"A1", "A2", "A3", "A4", "A5", "B1", "B2", "C1", "C2", "F1",
                                        "F2", "L1", "L2", "L3", "L4", "L5", "M1", "N1", "N2", "N3"};
        // Erasing keeps the order of the rest, so the result needs no sorting. An unknown tag in
        // `removed` is passed over silently.
        std::erase_if(all, [&](const std::string& t) {
            return std::find(removed.begin(), removed.end(), t) != removed.end();
        });
        return all;
    }
    // Does not run the loop. An empty result therefore means that the operation had not answered
    // when it returned, and two entries mean that it answered twice.
    std::vector<bool> runNow(const Op& op) {
        FlagCalls calls;
        op(manager(), calls.block());
        return calls.flags;  // what arrived before the call returned
    }
};

}  // namespace

TEST_F(StoreMaintenanceTest, EachDeleteRemovesExactlyTheRowsItNames) {
    struct Case {
        const char* name;
        Op op;
        std::vector<std::string> removed;
    };
    // A delete that finds nothing ("no such question") still reports success. An empty kind and a
    // missing kind are not narrow requests: they take all the rows of their entity.
    const Case cases[] = {
        {"every question row",
         [](RequestManager& m, auto b) { m.deleMessagesModelBlockHandleIsSuccess(b); },
         {"L1", "L2", "L3", "L4", "L5"}},
        {"one circle",
         [](RequestManager& m, auto b) { m.deleMessagesModelWithCropID_BlockHandleIsSuccess("3", b); },
         {"L1", "L5"}},
        {"one question",
         [](RequestManager& m, auto b) { m.deleMessagesModelWithQuestionID_BlockHandleIsSuccess("2", b); },
         {"L2"}},
        {"no such question",
         [](RequestManager& m, auto b) { m.deleMessagesModelWithQuestionID_BlockHandleIsSuccess("999", b); },
         {}},
        {"one article",
         [](RequestManager& m, auto b) { m.deleArticleModelsWithArticleId_BlockHandleIsSuccess("10", b); },
         {"A1", "A2"}},
        {"every article",
         [](RequestManager& m, auto b) {
             // With no id the delete covers the whole entity, including A4, which has no article
             // id at all.
             m.deleArticleModelsWithArticleId_BlockHandleIsSuccess(std::nullopt, b);
         },
         {"A1", "A2", "A3", "A4", "A5"}},
        {"articles being sent",
         [](RequestManager& m, auto b) {
             // The words are not looked up in a row's text, as no seeded row contains them. They
             // ask for the rows marked as being sent, A3 and A5.
             m.deleArticleModelsWithUploadWords_BlockHandleIsSuccess("上传中", b);
         },
         {"A3", "A5"}},
        {"circles", [](RequestManager& m, auto b) { m.deleCropModelBlockHandleIsSuccess(b); }, {"C1", "C2"}},
        {"question expert",
         [](RequestManager& m, auto b) { m.deleExpertModelBlockHandleIsSuccess(b); },
         {"L3"}},
        {"article expert",
         [](RequestManager& m, auto b) { m.deleArticleExpertModelBlockHandleIsSuccess(b); },
         {"A4"}},
        {"likes",
         [](RequestManager& m, auto b) { m.deleNoteModelWithModelType_BlockHandleIsSuccess("zan", b); },
         {"N2"}},
        {"every note message",
         [](RequestManager& m, auto b) {
             // A missing kind takes all three kinds, where "zan" above takes N2 alone.
             m.deleNoteModelWithModelType_BlockHandleIsSuccess(std::nullopt, b);
         },
         {"N1", "N2", "N3"}},
        {"invitations",
         [](RequestManager& m, auto b) { m.deleNotiModelWithModelType_BlockHandleIsSuccess("invite", b); },
         {"F2"}},
        {"notices take invitations too",
         [](RequestManager& m, auto b) { m.deleNotiModelWithModelType_BlockHandleIsSuccess("note", b); },
         {"F1", "F2"}},
        {"empty kind",
         [](RequestManager& m, auto b) { m.deleNotiModelWithModelType_BlockHandleIsSuccess("", b); },
         {"F1", "F2"}},
        {"earning articles of a crop",
         [](RequestManager& m, auto b) { m.deleBringMoneyModelWithCropID_BlockHandelSuccess("3", b); },
         {"B1"}},
        {"every earning article",
         [](RequestManager& m, auto b) {
             // Without a crop both rows go. With "3" just B1 goes, matched by articleCropName.
             m.deleBringMoneyModelWithCropID_BlockHandelSuccess(std::nullopt, b);
         },
         {"B1", "B2"}},
    };
    for (const auto& c : cases) {
        // Clears the seven entities that seed() fills, so that each case starts from the same
        // rows. An entity added to seed() has to be added here too, or its rows pile up from case
        // to case.
        for (const char* entity : {ListModel::kEntityName, ArticleModel::kEntityName, CropModel::kEntityName,
                                   MainInterfaceListModel::kEntityName, NoteMessageModel::kEntityName,
                                   NotifyMessageModel::kEntityName, BringMoneyArticleModel::kEntityName})
            if (auto rows = context().executeFetchRequest(platform::FetchRequest(entity)))
                for (const auto& row : *rows) context().deleteObject(row);
        // The tags are read from the file, so the removal has to be saved. It also keeps these
        // deletes out of the save that the case is about to test.
        ASSERT_TRUE(context().save());
        seed();
        EXPECT_EQ(runNow(c.op), std::vector<bool>{true}) << c.name;
        EXPECT_EQ(storedTags(), allTagsBut(c.removed)) << c.name;
    }
}

// The one delete here that finishes later. It may not answer or touch the file during the call,
// which is why runNow() cannot be used for it.
TEST_F(StoreMaintenanceTest, HomeGridDeleteCompletesAfterTheCallReturns) {
    seed();
    FlagCalls calls;
    manager().deleMainInterfaceCoreDataBlockHandleIsSuccess(calls.block());
    EXPECT_FALSE(calls.called());
    EXPECT_EQ(storedTags(), allTagsBut({}));
    // The delete is done by work queued on the loop, so this is the step at which both the answer
    // and the change in the file appear.
    loop().runUntilIdle();
    EXPECT_EQ(calls.flags, std::vector<bool>{true});
    EXPECT_EQ(storedTags(), allTagsBut({"M1"}));
}

// Each operation has to pass on the result of its save, because its caller has no other sign that
// the change did not reach the file.
TEST_F(StoreMaintenanceTest, AFailedSaveReportsNo) {
    seed();
    // The answer count is changed on the question on screen, so one has to be set. Without it that
    // operation has nothing to change and reports success.
    manager().setModel(insertRow<ListModel>({{"questionID", "1"}, {"replayCount1", "3"}}));
    const std::pair<const char*, Op> ops[] = {
        {"delete", [](RequestManager& m, auto b) { m.deleCropModelBlockHandleIsSuccess(b); }},
        {"collect",
         [](RequestManager& m, auto b) {
             m.changeArticleCoreDataWithArticleID_Withcollecion_BlockHandleIsSuccess("10", true, b);
         }},
        {"mute",
         [](RequestManager& m, auto b) {
             m.changeMessageCoreDataWithPersonID_WithJinyan_BlockHandleIsSuccess("501", "1", b);
         }},
        {"answer count",
         [](RequestManager& m, auto b) {
             m.changeCoreDataWithQuestionID_AddOrDel_BlockHandleIsSuccess("1", true, b);
         }},
        {"pin", [](RequestManager& m,
                   auto b) { m.changeMessageCoreDataWithQuestionID_Top_BlockHandleIsSuccess("1", "1", b); }},
    };
    // seed() stores no row with a person id. This one gives the mute a row to change, and so
    // something to save.
    insertRow<ListModel>({{"name1", "L6"}, {"personID1", "501"}});
    for (const auto& [name, op] : ops) {
        // Armed afresh for each operation, as it covers just the next save. The plain save after
        // the check is then expected to succeed.
        context().failNextSaveForTesting();
        EXPECT_EQ(runNow(op), std::vector<bool>{false}) << name;
        ASSERT_TRUE(context().save());  // what was left pending goes in now
    }
    FlagCalls deferred;
    manager().deleMainInterfaceCoreDataBlockHandleIsSuccess(deferred.block());
    // Armed after the call and before the loop runs, because the home grid's delete is saved from
    // the loop. This shows that the later save reports its failure too.
    context().failNextSaveForTesting();
    loop().runUntilIdle();
    EXPECT_EQ(deferred.flags, std::vector<bool>{false});
}

// Follow and mute go by person, so they have to reach all the rows of that person. The question
// feed and the article feed have separate operations, and each may change just its own feed.
TEST_F(StoreMaintenanceTest, FollowAndMuteChangeEveryRowOfThatPerson) {
    insertRow<ListModel>({{"name1", "a"}, {"personID1", "501"}, {"isConcemed", "0"}});
    insertRow<ListModel>({{"name1", "b"}, {"personID1", "501"}, {"isConcemed", "0"}});
    insertRow<ListModel>({{"name1", "c"}, {"personID1", "502"}, {"isConcemed", "0"}});
    // By the same person as rows a and b. The follow below is for the question feed, so this
    // article row must still be at "0" at the end.
    insertRow<ArticleModel>({{"name", "x"}, {"personID", "501"}, {"isConcemed", "0"}});
    insertRow<ArticleModel>({{"name", "y"}, {"personID", "503"}, {"isConcemed", "1"}});

    EXPECT_EQ(runNow([](RequestManager& m, auto b) {
                  m.changCoreDataWithPersonID_WithDoConcern_BlockHandleIsSuccess("501", true, b);
              }),
              std::vector<bool>{true});
    // The opposite direction, in the other feed: row y starts at "1" and must end at "0".
    EXPECT_EQ(runNow([](RequestManager& m, auto b) {
                  m.changeArticleCoreDataWithPersonID_WithDoConcern_BlockHandleIsSuccess("503", false, b);
              }),
              std::vector<bool>{true});
    // The mute is kept in attribute1, which no row has yet. It must be set for person 501 and stay
    // unset, not "0", for the other.
    EXPECT_EQ(runNow([](RequestManager& m, auto b) {
                  m.changeMessageCoreDataWithPersonID_WithJinyan_BlockHandleIsSuccess("501", "1", b);
              }),
              std::vector<bool>{true});

    for (const auto& row : storedRows<ListModel>(ListModel::kEntityName)) {
        bool of501 = row->personID1() == "501";
        EXPECT_EQ(row->isConcemed(), of501 ? "1" : "0") << *row->name1();
        EXPECT_EQ(row->attribute1(), of501 ? std::optional<std::string>("1") : std::nullopt) << *row->name1();
    }
    // One check covers two reasons: x was not touched by the question feed's follow, and y was
    // unfollowed.
    for (const auto& row : storedRows<ArticleModel>(ArticleModel::kEntityName))
        EXPECT_EQ(row->isConcemed(), "0") << *row->name();
}

// These operations take a question id but change the row given to setModel(). The id passed is
// that of another stored question, so that a lookup by id would show up as a wrong count.
TEST_F(StoreMaintenanceTest, AnswerCountFollowsTheQuestionOnScreen) {
    struct Case {
        const char* stored;
        bool add;
        const char* expected;
    };
    // Text that is no number counts as 0, so "abc" plus one gives "1". There is no floor: "0" less
    // one gives "-1", and "-1" gives "-2".
    const Case cases[] = {{"12", true, "13"}, {"0", false, "-1"}, {"abc", true, "1"}, {"-1", false, "-2"}};
    // The question that the id argument names. Its "5" must survive all the calls below.
    auto other = insertRow<ListModel>({{"questionID", "2"}, {"replayCount1", "5"}});
    // Has no question id. A search that compared missing ids with each other would find this row,
    // so its "40" is checked at the end.
    auto expert = insertRow<ListModel>({{"type1", "expert"}, {"replayCount1", "40"}});
    for (const auto& c : cases) {
        auto shown = insertRow<ListModel>({{"questionID", "1"}, {"replayCount1", c.stored}});
        manager().setModel(shown);
        // The id argument is not what decides the row.
        EXPECT_EQ(runNow([&](RequestManager& m, auto b) {
                      m.changeCoreDataWithQuestionID_AddOrDel_BlockHandleIsSuccess("2", c.add, b);
                  }),
                  std::vector<bool>{true});
        auto rows = storedRows<ListModel>(ListModel::kEntityName, Predicate::where("questionID", "1"));
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0]->replayCount1(), c.expected) << c.stored;
        // The next case stores its own question "1", and the check for exactly one such row would
        // fail if this one stayed.
        context().deleteObject(shown);
        ASSERT_TRUE(context().save());
    }
    auto shown = insertRow<ListModel>({{"questionID", "1"}, {"replayCount1", "3"}});
    manager().setModel(shown);
    // Sets the count to the given text where the calls above add to it or take from it: 3 becomes
    // 21. The id is missing here, and the question on screen still decides the row.
    runNow([](RequestManager& m, auto b) {
        m.changeCoreDataWithQuestionID_WithReplayCount_BlockHandleIsSuccess(std::nullopt, "21", b);
    });
    EXPECT_EQ(
        storedRows<ListModel>(ListModel::kEntityName, Predicate::where("questionID", "1"))[0]->replayCount1(),
        "21");

    // Without a question on screen nothing changes, not even a row without an id.
    manager().setModel(nullptr);
    // Finding no row to change is not a failure: the block still gets true.
    EXPECT_EQ(runNow([](RequestManager& m, auto b) {
                  m.changeCoreDataWithQuestionID_AddOrDel_BlockHandleIsSuccess("2", true, b);
              }),
              std::vector<bool>{true});
    EXPECT_EQ(
        storedRows<ListModel>(ListModel::kEntityName, Predicate::where("type1", "expert"))[0]->replayCount1(),
        "40");
    EXPECT_EQ(
        storedRows<ListModel>(ListModel::kEntityName, Predicate::where("questionID", "2"))[0]->replayCount1(),
        "5");
}

// The question is stored twice with different times. Both rows must change, since either may be
// the one that a list shows.
TEST_F(StoreMaintenanceTest, PinAndWantToKnowChangeEveryRowOfTheQuestion) {
    insertRow<ListModel>(
        {{"name1", "old"}, {"questionID", "7"}, {"timeText1", "2016-05-01T08:00:00"}, {"contenKey1", "0"}});
    insertRow<ListModel>(
        {{"name1", "new"}, {"questionID", "7"}, {"timeText1", "2016-05-12T08:00:00"}, {"contenKey1", "0"}});
    insertRow<ListModel>(
        {{"name1", "other"}, {"questionID", "8"}, {"timeText1", "2016-05-12T08:00:00"}, {"contenKey1", "0"}});
    // The pin is written to contenKey1, and the call after it writes isAnswer. The final loop
    // checks both fields on each row, so neither write may disturb the other.
    runNow([](RequestManager& m, auto b) {
        m.changeMessageCoreDataWithQuestionID_Top_BlockHandleIsSuccess("7", "1", b);
    });
    runNow([](RequestManager& m, auto b) {
        m.changeQuestionCoreDataWithQuestionID_WantToKnow_BlockHandleIsSuccess("7", "1", b);
    });
    for (const auto& row : storedRows<ListModel>(ListModel::kEntityName)) {
        const bool ofSeven = row->questionID() == "7";
        EXPECT_EQ(row->contenKey1(), ofSeven ? "1" : "0") << *row->name1();
        // The other question's isAnswer was never stored, so it must still be missing and not have
        // become "0".
        EXPECT_EQ(row->isAnswer(), ofSeven ? std::optional<std::string>("1") : std::nullopt) << *row->name1();
    }
}

// likeNames is one text with names separated by commas. Collecting adds the user's name at the
// end, and taking it back removes one whole entry together with its comma.
TEST_F(StoreMaintenanceTest, CollectingAddsTheNameAndTakingItBackRemovesExactlyOne) {
    struct Case {
        const char* names;
        const char* user;
        bool collect;
        const char* expected;
    };
    // Some entries begin with the user's name and go on, so removal has to compare whole entries
    // and not search for the text. Two users may share a name: collecting adds it even when it is
    // there already, and taking it back must leave the other one. Removing a name that is not
    // listed changes nothing.
    const Case cases[] = {
        {"", "老王", true, "老王"},
        {"张三", "老王", true, "张三,老王"},
        {"老王", "老王", true, "老王,老王"},
        {"张三,老王", "老王", false, "张三"},
        {"老王,张三", "老王", false, "张三"},
        {"老王", "老王", false, ""},
        {"", "老王", false, ""},
        {"张三,老王家,老王", "老王", false, "张三,老王家"},
        {"老王,老王", "老王", false, "老王"},
        {"老王家,老王", "老王", false, "老王家"},
        {"张三", "老王", false, "张三"},
    };
    for (const auto& c : cases) {
        // The operation has no argument for the name and takes it from the shared user, so this
        // must come before the call.
        User::shareUserInfo()->setName(std::string(c.user));
        // isAnswer starts as "x", which is neither result. Finding "0" or "1" afterwards proves
        // that the flag was written, even where the names stay as they were.
        auto row = insertRow<ArticleModel>({{"articleID", "10"}, {"likeNames", c.names}, {"isAnswer", "x"}});
        EXPECT_EQ(runNow([&](RequestManager& m, auto b) {
                      m.changeArticleCoreDataWithArticleID_Withcollecion_BlockHandleIsSuccess("10", c.collect,
                                                                                              b);
                  }),
                  std::vector<bool>{true});
        auto stored = storedRows<ArticleModel>(ArticleModel::kEntityName)[0];
        EXPECT_EQ(stored->likeNames(), c.expected) << c.names << (c.collect ? " + " : " - ") << c.user;
        EXPECT_EQ(stored->isAnswer(), c.collect ? "1" : "0");
        // The check above reads the first stored row, so the row of this case has to go before the
        // next one is inserted.
        context().deleteObject(row);
        ASSERT_TRUE(context().save());
    }
}

// The two rows of the article hold different counts. Each has to move from its own value, 3 to 4
// and 7 to 8, and not take over the count of the other.
TEST_F(StoreMaintenanceTest, LikingMovesTheCountOfEveryRowOfTheArticleOnce) {
    insertRow<ArticleModel>({{"articleID", "10"}, {"timeText", "2016-05-01T08:00:00"}, {"replayCount", "3"}});
    insertRow<ArticleModel>({{"articleID", "10"}, {"timeText", "2016-05-12T08:00:00"}, {"replayCount", "7"}});
    runNow([](RequestManager& m, auto b) {
        m.changeArticleCoreDataWithArticleID_WithZanOrCai_BlockHandleIsSuccess("10", true, b);
    });
    // Sorted by time, so index 0 is the older row with 3 and index 1 the newer one with 7.
    auto rows = storedRows<ArticleModel>(ArticleModel::kEntityName, {}, "timeText");
    EXPECT_EQ(rows[0]->replayCount(), "4");
    EXPECT_EQ(rows[1]->replayCount(), "8");
    EXPECT_EQ(rows[1]->isZanCai(), "1");
    // A copy that shows the like already is not counted again.
    runNow([](RequestManager& m, auto b) {
        m.changeArticleCoreDataWithArticleID_WithZanOrCai_BlockHandleIsSuccess("10", true, b);
    });
    rows = storedRows<ArticleModel>(ArticleModel::kEntityName, {}, "timeText");
    EXPECT_EQ(rows[1]->replayCount(), "8");
    // Both rows now show the like, so taking it back lowers each once: 4 to 3 and 8 to 7. That the
    // start values return shows that the repeated like above was not counted.
    runNow([](RequestManager& m, auto b) {
        m.changeArticleCoreDataWithArticleID_WithZanOrCai_BlockHandleIsSuccess("10", false, b);
    });
    rows = storedRows<ArticleModel>(ArticleModel::kEntityName, {}, "timeText");
    EXPECT_EQ(rows[0]->replayCount(), "3");
    EXPECT_EQ(rows[1]->replayCount(), "7");
    EXPECT_EQ(rows[1]->isZanCai(), "0");
}

// Advertisement rows carry ids of another numbering where a question or an article keeps its own id
// (the advertisement's id) and its author's (the advertisement's second id). An act on an item with
// the same id reaches every row of that item, however old, and never the advertisement row, however
// new.
TEST_F(StoreMaintenanceTest, AnActChangesEveryRowOfItsItemAndNoAdvertisementRowWithTheSameId) {
    // `key` is the attribute that the act writes. All rows of the item start with "12" in it, so
    // `onItem` is "13" where the act counts up by one and the new value where it overwrites.
    struct Case {
        const char* act;
        const char* entity;
        const char* key;
        const char* onItem;  // what every row of the item holds afterwards
        Op op;
    };
    const Case cases[] = {
        {"pin", ListModel::kEntityName, "contenKey1", "1",
         [](RequestManager& m, auto b) {
             m.changeMessageCoreDataWithQuestionID_Top_BlockHandleIsSuccess("7", "1", b);
         }},
        {"want to know", ListModel::kEntityName, "isAnswer", "1",
         [](RequestManager& m, auto b) {
             m.changeQuestionCoreDataWithQuestionID_WantToKnow_BlockHandleIsSuccess("7", "1", b);
         }},
        {"answer count", ListModel::kEntityName, "replayCount1", "13",
         [](RequestManager& m, auto b) {
             // Counts up from the stored "12". The case after it sets "21" outright, whatever was
             // stored.
             m.changeCoreDataWithQuestionID_AddOrDel_BlockHandleIsSuccess("7", true, b);
         }},
        {"answer count from the screen", ListModel::kEntityName, "replayCount1", "21",
         [](RequestManager& m, auto b) {
             m.changeCoreDataWithQuestionID_WithReplayCount_BlockHandleIsSuccess("7", "21", b);
         }},
        {"follow in the question feed", ListModel::kEntityName, "isConcemed", "1",
         [](RequestManager& m, auto b) {
             m.changCoreDataWithPersonID_WithDoConcern_BlockHandleIsSuccess("501", true, b);
         }},
        {"mute", ListModel::kEntityName, "attribute1", "1",
         [](RequestManager& m, auto b) {
             m.changeMessageCoreDataWithPersonID_WithJinyan_BlockHandleIsSuccess("501", "1", b);
         }},
        {"like", ArticleModel::kEntityName, "isZanCai", "1",
         [](RequestManager& m, auto b) {
             m.changeArticleCoreDataWithArticleID_WithZanOrCai_BlockHandleIsSuccess("10", true, b);
         }},
        {"like's count", ArticleModel::kEntityName, "replayCount", "13",
         [](RequestManager& m, auto b) {
             // The same call as the case before. A like writes both a flag and a count, and a case
             // checks one attribute.
             m.changeArticleCoreDataWithArticleID_WithZanOrCai_BlockHandleIsSuccess("10", true, b);
         }},
        {"collect", ArticleModel::kEntityName, "isAnswer", "1",
         [](RequestManager& m, auto b) {
             m.changeArticleCoreDataWithArticleID_Withcollecion_BlockHandleIsSuccess("10", true, b);
         }},
        {"follow in the article feed", ArticleModel::kEntityName, "isConcemed", "1",
         [](RequestManager& m, auto b) {
             m.changeArticleCoreDataWithPersonID_WithDoConcern_BlockHandleIsSuccess("501", true, b);
         }},
    };
    // Text that none of the acts would write and that is no number, so a change of either sort to
    // the advertisement row is seen.
    const char* kAdMark = "ad's own";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.act);
        // Both feeds run through the same steps. They differ in the names of their attributes,
        // which are chosen here from the entity of the case.
        const bool questions = std::string(c.entity) == ListModel::kEntityName;
        const char* idKey = questions ? "questionID" : "articleID";
        const char* personKey = questions ? "personID1" : "personID";
        const char* kindKey = questions ? "type1" : "type";
        const char* timeKey = questions ? "timeText1" : "timeText";
        const char* id = questions ? "7" : "10";
        using Values = std::vector<std::pair<std::string, std::string>>;
        // Returns the common base type, so that the steps below need not know which of the two row
        // types they hold.
        const auto insert = [&](const Values& values) -> std::shared_ptr<platform::ManagedObject> {
            if (questions) return insertRow<ListModel>(values);
            return insertRow<ArticleModel>(values);
        };
        std::shared_ptr<platform::ManagedObject> shown;
        // Stored oldest first. `shown` is overwritten on each pass and ends as the newer of the
        // two, which is then used as the question on screen.
        for (const char* time : {"2016-05-01T08:00:00", "2016-05-12T08:00:00"})
            shown =
                insert({{idKey, id}, {personKey, "501"}, {kindKey, "text"}, {timeKey, time}, {c.key, "12"}});
        // The newest row: an advertisement whose ids are the question's or article's and the author's.
        insert({{idKey, id},
                {personKey, "501"},
                {kindKey, "VKAD"},
                {timeKey, "2016-05-20T08:00:00"},
                {c.key, kAdMark}});
        // The two answer-count operations go by the question on screen, so they need it set, yet
        // the older row of that question must change as well. The cast holds because `questions`
        // is true just when insert() made a ListModel.
        manager().setModel(questions ? std::static_pointer_cast<ListModel>(shown) : nullptr);
        EXPECT_EQ(runNow(c.op), std::vector<bool>{true});
        // Sorting by time fixes the places: the item's rows of 1 and 12 May come first and the
        // advertisement of 20 May last.
        const auto rows = storedRows<platform::ManagedObject>(c.entity, {}, timeKey);
        ASSERT_EQ(rows.size(), 3u);
        EXPECT_EQ(rows[0]->valueForKey(c.key), c.onItem) << "the oldest row of the item";
        EXPECT_EQ(rows[1]->valueForKey(c.key), c.onItem) << "the newest row of the item";
        EXPECT_EQ(rows[2]->valueForKey(c.key), kAdMark) << "the advertisement row";
        // The rows are deleted next, among them the one on screen, so the manager is made to let
        // go of it first.
        manager().setModel(nullptr);
        auto left = context().executeFetchRequest(platform::FetchRequest(c.entity));
        ASSERT_TRUE(left);
        for (const auto& row : *left) context().deleteObject(row);
        ASSERT_TRUE(context().save());
    }
}

// Deleting an article or a question by its id takes every row of it and leaves an advertisement row
// whose own id is the same number.
TEST_F(StoreMaintenanceTest, ADeleteByIdTakesEveryRowOfTheItemAndNoAdvertisementRow) {
    // The advertisement's kind differs between the cases, because there are two such kinds and
    // both must be spared.
    struct Case {
        const char* what;
        const char* entity;
        const char* adKind;
        Op op;
    };
    const Case cases[] = {
        {"an article, a big advertisement", ArticleModel::kEntityName, "VKAD",
         [](RequestManager& m, auto b) { m.deleArticleModelsWithArticleId_BlockHandleIsSuccess("10", b); }},
        {"an article, a small advertisement", ArticleModel::kEntityName, "VKAD2",
         [](RequestManager& m, auto b) { m.deleArticleModelsWithArticleId_BlockHandleIsSuccess("10", b); }},
        {"a question", ListModel::kEntityName, "VKAD",
         [](RequestManager& m, auto b) { m.deleMessagesModelWithQuestionID_BlockHandleIsSuccess("10", b); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const bool questions = std::string(c.entity) == ListModel::kEntityName;
        const char* idKey = questions ? "questionID" : "articleID";
        const char* kindKey = questions ? "type1" : "type";
        using Values = std::vector<std::pair<std::string, std::string>>;
        // Unlike the helper in the test above, this one returns nothing, since no row has to be
        // set as the one on screen.
        const auto insert = [&](const Values& values) {
            if (questions)
                insertRow<ListModel>(values);
            else
                insertRow<ArticleModel>(values);
        };
        // Two rows of the item, then an advertisement with the same id, then another item. The
        // delete has to take the first two and leave the rest.
        insert({{idKey, "10"}, {kindKey, "text"}});
        insert({{idKey, "10"}, {kindKey, "text"}});
        insert({{idKey, "10"}, {kindKey, c.adKind}});
        insert({{idKey, "11"}, {kindKey, "text"}});
        EXPECT_EQ(runNow(c.op), std::vector<bool>{true});
        std::vector<std::string> left;
        // Labels each remaining row as id and kind. The kind is needed because the advertisement
        // and the deleted rows share the id "10"; sorting by id puts it before "11 text".
        for (const auto& row : storedRows<platform::ManagedObject>(c.entity, {}, idKey))
            left.push_back(row->valueForKey(idKey).value_or("") + " " +
                           row->valueForKey(kindKey).value_or(""));
        EXPECT_EQ(left, (std::vector<std::string>{"10 " + std::string(c.adKind), "11 text"}));
        auto rows = context().executeFetchRequest(platform::FetchRequest(c.entity));
        ASSERT_TRUE(rows);
        for (const auto& row : *rows) context().deleteObject(row);
        ASSERT_TRUE(context().save());
    }
}

// At launch a row still marked as being sent belongs to a run that ended before its post did. The
// text moves into a draft for its writer, and the mark goes so that the row no longer looks busy.
TEST_F(StoreMaintenanceTest, PostsAnEarlierRunWasSendingComeBackAsDrafts) {
    // Drafts belong to an account, and the rows below name "501" as their writer. The reads at the
    // end need both this id and a sign-in.
    User::shareUserInfo()->setUserID("501");
    signIn();
    insertRow<ListModel>({{"name1", "old"},
                          {"otherKey1", "-1"},
                          {"personID1", "501"},
                          {"text1", "苹果树烂根"},
                          {"timeText1", "2016-05-01T08:00:00"}});
    insertRow<ListModel>({{"name1", "new"},
                          {"otherKey1", "-1"},
                          {"personID1", "501"},
                          {"text1", "黄瓜叶子 发黄"},
                          {"timeText1", "2016-05-02T08:00:00"}});
    // A question from the server, without the mark. It must keep its missing otherKey1 and must
    // not become a draft.
    insertRow<ListModel>({{"name1", "server"}, {"questionID", "1101"}, {"text1", "别人的问题"}});
    // The id "0" together with the mark makes this a new article, which the server has not
    // numbered yet. Its text goes to a draft, so the row can be removed.
    insertRow<ArticleModel>({{"name", "A1"},
                             {"articleID", "0"},
                             {"frompersonID", "1"},
                             {"personID", "501"},
                             {"textTitle", "番茄晚疫病的防治"},
                             {"textArticle", "先通风降湿"}});
    // The mark on an article with a real id means a re-edit. That article still exists, so the row
    // has to stay and just loses the mark.
    insertRow<ArticleModel>(
        {{"name", "A2"}, {"articleID", "1208"}, {"frompersonID", "1"}, {"textTitle", "改过的标题"}});
    insertRow<ArticleModel>({{"name", "A3"}, {"articleID", "1300"}});

    EXPECT_TRUE(manager().takeBackPostsOfEarlierRun());
    // No row says it is being sent; the question rows stay, shown as failed.
    auto questions = storedRows<ListModel>(ListModel::kEntityName, {}, "timeText1");
    ASSERT_EQ(questions.size(), 3u);
    for (const auto& row : questions) {
        const bool own = row->name1() != "server";
        // "-1" says that the post is being sent and "-2" that it failed. The server's question
        // never had a value here and must not gain one.
        EXPECT_EQ(row->otherKey1(), own ? std::optional<std::string>("-2") : std::nullopt) << *row->name1();
    }
    // The new article's row goes; the re-edited article stays as that article, with its edits.
    EXPECT_EQ(storedTags(), (std::vector<std::string>{"A2", "A3", "new", "old", "server"}));
    auto reEdited =
        storedRows<ArticleModel>(ArticleModel::kEntityName, Predicate::where("articleID", "1208"));
    ASSERT_EQ(reEdited.size(), 1u);
    EXPECT_FALSE(reEdited[0]->frompersonID());
    EXPECT_EQ(reEdited[0]->textTitle(), "改过的标题");
    // Each question's text is kept for its writer, on disk, newest first; the user is told of both.
    EXPECT_EQ(manager().questionsNotSentByEarlierRun(), 2u);
    auto kept = manager().keptQuestionDraft();
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->draft.text, "黄瓜叶子 发黄");
    // Drafts are handed out one at a time, newest first, so the older question appears once the
    // newer one is discarded.
    manager().discardKeptDraft(kept->id);
    ASSERT_TRUE(manager().keptQuestionDraft());
    EXPECT_EQ(manager().keptQuestionDraft()->draft.text, "苹果树烂根");
    auto article = manager().keptArticleDraft();
    ASSERT_TRUE(article);
    EXPECT_EQ(article->draft.title, "番茄晚疫病的防治");
    EXPECT_EQ(article->draft.text, "先通风降湿");

    // A second launch finds nothing more to take back.
    EXPECT_TRUE(manager().takeBackPostsOfEarlierRun());
    // The first pass replaced the marks, so the second one counts nothing. Otherwise the user
    // would be told again at each launch.
    EXPECT_EQ(manager().questionsNotSentByEarlierRun(), 0u);
}

TEST_F(StoreMaintenanceTest, ADraftAKillCutOffComesBackWhole) {
    // What an earlier run wrote as its posts started: a question with a picture, a new article whose
    // first cover went up and whose second did not.
    const auto picture = platform::Image::filled(3, 2, {200, 30, 30, 255});
    // The two pictures differ in size, 3 by 2 and 4 by 3, so the widths read back below tell which
    // one came back in which place.
    const auto cover = platform::Image::filled(4, 3, {30, 200, 30, 255});
    {
        // Writes straight to the folder from which the manager later reads the drafts. The block
        // ends this object before the manager starts, as the end of a run would.
        PostDrafts earlierRun(platform::AppFolders::documents() / "Drafts");
        // The values are the account, the text, the pictures and the circle. keepQuestion()
        // returns the id of the new draft, and an empty id means that nothing was kept.
        ASSERT_FALSE(earlierRun.keepQuestion({"501", "大棚草莓白粉病", {picture}, "7"}).empty());
        ArticleDraft draft;
        draft.account = "501";
        draft.title = "草莓的种法";
        // A cover with a path has been uploaded already. Keeping the path beside the picture lets
        // a later attempt tell it from the second cover, which has none.
        draft.covers = {{cover, "bbs/c1.png"}, {picture, std::nullopt}};
        ASSERT_FALSE(earlierRun.keepArticle(draft).empty());
        draft.articleID = "1208";  // a re-edit: kept with its article's id
        draft.title = "草莓的种法（改）";
        ASSERT_FALSE(earlierRun.keepArticle(draft).empty());
    }
    // Has the same writer and the same text as the question draft on disk. The two must be seen as
    // one post, or the writer would be offered it twice.
    insertRow<ListModel>(
        {{"name1", "L"}, {"otherKey1", "-1"}, {"personID1", "501"}, {"text1", "大棚草莓白粉病"}});
    User::shareUserInfo()->setUserID("501");
    signIn();
    EXPECT_TRUE(manager().takeBackPostsOfEarlierRun());
    EXPECT_EQ(manager().questionsNotSentByEarlierRun(), 1u) << "the row's draft is the one on disk";
    EXPECT_EQ(manager().articlesNotSentByEarlierRun(), 1u);
    EXPECT_EQ(manager().reEditsNotSentByEarlierRun(), 1u);
    auto kept = manager().keptQuestionDraft();
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->draft.cropID, "7");
    ASSERT_EQ(kept->draft.pictures.size(), 1u);
    EXPECT_EQ(kept->draft.pictures[0]->width(), 3);
    // Re-edits are asked for by the id of their article and are kept apart from new articles,
    // which have no id yet.
    auto reEdit = manager().keptReEditDraft(std::string("1208"));
    ASSERT_TRUE(reEdit);
    EXPECT_EQ(reEdit->draft.title, "草莓的种法（改）");
    auto article = manager().keptArticleDraft();
    ASSERT_TRUE(article);
    EXPECT_EQ(article->draft.title, "草莓的种法") << "the new article, not the newer re-edit";
    manager().discardKeptDraft(reEdit->id);
    // Discarding the re-edit must not take the new article with it, although both were kept from
    // the same object a moment apart.
    EXPECT_EQ(manager().keptArticleDraft()->id, article->id);
    ASSERT_EQ(article->draft.covers.size(), 2u);
    // The order and the pairing of the covers have to survive: the uploaded one comes first with
    // its path, and the other is second with none.
    EXPECT_EQ(article->draft.covers[0].path, "bbs/c1.png");
    EXPECT_EQ(article->draft.covers[0].image->width(), 4);
    EXPECT_FALSE(article->draft.covers[1].path);
    EXPECT_EQ(article->draft.covers[1].image->width(), 3);
    size_t drafts = 0;
    // Adds one for each file that ends in .json and passes over other files. Three drafts were
    // written and the re-edit was discarded, which leaves two.
    for (const auto& entry :
         std::filesystem::directory_iterator(platform::AppFolders::documents() / "Drafts" / "501"))
        drafts += entry.path().extension() == ".json";
    EXPECT_EQ(drafts, 2u) << "the question and the new article";

    // Another account sees none of it, signed out nobody does; the writer gets it back.
    User::shareUserInfo()->setUserID("777");
    EXPECT_FALSE(manager().keptQuestionDraft());
    EXPECT_FALSE(manager().keptArticleDraft());
    // The account id is put back to "501" here but the login key is gone. The id alone must not
    // open the drafts.
    manager().setUid(std::nullopt);
    User::shareUserInfo()->setUserID("501");
    EXPECT_FALSE(manager().keptQuestionDraft());
    signIn();
    EXPECT_TRUE(manager().keptQuestionDraft());
}

// Such a row gives no account to keep its text under. It goes to the account signed in at launch
// or, if there is none, waits for the next one to sign in, and from then on belongs to that
// account alone.
TEST_F(StoreMaintenanceTest, APendingQuestionThatNamesNoWriterIsKeptForTheAccountSignedInOrTheNextOne) {
    struct Case {
        const char* name;
        std::optional<std::string> signedInAs;  // at launch; none: signed out
    };
    const Case cases[] = {{"signed in", "501"}, {"signed out", std::nullopt}};
    for (const auto& c : cases) {
        // Both cases run on one store and one shared user, so the sign-in left by the first has to
        // be undone before the second.
        manager().setUid(std::nullopt);
        User::shareUserInfo()->setUserID(std::nullopt);
        if (c.signedInAs) {
            User::shareUserInfo()->setUserID(*c.signedInAs);
            signIn();
        }
        // A row of an older store: still marked as being sent, with no writer and no draft on disk.
        const std::string text = std::string("葡萄黑痘病 ") + c.name;
        // No personID1 is given, which is the point of the case. The text contains the case's
        // name, so a draft from the other case cannot pass for this one.
        insertRow<ListModel>({{"name1", c.name}, {"otherKey1", "-1"}, {"text1", text}});
        EXPECT_TRUE(manager().takeBackPostsOfEarlierRun()) << c.name;
        EXPECT_EQ(manager().questionsNotSentByEarlierRun(), 1u) << c.name << ": told at launch";
        // While nobody is signed in, the post is counted for the notice but its text is shown to
        // no one.
        if (!c.signedInAs) {
            EXPECT_FALSE(manager().keptQuestionDraft()) << c.name;
            // The next sign-in takes it; its account is known once its profile comes.
            signIn();
            // Keeps the order of a real sign-in: first the key is set and saved, and the account
            // id follows. The draft has to wait for the id, as that is what it is filed under.
            manager().saveUid();
            User::shareUserInfo()->setUserID(std::string("501"));
        }
        auto kept = manager().keptQuestionDraft();
        ASSERT_TRUE(kept) << c.name;
        EXPECT_EQ(kept->draft.text, text) << c.name;
        // Neither the row nor the test put an account on this draft. It was filled in when the
        // draft was given to "501".
        EXPECT_EQ(kept->draft.account, "501") << c.name;
        // Another account on this phone does not get it as well.
        User::shareUserInfo()->setUserID(std::string("777"));
        EXPECT_FALSE(manager().keptQuestionDraft()) << c.name;
        // The writer has to be the current account again before the draft is discarded and the
        // second launch is tried.
        User::shareUserInfo()->setUserID(std::string("501"));
        manager().discardKeptDraft(kept->id);
        // The row stays in the store after its draft is discarded, but it no longer counts as
        // being sent, so this pass must not turn it into a draft again.
        EXPECT_TRUE(manager().takeBackPostsOfEarlierRun()) << c.name;
        EXPECT_EQ(manager().questionsNotSentByEarlierRun(), 0u) << c.name << ": told once";
    }
}
