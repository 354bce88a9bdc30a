/*
 * Tests a toolbar button whose State picks one of three border looks. Mouse presses change only
 * the drawn look and report MouseDown, MouseUp and Click through callbacks, and the borders and
 * picture are checked by grabbing the button's pixels. Each test starts from the fixture's shown
 * 28-by-28 button at state 2, whose callbacks append to events in the order they fire.
 */
#include <gtest/gtest.h>

#include <QTest>

#include "addin/host/vbhtoolbox/ksToolButton.h"
#include "addin/host/vbhtoolbox/tests/toolbox_fixture.h"

namespace {

struct ButtonFixture : ::testing::Test {
    // The sandbox's dialog service records the message boxes the button shows, as the state test
    // reads them.
    ToolBoxSandbox sandbox{false};
    ksToolButton button;
    std::vector<std::string> events;

    void SetUp() override {
        button.resize(28, 28);
        // State 2 draws flat, so a press is seen as a change away from flat.
        button.setState(2);
        button.MouseDown = [this](int b, int, float, float) { events.push_back("down " + std::to_string(b)); };
        button.MouseUp = [this](int b, int, float, float) { events.push_back("up " + std::to_string(b)); };
        button.Click = [this] { events.push_back("click"); };
        button.show();
    }
};

TEST_F(ButtonFixture, StateSetsTheLookAndRefusesOtherValues) {
    for (int32_t state : {0, 1, 2}) {
        button.setState(state);
        EXPECT_EQ(button.State(), state);
        EXPECT_EQ(button.look(), state);
    }
    button.setState(0);
    // 3 is out of range, so State stays 0 and one exclamation message is recorded, with its text
    // exactly as the button writes it.
    button.setState(3);
    EXPECT_EQ(button.State(), 0);
    EXPECT_EQ(button.look(), ksToolButton::Raised);
    ASSERT_EQ(sandbox.dialogs->messages.size(), 1u);
    EXPECT_EQ(sandbox.dialogs->messages[0].text, "Invalid sate value!");
    EXPECT_EQ(sandbox.dialogs->messages[0].style, vbrt::msgbox::kExclamation);
}

TEST_F(ButtonFixture, LeftPressDrawsPressedAndReleaseRaisedWithoutChangingState) {
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(button.look(), ksToolButton::Pressed);
    EXPECT_EQ(button.State(), 2);
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(button.look(), ksToolButton::Raised);
    EXPECT_EQ(button.State(), 2);
    // The left button is reported as code 1, and Click comes after the release.
    EXPECT_EQ(events, (std::vector<std::string>{"down 1", "up 1", "click"}));
}

TEST_F(ButtonFixture, RightAndMiddlePressesDrawNothingAndDoNotClick) {
    for (Qt::MouseButton b : {Qt::RightButton, Qt::MiddleButton}) {
        button.setState(2);
        QTest::mousePress(&button, b, {}, QPoint(5, 5));
        EXPECT_EQ(button.look(), ksToolButton::Flat);
        QTest::mouseRelease(&button, b, {}, QPoint(5, 5));
    }
    // Right is reported as 2 and middle as 4, and neither adds a click.
    EXPECT_EQ(events, (std::vector<std::string>{"down 2", "up 2", "down 4", "up 4"}));
}

TEST_F(ButtonFixture, BordersAreWhiteAndShadowRaisedReversedPressedInvisibleFlat) {
    const QColor white(255, 255, 255);
    const QColor shadow = button.palette().color(QPalette::Shadow);
    const QColor surface = button.palette().color(QPalette::Window);
    struct Case {
        int32_t state;
        QColor topLeft, bottomRight;
    };
    // State 0 has white top and left edges with shadow bottom and right, state 1 swaps them, and
    // state 2 paints every edge in the window colour.
    for (const Case& c : {Case{0, white, shadow}, Case{1, shadow, white}, Case{2, surface, surface}}) {
        button.setState(c.state);
        const QImage image = button.grab().toImage();
        EXPECT_EQ(QColor(image.pixel(5, 0)).rgb(), c.topLeft.rgb()) << c.state;
        EXPECT_EQ(QColor(image.pixel(0, 5)).rgb(), c.topLeft.rgb()) << c.state;
        EXPECT_EQ(QColor(image.pixel(27, 5)).rgb(), c.bottomRight.rgb()) << c.state;
        EXPECT_EQ(QColor(image.pixel(5, 27)).rgb(), c.bottomRight.rgb()) << c.state;
    }
}

TEST_F(ButtonFixture, PictureIsDrawnCentredAtItsNaturalSize) {
    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(Qt::red);
    button.setPicture(picture);
    const QImage image = button.grab().toImage();
    // A 16-pixel picture in 28 pixels starts at (28-16)/2 = 6 and ends at 21, so 5 and 22 lie
    // outside it.
    EXPECT_EQ(image.pixelColor(6, 6), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(21, 21), QColor(Qt::red));
    EXPECT_NE(image.pixelColor(5, 5), QColor(Qt::red));
    EXPECT_NE(image.pixelColor(22, 22), QColor(Qt::red));
}

}  // namespace
