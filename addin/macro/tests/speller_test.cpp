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
#include "common/settings/Settings.h"
#include "automation/registry.h"
#include "addin/macro/speller/frmSpellCheck.h"
#include "addin/macro/speller/ksSpeller.h"
#include "addin/macro/macro_classes.h"
#include "profile/settings_store.h"
#include "spell/check_control.h"

using automation::Variant;

namespace {

// Answers the dialogs: each shown dialog gets the next script, which works
// it with clicks and keys as a user would.
class ScriptedServices : public SpellDialogServices {
public:
    using Script = std::function<void(frmSpellCheck&)>;
    std::deque<Script> scripts;
    std::vector<std::string> dialogWords;  // the word each dialog showed
    std::vector<std::string> messages;
    std::vector<std::pair<std::string, int>> helpCalls;
    std::function<void(spell::CheckControl&)> options;

    void runModal(QDialog& dialog) override {
        auto& form = static_cast<frmSpellCheck&>(dialog);
        dialogWords.push_back(form.Misspell->text().toStdString());
        form.show();
        QApplication::processEvents();
        ASSERT_FALSE(scripts.empty()) << "a dialog nobody expected for " << dialogWords.back();
        Script script = std::move(scripts.front());
        scripts.pop_front();
        script(form);
    }
    void showMessage(QWidget*, const std::string& text, const std::string&) override { messages.push_back(text); }
    void showHelp(QWidget*, const std::string& helpFile, int command) override { helpCalls.emplace_back(helpFile, command); }
    void showOptions(QWidget*, spell::CheckControl& control) override {
        if (options) options(control);
    }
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
        char pattern[] = "/tmp/spellertest-XXXXXX";
        folder_ = ::mkdtemp(pattern);
        ::setenv("XDG_CONFIG_HOME", folder_.c_str(), 1);
        services_ = std::make_shared<ScriptedServices>();
        ksSpeller::setDefaultServices(services_);
    }
    void TearDown() override {
        ksSpeller::setDefaultServices(nullptr);
        std::filesystem::remove_all(folder_);
    }
    std::string userDictionary() const { return folder_ + "/halvornex/Custom.dic"; }
    std::string readFile(const std::string& path) const {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    std::string folder_;
    std::shared_ptr<ScriptedServices> services_;
};

TEST_F(SpellerTest, TextWithMisspellingsThroughTheDialog) {
    auto speller = std::make_shared<ksSpeller>();
    auto& s = *services_;
    // "Thiss": ignore it everywhere.
    s.scripts.push_back([](frmSpellCheck& f) {
        EXPECT_EQ(f.txtSpellcheck->textCursor().selectedText(), "Thiss");
        click(f.IgnoreAll);
    });
    // "sentense": pick a suggestion from the list and replace this one.
    s.scripts.push_back([](frmSpellCheck& f) {
        EXPECT_TRUE(f.SuggestList->isEnabled());
        chooseSuggestion(f, "sentence");
        EXPECT_EQ(f.ReplaceWith->text(), "sentence");
        click(f.Replace);
    });
    // "mistaek": replace every one, typing the word.
    s.scripts.push_back([](frmSpellCheck& f) {
        f.ReplaceWith->setText("mistake");
        click(f.ReplaceAll);
    });
    // "Halvornex": into the user dictionary.
    s.scripts.push_back([this](frmSpellCheck& f) {
        EXPECT_TRUE(f.AddTo->isEnabled());
        EXPECT_EQ(f.Customs->currentText().toStdString(), userDictionary());
        click(f.AddTo);
    });

    speller->call("CheckText", {Variant("Thiss sentense has a mistaek. Another mistaek, Thiss again, and Halvornex.")});
    EXPECT_EQ(s.dialogWords, (std::vector<std::string>{"Thiss", "sentense", "mistaek", "Halvornex"}));
    EXPECT_EQ(speller->get("Text").toString(), "Thiss sentence has a mistake. Another mistake, Thiss again, and Halvornex.");
    EXPECT_TRUE(speller->get("ReplaceOccurred").toBool());
    EXPECT_EQ(speller->get("ResultCode").toInteger(), 0);
    EXPECT_TRUE(s.messages.empty());
    EXPECT_EQ(readFile(userDictionary()), "Halvornex\r\n");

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
        services_->scripts.push_back([](frmSpellCheck& f) {
            f.ReplaceWith->setText("word");
            click(f.Replace);
        });
        services_->scripts.push_back(close);
        speller.CheckText("wrod and wrods");
        EXPECT_EQ(speller.ResultCode(), -3);
        EXPECT_EQ(speller.Text(), "word and wrods");
        EXPECT_TRUE(speller.ReplaceOccurred());
    }
}

TEST_F(SpellerTest, ReplacePromptOffersTheReplacementAtEachFurtherOccurrence) {
    ksSpeller speller;
    services_->scripts.push_back([](frmSpellCheck& f) {
        QTest::keyClick(f.SuggestList, Qt::Key_Down);  // a choice by keys counts too
        EXPECT_EQ(f.ReplaceWith->text(), f.SuggestList->item(1)->text());
        f.ReplaceWith->setText("receive");
        click(f.Confirm);
    });
    services_->scripts.push_back([](frmSpellCheck& f) {
        EXPECT_EQ(f.Misspell->text(), "recieve");
        EXPECT_EQ(f.ReplaceWith->text(), "receive");
        click(f.Ignore);
    });
    services_->scripts.push_back([](frmSpellCheck& f) {
        EXPECT_EQ(f.ReplaceWith->text(), "receive");
        click(f.Replace);
    });
    speller.CheckText("recieve, recieve, recieve");
    EXPECT_EQ(services_->dialogWords, (std::vector<std::string>{"recieve", "recieve", "recieve"}));
    EXPECT_EQ(speller.Text(), "receive, recieve, receive");
}

TEST_F(SpellerTest, ReplacementNotInTheDictionaryKeepsTheDialogOpen) {
    ksSpeller speller;
    services_->scripts.push_back([this](frmSpellCheck& f) {
        f.ReplaceWith->setText("wrodd");
        click(f.Replace);
        EXPECT_EQ(services_->messages, (std::vector<std::string>{"Replacement word not in dictionary"}));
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
    EXPECT_TRUE(services_->dialogWords.empty());
    EXPECT_EQ(speller.Text(), "Nothing wrong here.");
    EXPECT_FALSE(speller.ReplaceOccurred());
}

TEST_F(SpellerTest, DialogShowsDescriptionSuggestionsAndHelp) {
    ksSpeller speller;
    services_->scripts.push_back([this](frmSpellCheck& f) {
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
        ASSERT_EQ(services_->helpCalls.size(), 1u);
        EXPECT_TRUE(services_->helpCalls[0].first.ends_with("/Vspeller.hlp"));
        EXPECT_EQ(services_->helpCalls[0].second, 3);
        click(f.Cancel);
    });
    speller.CheckText("xqzvw", "Procedure comment:");
    EXPECT_EQ(speller.ResultCode(), -3);
    EXPECT_EQ(profile::GetAllSettings(Settings::kAppName, "Spellcheck Dialog").size(), 4u);
}

TEST_F(SpellerTest, WithoutACustomDictionaryAddingIsOffAndOptionsCanAddOne) {
    ksSpeller speller(spell::CheckControl::Defaults{"en_US", ""});
    const std::string added = folder_ + "/mine.dic";
    services_->options = [&](spell::CheckControl& control) { control.useCustom(added); };
    services_->scripts.push_back([](frmSpellCheck& f) {
        EXPECT_FALSE(f.Customs->isEnabled());
        EXPECT_FALSE(f.AddTo->isEnabled());
        click(f.Options);
        EXPECT_TRUE(f.Customs->isEnabled());
        EXPECT_TRUE(f.AddTo->isEnabled());
        click(f.AddTo);
    });
    speller.CheckText("Qwzxy");
    EXPECT_EQ(readFile(added), "Qwzxy\r\n");
}

TEST_F(SpellerTest, UserDictionaryThatCannotBeSavedIsReportedAndTheWordStaysOpen) {
    const std::string sub = folder_ + "/sub";
    std::filesystem::create_directory(sub);
    ksSpeller speller(spell::CheckControl::Defaults{"en_US", sub + "/user.dic"});
    services_->scripts.push_back([&](frmSpellCheck& f) {
        EXPECT_TRUE(f.AddTo->isEnabled());
        std::filesystem::remove_all(sub);
        click(f.AddTo);
        ASSERT_EQ(services_->messages.size(), 1u);
        EXPECT_NE(services_->messages[0].find("Cannot save the custom dictionary"), std::string::npos);
        EXPECT_TRUE(f.isVisible());
        click(f.Ignore);
    });
    speller.CheckText("Qwzxy");
    EXPECT_EQ(speller.ResultCode(), 0);

    // A dictionary whose folder is gone is not offered at all.
    services_->scripts.push_back([](frmSpellCheck& f) {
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
