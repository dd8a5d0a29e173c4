// The formula form: the method text's newline and placeholder, and the keyboard that moves the form
// only for the method text and only when it is tall.

#include "crops/vk_peifang_controller.h"

#include "crops_fixture.h"

using namespace platform;
using platform::testing::Query;

namespace {

class VKPeifangControllerTest : public CropsScreenTest {
  protected:
    std::shared_ptr<VKPeifangController> open() {
        form_ = ViewControllerBase::create<VKPeifangController>();
        launch(form_, {375, 667});
        return form_;
    }
    void TearDown() override {
        Keyboard::setKeysHeight(std::nullopt);
        CropsScreenTest::TearDown();
    }
    double formShift() const { return form_->view()->transform().ty; }
    double buttonShift() const { return form_->chooseImageButton()->transform().ty; }

    std::shared_ptr<VKPeifangController> form_;
};

TEST_F(VKPeifangControllerTest, ShowsItsFieldsUnderItsTitle) {
    open();
    EXPECT_EQ(form_->title(), "添加配方");
    EXPECT_EQ(form_->saveButton()->cornerRadius(), 2);
    EXPECT_TRUE(form_->saveButton()->clipsToBounds());
    EXPECT_EQ(form_->methodTextView()->returnKeyType(), ReturnKeyType::Done);
    EXPECT_EQ(nav()->navigationBar()->titleColor(), Color::white());
    EXPECT_EQ(nav()->navigationBar()->titleFont()->pointSize(), 18);
    EXPECT_FALSE(nav()->isNavigationBarHidden());
    // Saving and choosing a picture do nothing.
    ui().tap(form_->saveButton());
    ui().tap(form_->chooseImageButton());
    EXPECT_EQ(nav()->viewControllers().size(), 1u);
    EXPECT_FALSE(nav()->presentedViewController());
}

TEST_F(VKPeifangControllerTest, ATallKeyboardLiftsTheFormOnlyForTheMethodText) {
    open();
    struct Case {
        double keys;
        bool method;
        double form, button;
    };
    const Case cases[] = {
        {258, true, -110, -74},                      // 258 / 2 − 55 = 74 further up
        {216, true, 0, 0},                           // not taller than 220
        {220, true, 0, 0},      {258, false, 0, 0},  // the crop field's keyboard
        {300, true, -110, -95},
    };
    for (const auto& c : cases) {
        Keyboard::setKeysHeight(c.keys);
        if (c.method)
            ui().tap(form_->methodTextView());
        else
            ui().tap(form_->cropNameFild());
        EXPECT_EQ(formShift(), c.form) << c.keys << (c.method ? " method" : " crop");
        EXPECT_EQ(buttonShift(), c.button) << c.keys << (c.method ? " method" : " crop");
        EXPECT_EQ(AnimationLog::last()->duration, 0.15);
        // Hiding the keyboard puts both back where the layout has them.
        form_->view()->endEditing(true);
        ui().advance(0.5);
        EXPECT_EQ(formShift(), 0) << c.keys;
        EXPECT_EQ(buttonShift(), 0) << c.keys;
    }
}

TEST_F(VKPeifangControllerTest, OnlyANewlineTypedAloneEndsTheMethodText) {
    open();
    auto method = form_->methodTextView();
    ui().tap(method);
    ui().type(method, "喷雾");
    EXPECT_TRUE(form_->holdLabel()->isHidden());
    ASSERT_TRUE(method->attributedText());
    EXPECT_EQ(method->attributedText()->attributesAt(0).font->pointSize(), 15);
    EXPECT_EQ(method->attributedText()->attributesAt(0).paragraphStyle->lineSpacing, 5);

    // A paste that holds a newline goes in whole.
    ui().type(method, "\n每亩20克", platform::testing::TypeMode::Whole);
    EXPECT_EQ(method->text(), "喷雾\n每亩20克");
    EXPECT_TRUE(method->isFirstResponder());

    // The return key ends editing and inserts nothing.
    ui().type(method, "\n");
    EXPECT_EQ(method->text(), "喷雾\n每亩20克");
    EXPECT_FALSE(method->isFirstResponder());

    // Clearing the text shows the placeholder again.
    ui().tap(method);
    for (int i = 0; i < 8; ++i) method->deleteBackward();
    EXPECT_EQ(method->text(), "");
    EXPECT_FALSE(form_->holdLabel()->isHidden());
}

TEST_F(VKPeifangControllerTest, ATouchOutsideTheFieldsEndsEditing) {
    open();
    ui().tap(form_->binghaiNameFild());
    ASSERT_TRUE(form_->binghaiNameFild()->isFirstResponder());
    ui().pan(Point(300, 400), Point(300, 400), 1);  // blank form, above the keyboard
    EXPECT_FALSE(form_->binghaiNameFild()->isFirstResponder());
}

}  // namespace
