#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <functional>

#include "dialogs/dialog_service.h"
#include "fs/atomic_file.h"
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
                (void)QTest::qWaitFor([] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); }, 1000);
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
