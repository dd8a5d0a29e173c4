// The article feed of the ask-expert tab: pages of articles stored as ArticleModel rows, the
// recommended-expert row, and collecting an article.

#include <tuple>

#include "platform/store/managed_object_context.h"
#include "service/feed_ad_rows.h"
#include "service/item_rows.h"
#include "service/list_page_replace.h"
#include "service/main_thread_entry.h"
#include "service/pending_save.h"
#include "service/reply_blocks.h"
#include "service/request_manager.h"
#include "service/row_text.h"
#include "service/store_entities.h"
#include "service/store_reads.h"
#include "service/stored_text.h"

namespace {

// The id that pages the feed on: the last item's, or the one before it when the last is the
// number 0 (an advertisement slot) and the page has another item.
std::string lastArticleID(const platform::Json& items) {
    const size_t n = items.size();
    const platform::Json& last = items[n - 1];
    const platform::Json* id = platform::member(last, "ID");
    if (n >= 2 && id && id->is_number() && id->get<double>() == 0) return storedText(items[n - 2], "ID");
    return storedText(last, "ID");
}

void fillArticleRow(ArticleModel& row, const platform::Json& item) {
    const platform::Json* user = platform::member(item, "user");
    static const platform::Json kNoUser = platform::Json::object();
    const platform::Json& author = user ? *user : kNoUser;

    const std::vector<std::string> covers = pictureAddresses(platform::member(item, "cover"), "PhotoPath");

    std::string scratch;
    row.setName(nickNameOrDefault(storedTextView(platform::member(author, "NickName"), scratch)));
    row.setIcon(pictureAddress(author, "HeadImage"));
    row.setPersonID(storedText(author, "ID"));
    row.setAdress(shortAddressOrDefault(addressPart(platform::member(author, "Province")),
                                        addressPart(platform::member(author, "City"))));
    row.setLikeNames(storedText(item, "answer"));
    row.setBestReplay(storedText(item, "BestReply"));
    row.setReplayCount(storedText(item, "zan"));
    row.setReadCount(storedText(item, "readcount"));
    row.setTextArticle(withoutSpacesAndLineFeeds(storedText(item, "abs")));
    row.setTextTitle(withoutSpacesAndLineFeeds(storedText(item, "title")));
    // Flags are kept as "1"/"0" whatever form they came in ("-1", the user's own, as sent).
    row.setIsAnswer(storedFlagText(item, "isanswer"));
    row.setIsZanCai(storedFlagText(item, "iszancai"));
    row.setIsConcemed(storedFlagText(author, "IsConcemed"));
    row.setConfirm(storedText(item, "status"));
    row.setContenKey(std::string("1"));
    row.setTimeText(storedText(item, "UpdateDate"));
    row.setIdentities(storedText(author, "identities"));
    row.setAttribute(storedText(author, "identitiesName"));
    row.setArticleID(storedText(item, "ID"));
    row.setPhotoStr(pictureField(covers));
    row.setType(articleKindForCovers(covers.size()));
}

// The rows a page added: how many entries it had, and the row of its last article.
struct AddedArticles {
    size_t entries = 0;
    std::shared_ptr<ArticleModel> lastArticle;
};

// Adds the rows of a page of the feed, its advertisements among them, without saving: each article
// once (StoredItemRows::take), one the list holds already written into its stored row.
AddedArticles addArticleRows(platform::ManagedObjectContext& context, const platform::Json& articles) {
    StoredItemRows shown(context, ArticleModel::kEntityName, ArticleModel::Key::articleID);
    const auto entries = platform::objectEntries(articles);
    AddedArticles added{entries.size(), nullptr};
    for (const platform::Json& item : entries) {
        if (const platform::Json* ad = platform::member(item, "ad"); ad && ad->is_object() && !ad->empty()) {
            feedads::addArticleListRow(context, *ad);
            continue;
        }
        const std::string id = storedText(item, "ID");
        std::shared_ptr<ArticleModel> row;
        switch (shown.take(id)) {
            case ItemsOnce::Step::skip:
                continue;
            case ItemsOnce::Step::renew:
                row = std::dynamic_pointer_cast<ArticleModel>(shown.rowOf(id));
                break;
            case ItemsOnce::Step::add:
                break;
        }
        if (!row) {
            row = context.insertNewObject<ArticleModel>();
            shown.add(id, row);
        }
        added.lastArticle = row;
        fillArticleRow(*row, item);
    }
    return added;
}

}  // namespace

void RequestManager::requestArtcleListWithPageIndex_WithPersonID_URLBlockHanleMessages_BlockHandleIsSuccess(
    int64_t pageIndex, const Text& personID, BlockHandleDic messages, BlockHandleLoadEnd block) {
    YZT_CONTINUE_ON_MAIN_THREAD(
        requestArtcleListWithPageIndex_WithPersonID_URLBlockHanleMessages_BlockHandleIsSuccess(
            pageIndex, personID, messages, block));
    if (!theTopNewQuestionTime()) setTheTopNewQuestionTime(std::string("0"));
    // A first page begins a new load of the feed from the top; a later page adds to the load current
    // now, after the cursor of the rows stored.
    const ListLoads::Load load = articleListLoads_.ask(pageIndex, personID.value_or(""));

    platform::Parameters params = {
        {"action", "listwzios"}, {"status", "1"}, {"pagsize", "20"}, {"pagindex", std::to_string(pageIndex)}};
    addKey(params);
    params.emplace_back("crop", personID.value_or(""));
    params.emplace_back("lastid", load.cursor);
    if (uid()) params.emplace_back("lasttime", *theTopNewQuestionTime());

    const bool firstPage = load.page == 1;
    auto [onReply, onFailure] = forLoad(
        articleListLoads_, load,
        [this, firstPage](const ServiceReply& reply, const std::function<void(PageStored)>& done) {
            const platform::Json* items = reply.datas();
            if (!items || !items->is_array() || items->empty()) return done(true);
            const std::string cursor = lastArticleID(*items);
            if (!firstPage) {
                // A later page: an article the list shows already stands once, with the page's
                // values; the page is written as insertArticleListWithAricleArr writes one.
                if (!context()) return done({true, cursor});
                const AddedArticles added = addArticleRows(*context(), *items);
                if (context()->save() && added.entries == 1 && added.lastArticle)
                    setArticleModel(added.lastArticle);
                return done({true, cursor});
            }
            setExpertArticleTime(storedText((*items)[0], "UpdateDate"));
            // Page 1 replaces every ArticleModel row; a page that could not replace them is not shown
            // as loaded. An article loaded alone becomes the current one.
            AddedArticles added;
            const bool replaced = context() && replaceListRows(*context(), StoreReads::articleList(), [&] {
                                      added = addArticleRows(*context(), *items);
                                  });
            if (replaced && added.entries == 1 && added.lastArticle) setArticleModel(added.lastArticle);
            done({replaced, cursor});
        },
        block);
    GET(ReplyOwner::everyone, apiURL("ashx/bbs_Card.ashx/"), params, std::move(onReply),
        std::move(onFailure));
}

void RequestManager::insertArticleListWithAricleArr(const platform::Json& articles) {
    YZT_CONTINUE_ON_MAIN_THREAD(insertArticleListWithAricleArr(articles));
    if (!context()) return;
    // An article stored already (opened alone again, at each launch) is written into its row: one
    // row per article, never one more per opening.
    const AddedArticles added = addArticleRows(*context(), articles);
    // The page's rows go to the store in one save; a failed save keeps them pending for the next.
    // An article loaded alone becomes the current one once it is saved.
    if (context()->save() && added.entries == 1 && added.lastArticle) setArticleModel(added.lastArticle);
}

void RequestManager::requestArticleExpertBlockHandleIsSuccess(BlockHandleLoadEnd block) {
    YZT_CONTINUE_ON_MAIN_THREAD(requestArticleExpertBlockHandleIsSuccess(block));
    platform::Parameters params = {{"action", "list"}};
    addKey(params);
    // The expert joins the load of the feed current now, as its own row.
    auto [onReply, onFailure] = forLoad(
        articleListLoads_, articleListLoads_.current(),
        [this](const ServiceReply& reply, const std::function<void(PageStored)>& done) {
            const platform::Json* top = reply.object();
            // A reply of the expert's shape ({code, datas, message}) without the expert's record
            // (`datas` null, a text, a list) read nothing: a failed read, and the stored expert stays.
            const platform::Json* record = recordOf(top);
            if (top && top->size() == 3 && !record) return done(false);
            if (top && top->size() == 3 && context()) {
                const platform::Json& expert = *record;
                // The list shows one recommended expert: this one takes the place of any stored before.
                deleteExpertRows(*context(), true);
                auto row = context()->insertNewObject<ArticleModel>();
                row->setType(std::string("artexpert"));
                std::string scratch;
                row->setName(
                    nickNameOrDefault(storedTextView(platform::member(expert, "NickName"), scratch)));
                row->setIcon(pictureAddress(expert, "HeadImage"));
                std::string adress = addressPart(platform::member(expert, "Province")) +
                                     addressPart(platform::member(expert, "City"));
                row->setAdress(adress.empty() ? std::string(kDefaultNickName) : adress);
                row->setPersonID(storedText(expert, "ID"));
                row->setIdentities(storedText(expert, "identities"));
                row->setTextArticle(storedText(expert, "identitiesName"));
                row->setConfirm(storedText(expert, "FenSi"));
                row->setContenKey(storedText(expert, "Scoresp"));
                row->setBestReplay(storedText(expert, "zan"));
                row->setTimeText(expertArticleTime());
                saveOrKeepPending(*context());
            }
            done(true);
        },
        block);
    GET(ReplyOwner::everyone, apiURL("ashx/bbs/bbs_RecommendedExpert.ashx"), params, std::move(onReply),
        std::move(onFailure));
}

void RequestManager::postToCollectArticleWithCollectOrCancle_ArticleTitle_ArticleID_BlockHandleIsSuccess(
    bool collect, const Text& title, const Text& articleID, BlockHandleIsSuccess block,
    BlockHandleFailure failed) {
    YZT_CONTINUE_ON_MAIN_THREAD(
        postToCollectArticleWithCollectOrCancle_ArticleTitle_ArticleID_BlockHandleIsSuccess(
            collect, title, articleID, block, failed));
    const char* pattern = "ashx/sys/sys_Favorites.ashx?action=%@&key=%@";
    auto onReply = replyblocks::flagOrRefusal(replyblocks::CodeTest::text, block, failed);
    auto onFailure = replyblocks::noReplyTo(failed);
    const std::string id = articleID.value_or("");
    if (collect) {
        POST(ReplyOwner::doersMark, apiURL(pattern, {std::string("add"), uid()}),
             {{"Name", title.value_or("")},
              {"FavoriteUrl", "/pages/user/user-article.html?id=" + id},
              {"FavoriteID", id},
              {"FavoriteFlag", "201"}},
             onReply, onFailure);
    } else {
        GETThatActs(ReplyOwner::doersMark, apiURL(pattern, {std::string("delfav"), uid()}),
                    {{"ID", id}, {"FavoriteFlag", "201"}}, onReply, onFailure);
    }
}
