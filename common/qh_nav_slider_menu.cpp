/*
 * Builds a scrolling strip of tab buttons and moves the selection between them. The factory stores
 * the style, delegate and type, then has initSliderTopNavView create the views. Taps and direct
 * calls meet in selectAtRow_andDelegate, which can tell the delegate, marks the new button,
 * records the row and scrolls the strip to it. Buttons are found by tag, kButtonTagBase plus the
 * row, so tags must stay in step with menuTitles.
 */
#include "common/qh_nav_slider_menu.h"

#include <cmath>
#include <cstdlib>

#include "common/qh_util.h"
#include "platform/ui/screen.h"

using platform::Button;
using platform::Rect;
using platform::View;

std::shared_ptr<QHNavSliderMenu> QHNavSliderMenu::initWithFrame_andStyleModel_andDelegate_showType(
    const Rect& frame, std::shared_ptr<QHNavSliderMenuStyleModel> styleModel,
    std::weak_ptr<QHNavSliderMenuDelegate> delegate, int64_t type) {
    auto menu = View::create<QHNavSliderMenu>(frame);
    menu->styleModel_ = styleModel ? std::move(styleModel) : std::make_shared<QHNavSliderMenuStyleModel>();
    menu->sliderDelegate_ = std::move(delegate);
    menu->menuType_ = type;
    // No row is selected yet; with 0 here the opening selection of row 0 would count as a repeat
    // and return early.
    menu->curSelectRow_ = -1;
    menu->initSliderTopNavView(type);
    return menu;
}

QHNavSliderMenu::QHNavSliderMenu(const Rect& frame) : View(frame) {}

std::shared_ptr<Button> QHNavSliderMenu::buttonAtRow(int64_t row) const {
    if (!contentScrollView_) return nullptr;
    return std::dynamic_pointer_cast<Button>(
        contentScrollView_->viewWithTag(kButtonTagBase + static_cast<int>(row)));
}

void QHNavSliderMenu::initSliderTopNavView(int64_t type) {
    auto& style = *styleModel_;
    const auto n = static_cast<int64_t>(style.menuTitles.size());

    contentScrollView_ = View::create<platform::ScrollView>(bounds());
    addSubview(contentScrollView_);
    const double stripWidth = contentScrollView_->width();
    const double stripHeight = contentScrollView_->height();

    // Missing style values are filled in on the shared style object itself, so a caller that
    // passed one sees the defaults in it afterwards.
    if (!style.sliderMenuTextColorForNormal)
        style.sliderMenuTextColorForNormal = platform::Color::rgb255(140, 140, 140);
    if (!style.sliderMenuTextColorForSelect)
        style.sliderMenuTextColorForSelect = QHUtil::colorWithHexString("ff807a");
    if (!style.titleLableFont) style.titleLableFont = platform::Font::systemFont(12);
    if (style.menuWidth <= 0) style.menuWidth = static_cast<float>(platform::Screen::width() / 4);
    if (style.menuHorizontalSpacing <= 0) style.menuHorizontalSpacing = 0;
    const double slot = style.menuWidth + style.menuHorizontalSpacing;

    contentScrollView_->setShowsHorizontalScrollIndicator(false);
    contentScrollView_->setShowsVerticalScrollIndicator(false);
    contentScrollView_->setScrollsToTop(false);
    contentScrollView_->setBounces(true);
    contentScrollView_->setDelegate(weakAs<QHNavSliderMenu>());
    // Three tabs 80 wide with spacing 10 use slots of 90, start at 0, 90 and 180, and give a
    // content width of 280. The height of 0 leaves nothing to scroll vertically.
    contentScrollView_->setContentSize(platform::Size(slot * n + style.menuHorizontalSpacing, 0));
    if (style.sizeToFitScreenWidth || style.sizeInMiddle) contentScrollView_->setScrollEnabled(false);

    for (int64_t i = 0; i < n; ++i) {
        auto button = View::create<Button>(Rect(i * slot, 0, style.menuWidth, stripHeight));
        button->setCenterY(stripHeight / 2);
        button->addTarget(weakAs<QHNavSliderMenu>(), platform::ControlEvent::TouchUpInside,
                          [](QHNavSliderMenu& menu, platform::Control& sender) {
                              menu.sliderBtnSelectEvent(static_cast<Button&>(sender));
                          });
        button->setAdjustsImageWhenHighlighted(false);
        button->setSelected(i == 0);
        button->setTag(kButtonTagBase + static_cast<int>(i));
        const std::string& title = style.menuTitles[static_cast<size_t>(i)];
        button->setTitle(title, platform::ControlStateNormal);
        button->setTitle(title, platform::ControlStateSelected);
        button->setTitleColor(style.sliderMenuTextColorForSelect, platform::ControlStateSelected);
        button->setTitleColor(style.sliderMenuTextColorForNormal, platform::ControlStateNormal);
        button->titleLabel()->setFont(*style.titleLableFont);
        contentScrollView_->addSubview(button);

        // n / 2 is a whole-number division. Three tabs 60 wide in a strip of 375 are centred at
        // 57.5, 187.5 and 317.5.
        if (style.sizeToFitScreenWidth)
            button->setCenterX(stripWidth / 2 - (style.menuWidth + 70) * static_cast<double>(n / 2 - i));
        // Two tabs 60 wide with spacing 20 are 70 apart around the centre: 152.5 and 222.5 in a
        // strip of 375. This runs second, so it wins when both flags are set.
        if (style.sizeInMiddle)
            button->setCenterX(stripWidth / 2 + (static_cast<double>(i) - (n - 1) / 2.0) *
                                                    (style.menuWidth + style.menuHorizontalSpacing / 2));

        // An image list shorter than menuTitles makes at() throw.
        if (type == 1) {
            // Every tab of the image mode has both images.
            button->setImage(style.menuImagesNormal.at(static_cast<size_t>(i)), platform::ControlStateNormal);
            button->setImage(style.menuImagesSelect.at(static_cast<size_t>(i)),
                             platform::ControlStateSelected);
            const auto& image = style.menuImagesNormal[static_cast<size_t>(i)];
            const double imageWidth = image ? image->width() : 0;
            const double w = button->width(), h = button->height();
            // Puts the image above the title. With a button 80 by 50 and an image 20 wide, the
            // image gets 30 at each side and 15 below, and the title is pushed down by 25 and back
            // left by the 20 the image takes.
            button->setImageEdgeInsets(
                platform::EdgeInsets(0, (w - imageWidth) / 2, h / 2 - 10, (w - imageWidth) / 2));
            button->setTitleEdgeInsets(platform::EdgeInsets(h / 2, -imageWidth, 0, 0));
        }
    }

    if (type == 0) {
        const double lineHeight = style.lineHeight > 0 ? style.lineHeight : 2;
        bottomTabLine_ = View::create<View>(
            Rect(style.menuHorizontalSpacing, stripHeight - lineHeight, style.menuWidth, lineHeight));
        bottomTabLine_->setBackgroundColor(style.lineColor ? style.lineColor
                                                           : style.sliderMenuTextColorForSelect);
        contentScrollView_->addSubview(bottomTabLine_);
        if (style.sizeToFitScreenWidth) {
            if (auto first = buttonAtRow(0)) bottomTabLine_->setX(first->x());
        }
        selectAtRow_andDelegate(0, false);
    }

    if (!style.hideViewBottomLineView) {
        auto divider = View::create<View>(Rect(0, height(), width(), 0.5));
        divider->setBackgroundColor(QHUtil::colorWithHexString("#E8E8E8"));
        addSubview(divider);
        // The divider starts at the menu's lower edge, outside its bounds, so clipping would hide
        // it.
        setClipsToBounds(false);
    }
}

void QHNavSliderMenu::selectAtRow_andDelegate(int64_t row, bool tellDelegate) {
    const auto n = static_cast<int64_t>(styleModel_->menuTitles.size());
    if (row < 0 || row >= n) return;
    auto delegate = sliderDelegate_.lock();
    if (row == curSelectRow_) {
        if (tellDelegate && delegate) delegate->navSliderMenuDidReSelectAtRow(row);
        return;
    }
    // Told before anything changes: during this call curSelectRow_ still holds the old row.
    if (tellDelegate && delegate) delegate->navSliderMenuDidSelectAtRow(row);

    auto oldButton = buttonAtRow(curSelectRow_);
    auto newButton = buttonAtRow(row);
    if (menuType_ == 1) {
        if (oldButton) oldButton->setSelected(false);
        newButton->setSelected(true);
    } else {
        const auto& style = *styleModel_;
        auto line = bottomTabLine_;
        const std::string title = style.menuTitles[static_cast<size_t>(row)];
        // Lasts 0.1 s per tab crossed, so 0.3 s from row 0 to row 3. The first block borrows
        // locals by reference and must run before this method returns; the completion holds its
        // own copies of the buttons, so it may run later.
        View::animate(
            0.1 * static_cast<double>(std::llabs(row - curSelectRow_)), 0, platform::AnimationOptionNone,
            [&] {
                if (style.autoSuitLineViewWithdForBtnTitle)
                    line->setWidth(
                        QHUtil::countWidthOfString_WithHeight_Font(title, 100, *style.titleLableFont));
                line->setCenterX(newButton->centerX());
            },
            [oldButton, newButton](bool) {
                if (oldButton) oldButton->setSelected(false);
                newButton->setSelected(true);
            });
    }
    // Recorded without waiting for the animation, so a second tap on the same tab during it counts
    // as a repeat.
    curSelectRow_ = row;
    currentSelectIndex_ = row;
    adjustToScrollView(row);
}

void QHNavSliderMenu::sliderBtnSelectEvent(Button& sender) {
    selectAtRow_andDelegate(sender.tag() - kButtonTagBase, true);
}

// Aims to put the tab in the middle of the strip. With a strip of 375, content of 900 and tabs 90
// wide, a tab at 360 gives 360 - 187.5 + 45 = 217.5; one at 810 gives 667.5, cut to 900 - 375 =
// 525; one at 0 gives -142.5, raised to 0.
void QHNavSliderMenu::adjustToScrollView(int64_t row) {
    const auto& style = *styleModel_;
    if (style.donotScrollTapViewWhileScroll || style.sizeToFitScreenWidth) return;
    auto button = buttonAtRow(row);
    if (!button) return;
    const float stripWidth = static_cast<float>(contentScrollView_->width());
    const float contentWidth = static_cast<float>(contentScrollView_->contentSize().width);
    float x = static_cast<float>(button->x()) - stripWidth / 2 + style.menuWidth / 2;
    if (x < 0) x = 0;
    if (stripWidth + x > contentWidth) x = contentWidth - stripWidth;
    contentScrollView_->setContentOffset(platform::Point(x, contentScrollView_->contentOffset().y), true);
}

// The delegate is held weakly: locking it keeps it alive for the length of the call, and once it
// is gone the scroll position is simply dropped.
void QHNavSliderMenu::scrollViewDidScroll(platform::ScrollView& scrollView) {
    if (auto delegate = sliderDelegate_.lock()) delegate->navScrollViewDidScroll(scrollView.contentOffset());
}
