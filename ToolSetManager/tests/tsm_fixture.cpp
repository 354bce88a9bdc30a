/*
 * Gives every tool set manager test a private world and ways to drive the main window. SetUp
 * points the settings store and the program folder into the test's temporary folder, installs the
 * scripted printing services and clears mTSM's shared state; TearDown closes any main window,
 * answering No to every question, and then undoes each of those steps. The helpers work through
 * the main window's action queue: act names an action and ticks the queue until it drains, and
 * openFile and newSet return whichever set is active afterwards.
 */
#include <gtest/gtest.h>

#include "ToolSetManager/tests/tsm_fixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTreeWidget>
#include <cstdlib>

#include "common/vbhsettings/App.h"
#include "ToolSetManager/tsm_program.h"
#include "ToolSetManager/frmToolSet.h"
#include "ToolSetManager/mTSM.h"
#include "common/vbhtoolset/samples/sample_toolsets.h"

void TsmTest::SetUp() {
    ::setenv("XDG_CONFIG_HOME", (folder() + "/config").c_str(), 1);
    ::unsetenv("HALVORNEX_WINDOWS_DIR");
    App::setPath(folder());
    tsm::setPrinting(printing_);
    mTSM::reset();
}

void TsmTest::TearDown() {
    if (mdi_) {
        // Twenty scripted No answers decline any save questions that closing the windows raises,
        // so the close never waits on a dialog.
        services_->answers.assign(20, vbrt::msgbox::kNo);
        mdi_->close();
        mdi_.reset();
    }
    // Lets events queued by the close, such as deferred deletions, run before the printing
    // services and mTSM state are reset under them.
    QApplication::processEvents();
    tsm::setPrinting(nullptr);
    mTSM::reset();
    App::setPath(std::nullopt);
    ::unsetenv("XDG_CONFIG_HOME");
}

MDI& TsmTest::start(const std::string& commandLine) {
    mdi_ = std::make_unique<MDI>(commandLine);
    mdi_->show();
    QApplication::processEvents();
    return *mdi_;
}

// The close can be refused, for example by a save question, and then mdi_ is kept so the test can
// go on with the window.
bool TsmTest::closeMain() {
    const bool closed = mdi_->close();
    QApplication::processEvents();
    if (closed) mdi_.reset();
    return closed;
}

void TsmTest::runActions() {
    // The guard caps the loop at 1000 ticks, so an action that keeps queuing more work cannot hang
    // the test.
    for (int guard = 0; mdi_->queuedActions() > 0 && guard < 1000; ++guard) {
        mdi_->tick();
        QApplication::processEvents();
    }
    mdi_->tick();  // the tick that finds the queue empty stops the timer
    QApplication::processEvents();
}

void TsmTest::act(const std::string& name) {
    mdi_->setAction(name);
    runActions();
}

frmToolSet* TsmTest::openFile(const std::string& file) {
    // The file name has to be in place before the queued open action runs, because that action
    // reads it from the main window.
    mdi_->OpenFileName = file;
    act("open");
    return mdi_->activeToolSet();
}

frmToolSet* TsmTest::newSet() {
    act("newtoolset");
    return mdi_->activeToolSet();
}

// Writes all the sample sets on every call and returns the path even when writing failed; the
// failure is recorded by the EXPECT.
std::string TsmTest::sample(const std::string& name) {
    std::string error;
    const std::string samples = folder() + "/samples";
    QDir().mkpath(QString::fromStdString(samples));
    EXPECT_TRUE(writeSampleToolSets(samples, &error)) << error;
    return samples + "/" + name;
}

std::vector<std::string> TsmTest::keysInListOrder(frmToolSet& w) {
    std::vector<std::string> out;
    for (int i = 0; i < w.list()->topLevelItemCount(); ++i)
        out.push_back(w.list()->topLevelItem(i)->text(0).toStdString());
    return out;
}

std::vector<std::string> TsmTest::positions(frmToolSet& w) {
    std::vector<std::string> out;
    for (int i = 0; i < w.list()->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = w.list()->topLevelItem(i);
        // Column 0 holds the key and column 1 the three-digit position, giving strings such as
        // "B=002".
        out.push_back(item->text(0).toStdString() + "=" + item->text(1).toStdString());
    }
    return out;
}
