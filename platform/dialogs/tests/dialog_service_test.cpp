#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractFileIconProvider>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <functional>

#include "dialogs/dialog_service.h"
#include "vbfs/atomic_file.h"
#include "testsupport/recording_dialog_service.h"
#include "testsupport/temp_dir.h"

namespace {

namespace mb = vbrt::msgbox;

TEST(QtNameFilters, EachPairBecomesOneFilterWithItsPatterns) {
    const struct {
        const char* basic;
        QStringList qt;
    } cases[] = {
        {"Text (*.txt)|*.txt", {"Text (*.txt)"}},
        {"Format Settings(*.ksf)|*.ksf", {"Format Settings(*.ksf)"}},
        {"Tool Sets (kst)|*.kst|All Files|*.*", {"Tool Sets (kst) (*.kst)", "All Files (*.*)"}},
        {"Pictures|*.bmp;*.ico", {"Pictures (*.bmp *.ico)"}},
        {"Pictures (*.bmp;*.ico)|*.bmp;*.ico", {"Pictures (*.bmp;*.ico) (*.bmp *.ico)"}},
        {"|*.kst", {"(*.kst)"}},
        {"Caf\xe9 (*.k)|*.k", {QString::fromUtf8("Café (*.k)")}},
        {"", {}},
        {"Lonely", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.basic);
        EXPECT_EQ(dialogs::qtNameFilters(c.basic), c.qt);
    }
    EXPECT_EQ(dialogs::qtFilter("A|*.a|B|*.b"), "A (*.a);;B (*.b)");
}

// Runs `act` on the next modal widget once the event loop opens it.
void whenShown(std::function<void(QWidget*)> act) {
    QTimer::singleShot(0, [act] {
        QWidget* modal = nullptr;
        EXPECT_TRUE(QTest::qWaitFor([&] { return (modal = QApplication::activeModalWidget()) != nullptr; }, 5000));
        ASSERT_NE(modal, nullptr);
        act(modal);
    });
}

TEST(QtDialogService, MessageBoxHasBasicsButtonsAndAnswersAsBasicDoes) {
    auto service = dialogs::qtDialogService();
    const struct {
        int style;
        int key;  // pressed on the box
        int answer;
        int buttons;
    } cases[] = {
        {mb::kOkOnly, Qt::Key_Return, mb::kOk, 1},
        {mb::kOkOnly, Qt::Key_Escape, mb::kOk, 1},
        {mb::kYesNoCancel + mb::kQuestion + mb::kDefaultButton2, Qt::Key_Return, mb::kNo, 3},
        {mb::kYesNoCancel, Qt::Key_Escape, mb::kCancel, 3},
        {mb::kOkCancel + mb::kDefaultButton2, Qt::Key_Return, mb::kCancel, 2},
        {mb::kAbortRetryIgnore + mb::kDefaultButton3, Qt::Key_Return, mb::kIgnore, 3},
        {mb::kRetryCancel + mb::kCritical, Qt::Key_Return, mb::kRetry, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.style);
        int buttons = 0;
        QString text;
        whenShown([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(box, nullptr);
            buttons = static_cast<int>(box->buttons().size());
            text = box->text();
            QTest::keyClick(box, static_cast<Qt::Key>(c.key));
        });
        EXPECT_EQ(service->message(nullptr, "Caf\xe9?", "Title", c.style), c.answer);
        EXPECT_EQ(buttons, c.buttons);
        EXPECT_EQ(text, QString::fromUtf8("Café?"));
    }
}

// A message that names a file in a folder named in Cyrillic or Chinese shows
// the name as the system has it.
TEST(QtDialogService, MessageBoxShowsFileNamesInAnyScript) {
    auto service = dialogs::qtDialogService();
    for (const std::string& folder : {std::string("\xD0\x9F\xD1\x80\xD0\xBE\xD0\xB5\xD0\xBA\xD1\x82"),
                                      std::string("CM CT \xE5\xB0\x88\xE6\xA1\x88")}) {
        QString text;
        whenShown([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(box, nullptr);
            text = box->text();
            box->button(QMessageBox::Ok)->click();
        });
        EXPECT_EQ(service->message(nullptr, "Caf\xE9 not found in /tmp/" + folder, "T", mb::kOkOnly), mb::kOk);
        EXPECT_EQ(text, QString::fromUtf8("Café not found in /tmp/" + folder)) << folder;
    }
}

TEST(QtDialogService, MessageBoxAnswersTheButtonClicked) {
    auto service = dialogs::qtDialogService();
    whenShown([](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        box->button(QMessageBox::Cancel)->click();
    });
    EXPECT_EQ(service->message(nullptr, "Save?", "T", mb::kYesNoCancel), mb::kCancel);
}

TEST(QtDialogService, OpenDialogStartsInTheFolderWithTheFilterAndGivesThePath) {
    testsupport::TempDir dir;
    const std::string file = dir.path() + "/one.kst";
    ASSERT_TRUE(vbfs::writeFileAtomically(file, "x"));
    auto service = dialogs::qtDialogService();
    QStringList filters;
    QString folder;
    whenShown([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        filters = dialog->nameFilters();
        folder = dialog->directory().absolutePath();
        dialog->selectFile("one.kst");
        static_cast<QDialog*>(dialog)->accept();
    });
    dialogs::FileRequest request{"Open", dir.path(), "Tool Sets (kst)|*.kst|All Files|*.*", 1, "", "kst"};
    std::optional<std::string> chosen = service->chooseFileToOpen(nullptr, request);
    EXPECT_EQ(chosen, file);
    EXPECT_EQ(filters, (QStringList{"Tool Sets (kst) (*.kst)", "All Files (*.*)"}));
    EXPECT_EQ(folder.toStdString(), dir.path());
}

// A file's type in the dialog is the kind its filter names, whatever the
// system would guess from its content ("TeX document" for a class module).
TEST(FileKinds, AFileIsOfTheKindOfThePairThatNamesItsExtensionAlone) {
    const std::string vb =
        "VB Files|*.frm;*.bas;*.cls|Forms (*.frm)|*.frm|Modules (*.bas)|*.bas|"
        "Class Modules (*.cls)|*.cls|Pictures|*.bmp;*.BMP|All Files (*.*)|*.*";
    const struct {
        const char* file;
        const char* kind;
    } cases[] = {
        {"Caf\xe9.cls", "Class Modules"},
        {"MAIN.BAS", "Modules"},
        {"frmX.frm", "Forms"},
        {"a.bmp", "Pictures"},
        {"notes.txt", ""},
        {"noext", ""},
        {"dir.cls/x", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(dialogs::fileKindIn(vb, c.file), c.kind) << c.file;
    EXPECT_EQ(dialogs::fileKindIn("", "a.cls"), "");
}

TEST(QtDialogService, TheOpenDialogNamesAFilesTypeByItsFilter) {
    testsupport::TempDir dir;
    auto service = dialogs::qtDialogService();
    QString classType, textType;
    whenShown([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        ASSERT_NE(dialog->iconProvider(), nullptr);
        classType =
            dialog->iconProvider()->type(QFileInfo(QString::fromUtf8("\xD0\x9A\xD0\xBB\xD0\xB0\xD1\x81\xD1\x81.cls")));
        textType = dialog->iconProvider()->type(QFileInfo("notes.txt"));
        static_cast<QDialog*>(dialog)->reject();
    });
    dialogs::FileRequest request{"Add File", dir.path(), "Class Modules (*.cls)|*.cls|All Files (*.*)|*.*", 1, "", ""};
    EXPECT_EQ(service->chooseFileToOpen(nullptr, request), std::nullopt);
    EXPECT_EQ(classType, "Class Modules");
    EXPECT_FALSE(textType.isEmpty());
    EXPECT_NE(textType, "Class Modules");
}

TEST(QtDialogService, SaveDialogAsksBeforeOverwritingUnlessTheRequestSaysNot) {
    testsupport::TempDir dir;
    const std::string file = dir.path() + "/words.dic";
    ASSERT_TRUE(vbfs::writeFileAtomically(file, "x"));
    auto service = dialogs::qtDialogService();
    for (bool ask : {true, false}) {
        SCOPED_TRACE(ask);
        bool asked = false, looked = false;
        whenShown([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            // The question, if any, comes while the dialog takes the name.
            QTimer::singleShot(0, [&] {
                (void)QTest::qWaitFor([] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); },
                                      1000);
                if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                    asked = true;
                    box->button(QMessageBox::Yes)->click();
                }
                looked = true;
            });
            dialog->selectFile("words.dic");
            static_cast<QDialog*>(dialog)->accept();
        });
        dialogs::FileRequest request{"Custom Dictionary", dir.path(), "Word lists|*.dic", 1, "", "dic"};
        request.askBeforeOverwriting = ask;
        EXPECT_EQ(service->chooseFileToSave(nullptr, request), file);
        EXPECT_TRUE(QTest::qWaitFor([&] { return looked; }, 5000));
        EXPECT_EQ(asked, ask);
    }
}

// An input box shows the suite's text and answers with what was typed, each
// as Windows-1252, whatever the upper half of the code page holds.
TEST(QtDialogService, InputBoxShowsAndAnswersSuiteText) {
    auto service = dialogs::qtDialogService();
    const struct {
        std::string prompt, title, defaultText;
        QString typed;
        bool accept;
        QString shownPrompt, shownTitle, shownDefault;
        std::optional<std::string> answer;
    } cases[] = {
        {"Nom du caf\xE9 ?", "Cr\xE8me", "d\xE9j\xE0", QString::fromUtf8("é"), true, QString::fromUtf8("Nom du café ?"),
         QString::fromUtf8("Crème"), QString::fromUtf8("déjà"), "d\xE9j\xE0\xE9"},
        {"\x80 \x9C \xFF", "", "", QString::fromUtf8("€œÿ"), true, QString::fromUtf8("€ œ ÿ"), "", "", "\x80\x9C\xFF"},
        {"Name?", "T", "x", QString::fromUtf8("ß"), false, "Name?", "T", "x", std::nullopt},
        {"Name?", "T", "", QString::fromUtf8("日"), true, "Name?", "T", "", "?"},
    };
    int shots = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.prompt);
        QString prompt, title, shown;
        whenShown([&](QWidget* modal) {
            auto* box = qobject_cast<QInputDialog*>(modal);
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->objectName(), "InputBox");
            prompt = box->labelText();
            title = box->windowTitle();
            shown = box->textValue();
            if (const QByteArray dir = qgetenv("KS_SCREENSHOT_DIR"); !dir.isEmpty() && c.accept)
                box->grab().save(QString::fromLocal8Bit(dir) + "/input-box-" + QString::number(shots++) + ".png");
            auto* edit = box->findChild<QLineEdit*>();
            ASSERT_NE(edit, nullptr);
            edit->end(false);
            for (const QChar ch : c.typed) {  // typed as a keyboard of that language types it
                QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
                QApplication::sendEvent(edit, &press);
            }
            QTest::keyClick(edit, c.accept ? Qt::Key_Return : Qt::Key_Escape);
        });
        EXPECT_EQ(service->input(nullptr, c.prompt, c.title, c.defaultText), c.answer);
        EXPECT_EQ(prompt, c.shownPrompt);
        EXPECT_EQ(title, c.shownTitle);
        EXPECT_EQ(shown, c.shownDefault);
    }
}

// The input box is wide enough for its title to be shown whole in a title
// bar, whose font is commonly larger than a dialog's and bold, beside the
// window's icon and at least three buttons as high as the text.
TEST(QtDialogService, TheInputBoxShowsItsWholeTitle) {
    auto service = dialogs::qtDialogService();
    for (const char* title : {"Record Control Template", "Insert Code Template", "Caf\xE9 r\xE9sum\xE9 template"}) {
        SCOPED_TRACE(title);
        int width = 0, needed = 0;
        whenShown([&](QWidget* modal) {
            QFont font = QApplication::font("QMdiSubWindowTitleBar");
            font.setBold(true);
            font.setPointSizeF(font.pointSizeF() * 1.2);
            const QFontMetrics metrics(font);
            needed = metrics.horizontalAdvance(modal->windowTitle()) + 6 * metrics.height();
            width = modal->width();
            if (const QByteArray dir = qgetenv("KS_SCREENSHOT_DIR"); !dir.isEmpty())
                modal->grab().save(QString::fromLocal8Bit(dir) + "/input-box-title-" + QString::number(title[0]) +
                                   ".png");
            QTest::keyClick(modal, Qt::Key_Escape);
        });
        service->input(nullptr, "Name:", title, "");
        EXPECT_GE(width, needed);
    }
}

// Paths asked and answered are suite text; the dialog shows the system's
// UTF-8 names as the characters they are.
TEST(QtDialogService, FileDialogsTakeAndGiveSuiteTextPaths) {
    testsupport::TempDir dir;
    const std::string folder = dir.path() + "/\xC9t\xE9";
    const std::string file = folder + "/Caf\xE9.kst";
    ASSERT_TRUE(QDir().mkpath(QString::fromUtf8(dir.path() + "/Été")));
    ASSERT_TRUE(vbfs::writeFileAtomically(file, "x"));
    auto service = dialogs::qtDialogService();
    QString shownFolder;
    whenShown([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        shownFolder = dialog->directory().absolutePath();
        dialog->selectFile(QString::fromUtf8("Café.kst"));
        static_cast<QDialog*>(dialog)->accept();
    });
    dialogs::FileRequest request{"Open", folder, "Tool Sets|*.kst", 1, "", "kst"};
    EXPECT_EQ(service->chooseFileToOpen(nullptr, request), file);
    EXPECT_EQ(shownFolder, QString::fromUtf8(dir.path() + "/Été"));
}

TEST(QtDialogService, CancelledOpenDialogIsNoFile) {
    auto service = dialogs::qtDialogService();
    whenShown([](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
    EXPECT_EQ(service->chooseFileToOpen(nullptr, {}), std::nullopt);
}

TEST(RecordingDialogService, AnswersTheDefaultButtonAndCancelsWhatNobodyQueued) {
    testsupport::ScopedDialogService fake;
    dialogs::DialogService& service = dialogs::dialogService();
    EXPECT_EQ(&service, fake.shared().get());
    EXPECT_EQ(service.message(nullptr, "a", "t", mb::kYesNo + mb::kDefaultButton2), mb::kNo);
    fake->answers.push_back(mb::kCancel);
    EXPECT_EQ(service.message(nullptr, "b", "t", mb::kYesNoCancel), mb::kCancel);
    EXPECT_EQ(fake->messageTexts(), (std::vector<std::string>{"a", "b"}));
    dialogs::FileRequest save;
    save.title = "Save";
    EXPECT_EQ(service.chooseFileToSave(nullptr, save), std::nullopt);
    fake->openAnswers.push_back("/x.kst");
    EXPECT_EQ(service.chooseFileToOpen(nullptr, {}), "/x.kst");
    ASSERT_EQ(fake->fileQuestions.size(), 2u);
    EXPECT_EQ(fake->fileQuestions[0].kind, testsupport::RecordingDialogService::FileQuestion::Kind::Save);
    EXPECT_EQ(fake->fileQuestions[0].request.title, "Save");
    EXPECT_EQ(service.chooseColour(nullptr, Qt::red), std::nullopt);
    EXPECT_EQ(service.input(nullptr, "Name?", "T", "a"), std::nullopt);
    fake->inputAnswers.push_back("caf\xE9");
    EXPECT_EQ(service.input(nullptr, "Name?", "T", "b"), "caf\xE9");
    ASSERT_EQ(fake->inputs.size(), 2u);
    EXPECT_EQ(fake->inputs[1].defaultText, "b");

    QDialog left, driven;
    left.setObjectName("frmLeft");
    driven.setObjectName("frmDriven");
    fake->modalDrivers.push_back([](QDialog& d) { d.accept(); });
    service.runModal(driven);
    service.runModal(left);
    EXPECT_EQ(driven.result(), QDialog::Accepted);
    EXPECT_EQ(left.result(), QDialog::Rejected);
    EXPECT_EQ(fake->modalShown, (std::vector<std::string>{"frmDriven", "frmLeft"}));
}

}  // namespace
