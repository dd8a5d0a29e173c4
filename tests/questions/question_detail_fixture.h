#pragma once
// Fixture of the question screen's tests: the app-screen fixture on the bundled sample data, the
// questions scenes registered, a navigation controller in a 375-point window, and stored question
// rows opened the way the ask-expert tab opens them (hand-over, then the scene "answers").

#include <memory>
#include <string>
#include <vector>

#include "platform/store/fetch_request.h"
#include "platform/ui/navigation_controller.h"
#include "questions/answers_for_question.h"
#include "service/answer_model.h"
#include "service/store_entities.h"
#include "tests/app/app_screen_fixture.h"

class QuestionDetailTest : public AppScreenTest {
  protected:
    static constexpr const char* kCard = "/ashx/bbs_Card.ashx";

    void SetUp() override;
    void TearDown() override;

    // A stored question row.
    std::shared_ptr<ListModel> storeQuestion(const std::string& id, const std::string& kind = "text",
                                             const std::string& photos = "");
    // Hands `row` over and pushes the scene "answers" (no animation); the loop runs until idle.
    std::shared_ptr<AnswersForQuestion> open(const std::shared_ptr<ListModel>& row,
                                             const std::string& cropID = "4");
    // Runs the loop until every request sent has been answered and handled.
    void settle();
    // A replylist reply of `count` answers with ids from `firstID` on.
    static std::string answersReply(size_t count, int firstID = 7000);
    void signIn();
    std::shared_ptr<platform::ViewControllerBase> top() const { return nav_->topViewController(); }
    bool showsText(const std::string& text);

    std::shared_ptr<platform::ViewControllerBase> root_;
    std::shared_ptr<platform::NavigationController> nav_;
};
