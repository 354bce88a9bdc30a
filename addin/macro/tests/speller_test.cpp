#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>

#include "automation/tests/raised.h"
#include "common/vbhsettings/Settings.h"
#include "automation/registry.h"
#include "addin/macro/speller/frmSpellCheck.h"
#include "addin/macro/speller/ksSpeller.h"
#include "addin/macro/macro_classes.h"
#include "vbprofile/settings_store.h"
#include "vbspell/check_control.h"
#include "testsupport/accessibility_check.h"
#include "testsupport/help_places.h"
#include "testsupport/recording_dialog_service.h"
#include "testsupport/temp_dir.h"

using automation::Variant;

namespace {

namespace mb = vbrt::msgbox;

// The checker's options dialog, replaced by what the test does to the
// control.
class ScriptedOptions : public SpellDialogServices {
public:
    std::function<void(spell::CheckControl&)> options;
    void showOptions(QWidget*, spell::CheckControl& control) override {
        if (options) options(control);
    }
};

// Answers the dialogs through the recording dialog service: each shown
// dialog gets the next script, which works it with clicks and keys as a
// user would; a dialog nobody expected fails the test.
struct ScriptedDialogs {
    using Script = std::function<void(frmSpellCheck&)>;
    testsupport::ScopedDialogService service;
    std::vector<std::string> dialogWords;  // the word each dialog showed

    ScriptedDialogs() { service->strictModal = true; }
    void expect(Script script) {
        service->modalDrivers.push_back([this, script = std::move(script)](QDialog& dialog) {
            auto* form = dynamic_cast<frmSpellCheck*>(&dialog);
            ASSERT_NE(form, nullptr) << "not the spell-check dialog: " << dialog.objectName().toStdString();
            dialogWords.push_back(form->Misspell->text().toStdString());
            script(*form);
        });
    }
    std::vector<std::string> messages() const { return service->messageTexts(); }
};

void click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

void chooseSuggestion(frmSpellCheck& form, const QString& text) {
    const auto found = form.SuggestList->findItems(text, Qt::MatchExactly);
    ASSERT_FALSE(found.isEmpty()) << text.toStdString();
    const QRect rect = form.SuggestList->visualItemRect(found.front());
    QTest::mouseClick(form.SuggestList->viewport(), Qt::LeftButton, {}, rect.center());
}

class SpellerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("XDG_CONFIG_HOME", folder_.c_str(), 1);
        options_ = std::make_shared<ScriptedOptions>();
        ksSpeller::setDefaultServices(options_);
    }
    void TearDown() override { ksSpeller::setDefaultServices(nullptr); }
    std::string userDictionary() const { return folder_ + "/halvornex/Custom.dic"; }

    const testsupport::TempDir dir_;
    const std::string& folder_ = dir_.path();
    ScriptedDialogs dialogs_;
    std::shared_ptr<ScriptedOptions> options_;
};

TEST_F(SpellerTest, TextWithMisspellingsThroughTheDialog) {
    auto speller = std::make_shared<ksSpeller>();
    auto& s = dialogs_;
    // "Thiss": ignore it everywhere.
    s.expect([](frmSpellCheck& f) {
        EXPECT_EQ(f.txtSpellcheck->textCursor().selectedText(), "Thiss");
        click(f.IgnoreAll);
    });
    // "sentense": pick a suggestion from the list and replace this one.
    s.expect([](frmSpellCheck& f) {
        EXPECT_TRUE(f.SuggestList->isEnabled());
        chooseSuggestion(f, "sentence");
        EXPECT_EQ(f.ReplaceWith->text(), "sentence");
        click(f.Replace);
    });
    // "mistaek": replace every one, typing the word.
    s.expect([](frmSpellCheck& f) {
        f.ReplaceWith->setText("mistake");
        click(f.ReplaceAll);
    });
    // "Halvornex": into the user dictionary.
    s.expect([this](frmSpellCheck& f) {
        EXPECT_TRUE(f.AddTo->isEnabled());
        EXPECT_EQ(f.Customs->currentText().toStdString(), userDictionary());
        click(f.AddTo);
    });

    speller->call("CheckText", {Variant("Thiss sentense has a mistaek. Another mistaek, Thiss again, and Halvornex.")});
    EXPECT_EQ(s.dialogWords, (std::vector<std::string>{"Thiss", "sentense", "mistaek", "Halvornex"}));
    EXPECT_EQ(speller->get("Text").toString(),
              "Thiss sentence has a mistake. Another mistake, Thiss again, and Halvornex.");
    EXPECT_TRUE(speller->get("ReplaceOccurred").toBool());
    EXPECT_EQ(speller->get("ResultCode").toInteger(), 0);
    EXPECT_TRUE(s.messages().empty());
    EXPECT_EQ(testsupport::readFile(userDictionary()), "Halvornex\r\n");

    // Restart: the settings name the user dictionary and its word is known.
    speller.reset();
    EXPECT_EQ(profile::GetSetting(Settings::kAppName, "Spell Check", "Custom Dictionary 1"), userDictionary());
    EXPECT_EQ(profile::GetSetting(Settings::kAppName, "Spell Check", "Standard Dictionary 1"), "en_US");
    ksSpeller again;
    again.CheckText("Halvornex is fine.");
    EXPECT_EQ(s.dialogWords.size(), 4u);
    EXPECT_EQ(again.ResultCode(), 0);
    EXPECT_FALSE(again.ReplaceOccurred());
    EXPECT_EQ(again.Text(), "Halvornex is fine.");
}

TEST_F(SpellerTest, CancelKeepsEarlierReplacementsWhicheverWayTheDialogCloses) {
    using Close = std::function<void(frmSpellCheck&)>;
    const Close closes[] = {
        [](frmSpellCheck& f) { click(f.Cancel); },
        [](frmSpellCheck& f) { QTest::keyClick(&f, Qt::Key_Escape); },
        [](frmSpellCheck& f) { f.close(); },
    };
    for (const Close& close : closes) {
        ksSpeller speller;
        dialogs_.expect([](frmSpellCheck& f) {
            f.ReplaceWith->setText("word");
            click(f.Replace);
        });
        dialogs_.expect(close);
        speller.CheckText("wrod and wrods");
        EXPECT_EQ(speller.ResultCode(), -3);
        EXPECT_EQ(speller.Text(), "word and wrods");
        EXPECT_TRUE(speller.ReplaceOccurred());
    }
}

TEST_F(SpellerTest, ReplacePromptOffersTheReplacementAtEachFurtherOccurrence) {
    ksSpeller speller;
    dialogs_.expect([](frmSpellCheck& f) {
        QTest::keyClick(f.SuggestList, Qt::Key_Down);  // a choice by keys counts too
        EXPECT_EQ(f.ReplaceWith->text(), f.SuggestList->item(1)->text());
        f.ReplaceWith->setText("receive");
        click(f.Confirm);
    });
    dialogs_.expect([](frmSpellCheck& f) {
        EXPECT_EQ(f.Misspell->text(), "recieve");
        EXPECT_EQ(f.ReplaceWith->text(), "receive");
        click(f.Ignore);
    });
    dialogs_.expect([](frmSpellCheck& f) {
        EXPECT_EQ(f.ReplaceWith->text(), "receive");
        click(f.Replace);
    });
    speller.CheckText("recieve, recieve, recieve");
    EXPECT_EQ(dialogs_.dialogWords, (std::vector<std::string>{"recieve", "recieve", "recieve"}));
    EXPECT_EQ(speller.Text(), "receive, recieve, receive");
}

TEST_F(SpellerTest, ReplacementNotInTheDictionaryKeepsTheDialogOpen) {
    ksSpeller speller;
    dialogs_.expect([this](frmSpellCheck& f) {
        f.ReplaceWith->setText("wrodd");
        click(f.Replace);
        EXPECT_EQ(dialogs_.messages(), (std::vector<std::string>{"Replacement word not in dictionary"}));
        EXPECT_EQ(dialogs_.service->messages[0].title, "VB Halvornex");
        EXPECT_EQ(dialogs_.service->messages[0].style, mb::kInformation | mb::kOkOnly);
        EXPECT_TRUE(f.isVisible());
        click(f.Ignore);
    });
    speller.CheckText("a wrod");
    EXPECT_EQ(speller.ResultCode(), 0);
    EXPECT_EQ(speller.Text(), "a wrod");
    EXPECT_FALSE(speller.ReplaceOccurred());
}

TEST_F(SpellerTest, TextWithoutMisspellingsShowsNoDialog) {
    ksSpeller speller;
    speller.CheckText("Nothing wrong here.", "Comment:");
    EXPECT_TRUE(dialogs_.dialogWords.empty());
    EXPECT_EQ(speller.Text(), "Nothing wrong here.");
    EXPECT_FALSE(speller.ReplaceOccurred());
}

TEST_F(SpellerTest, DialogShowsDescriptionSuggestionsAndHelp) {
    ksSpeller speller;
    dialogs_.expect([this](frmSpellCheck& f) {
        EXPECT_EQ(f.windowTitle(), "Spell Check");
        EXPECT_EQ(f.lblDescription->text(), "Procedure comment:");
        EXPECT_EQ(f.Misspell->text(), "xqzvw");
        EXPECT_FALSE(f.SuggestList->isEnabled());
        EXPECT_EQ(f.SuggestList->item(0)->text(), "[No suggestions]");
        f.ReplaceWith->setText("helo");
        click(f.RepSuggestions);
        EXPECT_TRUE(f.SuggestList->isEnabled());
        EXPECT_EQ(f.ReplaceWith->text(), f.SuggestList->item(0)->text());
        QTest::keyClick(f.ReplaceWith, Qt::Key_F1);
        ASSERT_EQ(dialogs_.service->helpShown.size(), 1u);
        EXPECT_TRUE(dialogs_.service->helpShown[0].file.ends_with("/Vspeller.hlp"));
        EXPECT_EQ(dialogs_.service->helpShown[0].context, 3);
        click(f.Cancel);
    });
    speller.CheckText("xqzvw", "Procedure comment:");
    EXPECT_EQ(speller.ResultCode(), -3);
    EXPECT_EQ(profile::GetAllSettings(Settings::kAppName, "Spellcheck Dialog").size(), 4u);
}

TEST_F(SpellerTest, WithoutACustomDictionaryAddingIsOffAndOptionsCanAddOne) {
    ksSpeller speller(spell::CheckControl::Defaults{"en_US", ""});
    const std::string added = folder_ + "/mine.dic";
    options_->options = [&](spell::CheckControl& control) { control.useCustom(added); };
    dialogs_.expect([](frmSpellCheck& f) {
        EXPECT_FALSE(f.Customs->isEnabled());
        EXPECT_FALSE(f.AddTo->isEnabled());
        click(f.Options);
        EXPECT_TRUE(f.Customs->isEnabled());
        EXPECT_TRUE(f.AddTo->isEnabled());
        click(f.AddTo);
    });
    speller.CheckText("Qwzxy");
    EXPECT_EQ(testsupport::readFile(added), "Qwzxy\r\n");
}

TEST_F(SpellerTest, OptionsDialogUsesTheWordListChosenWithoutAskingToOverwriteIt) {
    ksSpeller speller(spell::CheckControl::Defaults{"en_US", ""});
    const std::string chosen = folder_ + "/mine.dic";
    dialogs_.service->saveAnswers = {chosen};
    dialogs_.service->modalDrivers.push_back([](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Spelling Options");
        for (QPushButton* b : dialog.findChildren<QPushButton*>())
            if (b->text() == "&Add...") click(b);
        dialog.reject();
    });
    SpellDialogServices().showOptions(nullptr, speller.SpellControl());
    ASSERT_EQ(dialogs_.service->fileQuestions.size(), 1u);
    const auto& question = dialogs_.service->fileQuestions[0];
    EXPECT_EQ(question.kind, testsupport::RecordingDialogService::FileQuestion::Kind::Save);
    EXPECT_EQ(question.request.title, "Custom Dictionary");
    EXPECT_EQ(question.request.filter, "Word lists (*.dic *.txt)|*.dic;*.txt|All files (*)|*");
    EXPECT_FALSE(question.request.askBeforeOverwriting);
    ASSERT_EQ(speller.SpellControl().customCount(), 1);
    EXPECT_EQ(speller.SpellControl().customName(1), chosen);
}

// The options dialog as a keyboard-only or screen-reader user meets it:
// its lists named by their labels, Tab round its controls, Escape to close,
// and F1 opens its own section of the spell checker's page.
TEST_F(SpellerTest, OptionsDialogIsReachedByKeysAndF1OpensItsSection) {
    ksSpeller speller(spell::CheckControl::Defaults{"en_US", ""});
    std::vector<std::string> faults{"not shown"};
    dialogs_.service->modalDrivers.push_back([&](QDialog& dialog) {
        dialogs_.service->helpShown.clear();
        QTest::keyClick(dialog.focusWidget() ? dialog.focusWidget() : &dialog, Qt::Key_F1);
        EXPECT_EQ(testsupport::helpPlaces(*dialogs_.service),
                  std::vector<std::string>{"addin/speller.html#spelling-options"});
        faults = testsupport::accessibilityFaults(dialog);
    });
    SpellDialogServices().showOptions(nullptr, speller.SpellControl());
    EXPECT_EQ(faults, std::vector<std::string>{});
}

TEST_F(SpellerTest, UserDictionaryThatCannotBeSavedIsReportedAndTheWordStaysOpen) {
    const std::string sub = folder_ + "/sub";
    std::filesystem::create_directory(sub);
    ksSpeller speller(spell::CheckControl::Defaults{"en_US", sub + "/user.dic"});
    dialogs_.expect([&](frmSpellCheck& f) {
        EXPECT_TRUE(f.AddTo->isEnabled());
        std::filesystem::remove_all(sub);
        click(f.AddTo);
        ASSERT_EQ(dialogs_.messages().size(), 1u);
        EXPECT_NE(dialogs_.messages()[0].find("Cannot save the custom dictionary"), std::string::npos);
        EXPECT_TRUE(f.isVisible());
        click(f.Ignore);
    });
    speller.CheckText("Qwzxy");
    EXPECT_EQ(speller.ResultCode(), 0);

    // A dictionary whose folder is gone is not offered at all.
    dialogs_.expect([](frmSpellCheck& f) {
        EXPECT_FALSE(f.AddTo->isEnabled());
        EXPECT_FALSE(f.Customs->isEnabled());
        click(f.Ignore);
    });
    speller.CheckText("Qwzxy");
}

TEST_F(SpellerTest, RemovedDictionariesAreBlankedInTheSettings) {
    profile::SaveSetting(Settings::kAppName, "Spell Check", "Custom Dictionary 1", folder_ + "/one.dic");
    profile::SaveSetting(Settings::kAppName, "Spell Check", "Custom Dictionary 2", folder_ + "/two.dic");
    profile::SaveSetting(Settings::kAppName, "Spell Check", "Standard Dictionary 1", "en_US");
    profile::SaveSetting(Settings::kAppName, "Spell Check", "Standard Dictionary 2", "xx_GONE");
    {
        ksSpeller speller;
        EXPECT_EQ(speller.SpellControl().customCount(), 2);
        EXPECT_EQ(speller.SpellControl().standardCount(), 1);
        speller.SpellControl().removeCustom(1);
    }
    const profile::SettingPairs expected = {{"Custom Dictionary 1", folder_ + "/two.dic"},
                                            {"Custom Dictionary 2", ""},
                                            {"Standard Dictionary 1", "en_US"},
                                            {"Standard Dictionary 2", ""}};
    EXPECT_EQ(profile::GetAllSettings(Settings::kAppName, "Spell Check"), expected);
}

TEST_F(SpellerTest, MissingDictionaryIsAClearErrorForTheMacro) {
    ksSpeller speller(spell::CheckControl::Defaults{"xx_NOWHERE", ""});
    try {
        speller.CheckText("hello");
        FAIL() << "no error";
    } catch (const automation::Error& e) {
        EXPECT_EQ(e.number(), kDictionaryError);
        EXPECT_NE(e.description().find("xx_NOWHERE"), std::string::npos);
    }
}

TEST_F(SpellerTest, CreatableAndReachedByName) {
    registerMacroClasses();
    auto speller = automation::createObject("VBHalvornex5.ksSpeller");
    EXPECT_EQ(speller->classInfo().memberNames(),
              (std::vector<std::string>{"CheckText", "Error", "Popup", "ReplaceOccurred", "ResultCode", "Text"}));
    speller->let("Error", Variant(int32_t(12)));
    EXPECT_EQ(speller->get("Error").toLong(), 12);
    EXPECT_EQ(speller->get("Text").toString(), "");
}

}  // namespace
