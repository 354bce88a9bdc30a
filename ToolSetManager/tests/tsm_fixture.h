// What the tool set manager's tests share: a QApplication, a private
// settings store and program folder, services that answer from a script,
// and helpers that drive the main window's action queue.
#pragma once

#include <QDialog>
#include <QTemporaryDir>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ToolSetManager/MDI.h"
#include "ToolSetManager/TsmServices.h"
#include "print/tests/fake_print_services.h"

class frmToolSet;
class QTreeWidgetItem;

struct ShownMessage {
    std::string text, title;
    tsm::MsgIcon icon;
    tsm::MsgButtons buttons;
};

class ScriptedServices : public tsm::TsmServices {
public:
    tsm::MsgAnswer message(QWidget*, const std::string& text, const std::string& title, tsm::MsgIcon icon,
                           tsm::MsgButtons buttons) override;
    std::optional<std::string> chooseFileToOpen(QWidget*, const tsm::FileRequest& request) override;
    std::optional<std::string> chooseFileToSave(QWidget*, const tsm::FileRequest& request) override;
    std::optional<QColor> chooseColor(QWidget*, const QColor& initial) override;
    void showHelp(const std::string& helpFile, int context) override;
    void runModal(QDialog& dialog) override;
    std::shared_ptr<print::PrintServices> printing() override { return printing_; }
    std::vector<std::string> drives() override { return driveList; }

    std::shared_ptr<print::test::FakePrintServices> printing_ = std::make_shared<print::test::FakePrintServices>();
    std::vector<ShownMessage> messages;
    std::deque<tsm::MsgAnswer> answers;  // empty: Ok, or Yes for questions
    std::deque<std::optional<std::string>> openAnswers;
    std::deque<std::optional<std::string>> saveAnswers;
    std::vector<tsm::FileRequest> fileRequests;
    std::deque<std::optional<QColor>> colourAnswers;
    std::vector<std::pair<std::string, int>> helpShown;
    // Each modal dialog shown takes the next driver; a dialog with none
    // left is cancelled.
    std::deque<std::function<void(QDialog&)>> modalDrivers;
    std::vector<std::string> modalShown;  // object names
    std::vector<std::string> driveList{"/"};
};

class TsmTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A main window as the program makes it, with the command line given.
    MDI& start(const std::string& commandLine = {});
    // Closes the main window as the user would; false when it stayed open.
    bool closeMain();
    // Ticks the action timer until the queue is empty.
    void runActions();
    void act(const std::string& name);
    frmToolSet* openFile(const std::string& path);
    frmToolSet* newSet();

    std::string folder() const { return dir_.path().toStdString(); }
    std::string path(const std::string& name) const { return folder() + "/" + name; }
    // Copies a sample tool set into the test's folder.
    std::string sample(const std::string& name);

    // Texts of the list: descriptions in list order, and "key=position".
    static std::vector<std::string> keysInListOrder(frmToolSet& w);
    static std::vector<std::string> positions(frmToolSet& w);

    std::shared_ptr<ScriptedServices> services_;
    std::unique_ptr<MDI> mdi_;

private:
    QTemporaryDir dir_;
};
