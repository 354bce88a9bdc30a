// What the tool set manager's tests share: a QApplication, a private
// settings store and program folder, a dialog service and printing services
// that answer from a script,
// and helpers that drive the main window's action queue.
#pragma once

#include <QDialog>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ToolSetManager/MDI.h"
#include "ToolSetManager/tsm_program.h"
#include "print/tests/fake_print_services.h"
#include "testsupport/recording_dialog_service.h"
#include "testsupport/temp_dir.h"

class frmToolSet;
class QTreeWidgetItem;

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

    std::string folder() const { return dir_.path(); }
    std::string path(const std::string& name) const { return folder() + "/" + name; }
    // Copies a sample tool set into the test's folder.
    std::string sample(const std::string& name);

    // Texts of the list: descriptions in list order, and "key=position".
    static std::vector<std::string> keysInListOrder(frmToolSet& w);
    static std::vector<std::string> positions(frmToolSet& w);

    testsupport::ScopedDialogService services_;
    std::shared_ptr<print::test::FakePrintServices> printing_ = std::make_shared<print::test::FakePrintServices>();
    std::unique_ptr<MDI> mdi_;

private:
    testsupport::TempDir dir_;
};
