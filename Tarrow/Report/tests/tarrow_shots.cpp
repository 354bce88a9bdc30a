// Pictures of the version report's windows, for a look under a display
// server: tarrow_shots <output folder>. Checks a list of component
// files built from the formats' layouts, with conflicts, and saves the main
// window, the printout as PDF, and a message box and the open dialog as the
// suite's dialog service shows them.
#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QTest>
#include <QTimer>

#include <cstdio>

#include "Tarrow/Report/frmTarrow.h"
#include "Tarrow/Report/tests/fake_services.h"
#include "Tarrow/Report/tests/fixture_folder.h"
#include "common/vbhsettings/App.h"
#include "print/print_services.h"

namespace {

void save(QWidget& w, const QString& folder, const char* name) {
    QTest::qWait(200);
    w.grab().save(folder + "/" + name + ".png");
    std::printf("%s/%s.png\n", qPrintable(folder), name);
}

// Saves the modal window that opens next, then closes it.
void saveNextModal(const QString& folder, const char* name) {
    QTimer::singleShot(400, [folder, name] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            save(*w, folder, name);
            w->close();
        }
    });
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: tarrow_shots <output folder>\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out);
    tarrow::test::FixtureFolder folder;
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(folder.path("config")));
    const std::string list = tarrow::test::writeConflictingList(folder);
    App::setPath(folder.path("program"));

    auto services = std::make_shared<tarrow::test::FakeTarrowServices>();
    tarrow::frmTarrow w(services, "");
    w.setSearchFolders({folder.path("program")});
    w.show();
    w.RunReport(list);
    w.lstConflict()->setCurrentRow(1);  // OLD.DLL, found twice
    save(w, out, "tarrow_main");

    services->print.target =
        print::PrintTarget{print::PrintTarget::Kind::Pdf, {}, (out + "/tarrow_report.pdf").toStdString()};
    w.mnuPrint_Click();
    std::printf("%s/tarrow_report.pdf\n", qPrintable(out));

    saveNextModal(out, "tarrow_open_dialog");
    w.mnuOpen_Click();

    // A list that does not load is said in a message box.
    saveNextModal(out, "tarrow_message");
    w.RunReport(folder.path("lists/absent.tqx"));
    return 0;
}
