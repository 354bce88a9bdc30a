/*
 * Checks the window-placement rules at two levels. A table drives RestoredPlacement directly with
 * stored key/value pairs against a fixed 15360 by 11520 twips screen, so each rule is seen without
 * any widget. The fixture tests then pass real widgets through SaveWindowPosition, the profile
 * store and RestoreWindowPosition. They read sections back with the application and section names
 * in other letter cases than they were written with.
 */
#include <gtest/gtest.h>

#include <QScreen>
#include <QWidget>

#include "common/vbhsettings/window_position.h"
#include "vbprofile/tests/profile_env.h"
#include "vbrt/twips.h"

namespace {

using Settings::RestoredPlacement;
using Settings::WindowPlacement;

// Bounds traced: 0.95 × 15360 = 14592, so Left 14591 is taken and 14592 is not; 0.95 × 11520 =
// 10944 bounds Top the same way. A value that is not a number, or too big for a Long, ends the
// reading. In "not a number stops", Top 90 is already taken and Width is never read; in "too big",
// the later Left 1 is never reached.
TEST(RestoredPlacement, RulesOfTheStoredValues) {
    // A 15360 x 11520 twips screen (1024 x 768 at 96 dpi) and a 6000 x 4000
    // window: centred at 4680, 3760.
    struct Case {
        const char* name;
        profile::SettingPairs stored;
        bool restoreSize;
        WindowPlacement expected;
    } cases[] = {
        {"nothing stored", {}, true, {4680, 3760, 6000, 4000}},
        {"all taken",
         {{"Left", "100"}, {"Top", "200"}, {"Height", "3000"}, {"Width", "5000"}},
         true,
         {100, 200, 5000, 3000}},
        {"size kept",
         {{"Left", "100"}, {"Top", "200"}, {"Height", "3000"}, {"Width", "5000"}},
         false,
         {100, 200, 6000, 4000}},
        {"left not below 0.95 of the screen", {{"Left", "15000"}}, true, {4680, 3760, 6000, 4000}},
        {"left just below", {{"Left", "14591"}}, true, {14591, 3760, 6000, 4000}},
        {"left at the bound", {{"Left", "14592"}}, true, {4680, 3760, 6000, 4000}},
        {"top at the bound", {{"Top", "10944"}}, true, {4680, 3760, 6000, 4000}},
        {"negative used", {{"Left", "-200"}, {"Top", "-15"}}, true, {-200, -15, 6000, 4000}},
        {"other keys ignored, whatever they hold",
         {{"Maximized", "True"}, {"Left", "30"}, {"State", "x"}, {"Top", "40"}},
         true,
         {30, 40, 6000, 4000}},
        {"exact key names", {{"left", "30"}, {"WIDTH", "100"}}, true, {4680, 3760, 6000, 4000}},
        {"not a number stops", {{"Top", "90"}, {"Left", "abc"}, {"Width", "100"}}, true, {4680, 90, 6000, 4000}},
        {"whole twips, half to even", {{"Left", "2.5"}, {"Top", "3.5"}}, true, {2, 4, 6000, 4000}},
        {"too big for a Long stops", {{"Width", "99999999999"}, {"Left", "1"}}, true, {4680, 3760, 6000, 4000}},
    };
    for (const auto& c : cases) {
        WindowPlacement p = RestoredPlacement(c.stored, 6000, 4000, 15360, 11520, c.restoreSize);
        EXPECT_EQ(p.left, c.expected.left) << c.name;
        EXPECT_EQ(p.top, c.expected.top) << c.name;
        EXPECT_EQ(p.width, c.expected.width) << c.name;
        EXPECT_EQ(p.height, c.expected.height) << c.name;
    }
    // (15360 - 6001) / 2 = 4679.5, which rounds half to even to 4680, as 2.5 becomes 2 and 3.5
    // becomes 4 in the table.
    EXPECT_EQ(RestoredPlacement({}, 6001, 4001, 15360, 11520, false).left, 4680) << "4679.5 goes to even";
}

// Each test gets its own ProfileEnvironment, constructed before the test body and destroyed after
// it.
class WindowPositionTest : public ::testing::Test {
protected:
    ProfileEnvironment env;
};

TEST_F(WindowPositionTest, SavedPositionIsRestoredInTwips) {
    QWidget saved;
    // The widget is never shown, and the expected values are this geometry times kTwipsPerPixel,
    // so the stored frame equals the geometry set here.
    saved.setGeometry(40, 30, 320, 200);
    const int tpp = vbrt::kTwipsPerPixel;
    ASSERT_TRUE(Settings::SaveWindowPosition("Options Window", saved));
    auto stored = profile::GetAllSettings("VB Halvornex for VB5", "options window");
    // The pairs come back in the order SaveWindowPosition writes them: Left, Top, Height, Width.
    ASSERT_EQ(stored.size(), 4u);
    EXPECT_EQ(stored[0], std::make_pair(std::string("Left"), std::to_string(40 * tpp)));
    EXPECT_EQ(stored[1], std::make_pair(std::string("Top"), std::to_string(30 * tpp)));
    EXPECT_EQ(stored[2], std::make_pair(std::string("Height"), std::to_string(200 * tpp)));
    EXPECT_EQ(stored[3], std::make_pair(std::string("Width"), std::to_string(320 * tpp)));

    QWidget restored;
    restored.resize(100, 80);
    Settings::RestoreWindowPosition("Options Window", restored, true);
    EXPECT_EQ(restored.frameGeometry(), QRect(40, 30, 320, 200));

    QWidget keepsSize;
    keepsSize.resize(100, 80);
    Settings::RestoreWindowPosition("Options Window", keepsSize, false);
    EXPECT_EQ(keepsSize.frameGeometry(), QRect(40, 30, 100, 80));
}

TEST_F(WindowPositionTest, PositionOffTheScreenIsCentred) {
    QWidget form;
    form.resize(200, 100);
    const int tpp = vbrt::kTwipsPerPixel;
    const QSize screen = form.screen()->geometry().size();
    // Left at the full screen width is not below 0.95 of it, so the form is centred across; Top
    // -300 is negative and kept, which is -20 pixels at 15 twips per pixel.
    ASSERT_TRUE(
        profile::SaveSetting("VB Halvornex For VB5", "Find Macro", "Left", std::to_string(screen.width() * tpp)));
    ASSERT_TRUE(profile::SaveSetting("VB Halvornex For VB5", "Find Macro", "Top", "-300"));
    Settings::RestoreWindowPosition("Find Macro", form, true);
    EXPECT_EQ(form.frameGeometry(), QRect((screen.width() - 200) / 2, -300 / tpp, 200, 100));

    QWidget fresh;
    fresh.resize(200, 100);
    // A section with no keys leaves both axes centred at the present size.
    Settings::RestoreWindowPosition("Never Saved", fresh, true);
    EXPECT_EQ(fresh.frameGeometry().topLeft(), QPoint((screen.width() - 200) / 2, (screen.height() - 100) / 2));
}

}  // namespace
