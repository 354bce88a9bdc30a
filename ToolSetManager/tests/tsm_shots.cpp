// Pictures of the tool set manager's windows, for a look under a display
// server: tsm_shots <output folder>. Uses the sample tool sets.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTimer>
#include <QMdiArea>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTreeWidget>
#include <cstdio>

#include "common/vbhsettings/App.h"
#include "ToolSetManager/MDI.h"
#include "ToolSetManager/RTFEditor.h"
#include "ToolSetManager/frmAbout.h"
#include "ToolSetManager/frmFileButton.h"
#include "common/vbhtoolhelp/frmToolHelp.h"
#include "ToolSetManager/frmTSProps.h"
#include "ToolSetManager/frmToolProps.h"
#include "ToolSetManager/frmToolSet.h"
#include "ToolSetManager/tool_set_report.h"
#include "print/preview_window.h"
#include "common/vbhtoolset/samples/sample_toolsets.h"
#include "ToolSetManager/tsm_program.h"
#include "dialogs/dialog_service.h"
#include "ToolSetManager/tests/tsm_fixture.h"

namespace {

// The 200 ms wait lets the widget lay out and paint before it is grabbed; the PNG's path is
// printed to stdout.
void save(QWidget& w, const QString& folder, const char* name) {
    QTest::qWait(200);
    QImage shot = w.grab().toImage();
    shot.save(folder + "/" + name + ".png");
    std::printf("%s/%s.png\n", qPrintable(folder), name);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Exits with 2 when no output folder is given, with 1 when the samples cannot be written, and
    // with 0 otherwise.
    if (argc < 2) {
        std::fprintf(stderr, "usage: tsm_shots <output folder>\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out);
    // The temporary folder holds the settings and the sample sets, and it is removed when work
    // goes out of scope.
    QTemporaryDir work;
    qputenv("XDG_CONFIG_HOME", (work.path() + "/config").toLocal8Bit());
    App::setPath(work.path().toStdString());
    std::string error;
    if (!writeSampleToolSets(work.path().toStdString(), &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    testsupport::ScopedDialogService services;
    auto printing = std::make_shared<print::test::FakePrintServices>();
    tsm::setPrinting(printing);

    MDI mdi;
    mdi.resize(1000, 640);
    mdi.show();
    for (const char* name : {"default.kst", "events.kst"}) {
        // Each sample is opened through the action queue, ticking until the queue is empty.
        mdi.OpenFileName = work.path().toStdString() + "/" + name;
        mdi.setAction("open");
        while (mdi.queuedActions()) mdi.tick();
    }
    save(mdi, out, "main_window_opened");  // each window at its design size
    mdi.TileHorizontally();
    frmToolSet* events = mdi.activeToolSet();
    // Selects the second row of the events set, the active one after the tiling.
    events->list()->topLevelItem(1)->setSelected(true);
    save(mdi, out, "main_window");

    events->setSelectedItem(events->list()->topLevelItem(1));
    // A driver is queued just before each setAction that opens a dialog, and it grabs the dialog's
    // pages.
    services->modalDrivers.push_back([&](QDialog& d) {
        auto& dlg = static_cast<frmToolProps&>(d);
        save(dlg, out, "tool_general");
        // The pages saved as tool_events and tool_help are reached by index on the sstAll and
        // sstEvents tab sets.
        dlg.sstAll->setCurrentIndex(1);
        dlg.sstEvents->setCurrentIndex(4);
        save(dlg, out, "tool_events");
        dlg.sstAll->setCurrentIndex(2);
        save(dlg, out, "tool_help");
    });
    events->setAction("toolproperties");

    services->modalDrivers.push_back([&](QDialog& d) { save(d, out, "toolset_properties"); });
    events->setAction("properties");

    services->modalDrivers.push_back([&](QDialog& d) {
        auto& preview = static_cast<print::PreviewWindow&>(d);
        // The preview is enlarged before the grab, and its Next action turns to the second page
        // for the second picture.
        preview.resize(900, 760);
        save(preview, out, "report_preview");
        preview.action("Next")->trigger();
        save(preview, out, "report_preview_page2");
    });
    events->setAction("print");

    frmToolSet* defaults = mdi.findByFile(work.path().toStdString() + "/default.kst");
    frmPrint report(&mdi);
    report.ToolSet = defaults->model().tools();
    report.ToolSetFile = defaults->model().fileName();
    print::PrintTarget pdf;
    pdf.pdfPath = (out + "/report.pdf").toStdString();
    // Pointing the fake printing services at a PDF path sends the report straight to a file, whose
    // path is printed.
    printing->target = pdf;
    report.PrintToolset();
    std::printf("%s\n", pdf.pdfPath.c_str());

    // The help of the first tool of the default set holds a bulleted list.
    defaults->setSelectedItem(defaults->list()->topLevelItem(0));
    services->modalDrivers.push_back([&](QDialog& d) {
        auto& dlg = static_cast<frmToolProps&>(d);
        dlg.sstAll->setCurrentIndex(2);
        save(dlg, out, "tool_help_bullets");
    });
    defaults->setAction("toolproperties");

    for (int i = 1; i <= defaults->model().tools()->Count(); ++i) {
        CVBHToolPtr tool = defaults->model().tools()->Item(automation::Variant(i));
        // Shows the first tool whose help text contains "pntext" in the help popup, then stops.
        if (tool->HelpString.find("pntext") == std::string::npos) continue;
        auto* help = new frmToolHelp(&mdi);
        help->ShowHelp(tool->HelpString, 600, 600, tool->Description);
        save(*help, out, "tool_help_popup");
        help->close();
        break;
    }

    frmFileButton picker;
    picker.setFolderPath(work.path());
    picker.show();
    save(picker, out, "file_button");

    frmAbout about;
    about.show();
    save(about, out, "about");
    about.close();

    // The save question of a changed set, through the suite's own dialog
    // service, with a name outside ASCII.
    const QString cafe = work.path() + QString::fromUtf8("/Caf\u00e9.kst");
    // A copy of events.kst under a name with é puts a non-ASCII name into the save question.
    QFile::copy(work.path() + "/events.kst", cafe);
    mdi.OpenFileName = cafe.toStdString();
    mdi.setAction("open");
    while (mdi.queuedActions()) mdi.tick();
    frmToolSet* changed = mdi.activeToolSet();
    changed->model().setModified(true);
    // The real Qt dialog service is swapped in, so a real message box appears; the timer grabs and
    // rejects it while CleanIfDirty waits in its modal loop.
    dialogs::setDialogService(dialogs::qtDialogService());
    QTimer::singleShot(300, [&] {
        if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            save(*box, out, "save_question");
            box->reject();
        }
    });
    changed->CleanIfDirty();
    // The Open Tool Set dialog, the same way.
    QTimer::singleShot(600, [&] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            dialog->resize(760, 460);
            save(*dialog, out, "open_dialog");
            dialog->reject();
        }
    });
    mdi.setAction("open");
    while (mdi.queuedActions()) mdi.tick();
    // Restores the scripted service and loads ten No answers, so the changed set raises no dialog
    // when the windows close at exit.
    dialogs::setDialogService(services.shared());
    services->answers.assign(10, vbrt::msgbox::kNo);
    return 0;
}
