/*
 * Puts the TsmServices interface into effect with Qt's standard dialogs. Messages, titles and
 * filters arrive as Windows-1252 bytes and are converted. The suite's "description|patterns"
 * filter strings are turned into Qt name-filter lines. services() returns a process-wide instance
 * held in a function-local static, made on first use. setServices replaces it, and a null
 * replacement puts the standard services back.
 */
#include <QColorDialog>
#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QStorageInfo>
#include <QStringList>
#include <QUrl>
#include <algorithm>

#include "common/settings/App.h"
#include "ToolSetManager/TsmServices.h"
#include "print/print_services.h"
#include "vbrt/cp1252.h"

namespace tsm {
namespace {

// Texts (messages, titles, filters) are the suite's Windows-1252 bytes;
// paths are the file system's names.
QString path(const std::string& name) { return QString::fromStdString(name); }

// For example, "Tool Sets (kst)|*.kst|Pictures|*.bmp;*.ico" gives "Tool Sets (kst) (*.kst)" and
// "Pictures (*.bmp *.ico)". A description with no patterns after it is dropped.
QStringList filterLines(const std::string& vbFilter) {
    QStringList parts = vbrt::fromCp1252(vbFilter).split('|');
    QStringList lines;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(';', ' ');
        lines << parts[i].trimmed() + " (" + patterns.trimmed() + ")";
    }
    return lines;
}

class StandardServices : public TsmServices {
public:
    // Each icon and button set is mapped onto QMessageBox's own; MsgIcon::None shows no icon.
    MsgAnswer message(QWidget* parent, const std::string& text, const std::string& title, MsgIcon icon,
                      MsgButtons buttons) override {
        QMessageBox box(parent);
        box.setWindowTitle(vbrt::fromCp1252(title));
        box.setText(vbrt::fromCp1252(text));
        switch (icon) {
        case MsgIcon::Critical: box.setIcon(QMessageBox::Critical); break;
        case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
        case MsgIcon::Exclamation: box.setIcon(QMessageBox::Warning); break;
        case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
        case MsgIcon::None: break;
        }
        switch (buttons) {
        case MsgButtons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
        case MsgButtons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
        case MsgButtons::YesNoCancel:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            break;
        }
        switch (box.exec()) {
        case QMessageBox::Yes: return MsgAnswer::Yes;
        case QMessageBox::No: return MsgAnswer::No;
        case QMessageBox::Cancel: return MsgAnswer::Cancel;
        // Any other result counts as Ok for an Ok-only box and as Cancel otherwise.
        default: return buttons == MsgButtons::Ok ? MsgAnswer::Ok : MsgAnswer::Cancel;
        }
    }

    std::optional<std::string> chooseFileToOpen(QWidget* parent, const FileRequest& r) override {
        return run(parent, r, QFileDialog::AcceptOpen);
    }
    std::optional<std::string> chooseFileToSave(QWidget* parent, const FileRequest& r) override {
        return run(parent, r, QFileDialog::AcceptSave);
    }

    std::optional<QColor> chooseColor(QWidget* parent, const QColor& initial) override {
        // An invalid starting colour opens the dialog on black. A cancelled dialog returns an
        // invalid colour, which becomes nullopt.
        QColor c = QColorDialog::getColor(initial.isValid() ? initial : Qt::black, parent);
        if (!c.isValid()) return std::nullopt;
        return c;
    }

    // The help file is looked for in the program's folder; a missing file does nothing, and the
    // context is ignored.
    void showHelp(const std::string& helpFile, int) override {
        QString file = path(App::Path()) + "/" + path(helpFile);
        if (QFileInfo::exists(file)) QDesktopServices::openUrl(QUrl::fromLocalFile(file));
    }

    void runModal(QDialog& dialog) override { dialog.exec(); }

    std::shared_ptr<print::PrintServices> printing() override { return printing_; }

    // Only valid volumes that are ready are listed. Sorting and std::unique drop a root that
    // appears twice.
    std::vector<std::string> drives() override {
        std::vector<std::string> out;
        for (const QStorageInfo& volume : QStorageInfo::mountedVolumes())
            if (volume.isValid() && volume.isReady()) out.push_back(volume.rootPath().toStdString());
        std::sort(out.begin(), out.end());
        out.erase(std::unique(out.begin(), out.end()), out.end());
        return out;
    }

private:
    // Each StandardServices instance makes its own print services once and hands out the same
    // pointer each time.
    std::shared_ptr<print::PrintServices> printing_ = print::standardPrintServices();

    std::optional<std::string> run(QWidget* parent, const FileRequest& r, QFileDialog::AcceptMode mode) {
        QFileDialog dlg(parent, vbrt::fromCp1252(r.title), path(r.initialFolder));
        dlg.setAcceptMode(mode);
        // Open mode accepts only existing files; save mode accepts any name.
        dlg.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
        dlg.setOption(QFileDialog::ReadOnly, false);
        QStringList lines = filterLines(r.filter);
        dlg.setNameFilters(lines);
        // filterIndex is 1-based; a value outside the list leaves Qt's default filter selected.
        if (r.filterIndex >= 1 && r.filterIndex <= lines.size()) dlg.selectNameFilter(lines[r.filterIndex - 1]);
        if (!r.defaultExtension.empty()) dlg.setDefaultSuffix(vbrt::fromCp1252(r.defaultExtension));
        if (!r.fileName.empty()) dlg.selectFile(path(r.fileName));
        // Cancelling, or accepting with nothing selected, gives nullopt; otherwise the first
        // selected path is returned.
        if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return std::nullopt;
        return dlg.selectedFiles().first().toStdString();
    }
};

// The reference lets setServices replace the held pointer in place.
std::shared_ptr<TsmServices>& current() {
    static std::shared_ptr<TsmServices> s = standardServices();
    return s;
}

}  // namespace

TsmServices& services() { return *current(); }
void setServices(std::shared_ptr<TsmServices> replacement) {
    current() = replacement ? std::move(replacement) : standardServices();
}
std::shared_ptr<TsmServices> standardServices() { return std::make_shared<StandardServices>(); }

}  // namespace tsm
