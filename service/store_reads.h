#pragma once
// The reads of the local store that the list screens make, as fetch requests (every sort compares
// texts). Screens hand them to a fetched-results controller or to the context.

#include <optional>
#include <string>

#include "platform/store/fetch_request.h"

struct StoreReads {
    // Ask-expert question list: every ListModel row (questions, the expert row, advertisements, the
    // own pending question), pinned first (`contenKey1` descending), then newest (`timeText1`).
    static platform::FetchRequest questionList();
    // Ask-expert expert row: `type1` "expert", newest first.
    static platform::FetchRequest expertRows();
    // Ask-expert article list: every ArticleModel row, newest `timeText` first.
    static platform::FetchRequest articleList();
    // Ask-expert circles and the circle changer: every CropModel row, latest `updateDate` first.
    static platform::FetchRequest cropCircles();
    // Circle screen: the ListModel rows of one circle, newest first.
    static platform::FetchRequest circleQuestions(const std::string& cropID);
    // Chat, like and follow lists: NoteMessageModel rows of one kind ("chat", "zan", "concern"),
    // newest `messageTime` first.
    static platform::FetchRequest noteMessages(const std::string& messageType);
    // Notice list: every NotifyMessageModel row, newest `time` first.
    static platform::FetchRequest noticeList();
    // Invitation list: NotifyMessageModel rows of kind "invite", newest first.
    static platform::FetchRequest invitationList();
    // Home grid without the server: every MainInterfaceListModel row, in stored order.
    static platform::FetchRequest homeGrid();
    // Earning articles' crop bar: every MainInterfaceListModel row by `cropId` ascending.
    static platform::FetchRequest earningCropBar();
    // Earning articles of one crop (every crop for "0"): pinned (`isTop`) first, then newest `putDate`.
    static platform::FetchRequest earningArticles(const std::string& cropID);
};
