#pragma once
// ArticleTitleView: the one-line strip under a sponsored article's title: the source (and author),
// the date with hour and minute, and the read count, with a thin rule below. Built in code; it
// handles no touches.

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/view.h"

class ArticleTitleView : public platform::View {
  public:
    using platform::View::View;
    static constexpr const char* kDefaultSource = "岚禾网络";

    // A view in `frame` with its labels and rule already built.
    static std::shared_ptr<ArticleTitleView> initWithFrame(const platform::Rect& frame);

    const std::shared_ptr<platform::Label>& from() const { return from_; }
    const std::shared_ptr<platform::Label>& creatDate() const { return creatDate_; }
    const std::shared_ptr<platform::Label>& remarkLable() const { return remarkLable_; }
    const std::shared_ptr<platform::ImageView>& spaceLine() const { return spaceLine_; }

    // The title is taken but not shown (the screen shows it above); the third text is shown as the
    // read count.
    void setPropertiesWithArticleTitle_withCreatDate_withRemarkCount_withFrom_withAuthor(
        const std::optional<std::string>& title, const std::optional<std::string>& creatDate,
        const std::optional<std::string>& remarkCount, const std::optional<std::string>& from,
        const std::optional<std::string>& author);

    // "2016-05-03T08:09:10.123" (or a space in place of the T) → "2016-05-03  08:09"; a text not of
    // that form is shown as it is.
    static std::string dateAndMinute(const std::string& serverTime);
    // 11 at width 320, 12 at 375, 13 at 414, 14 at any other.
    static double fontSize(double screenWidth);

    void layoutSubviews() override;

  private:
    void setUp();

    std::shared_ptr<platform::Label> from_, creatDate_, remarkLable_;
    std::shared_ptr<platform::ImageView> spaceLine_;
};
