// The Qt dialogs behind the dialog service.
#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFontMetrics>
#include <QInputDialog>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QStorageInfo>
#include <algorithm>

#include "vbfs/native_path.h"
#include "dialogs/dialog_service.h"
#include "dialogs/help_window.h"
#include "dialogs/message_columns.h"
#include "vbfs/winpath.h"
#include "vbrt/cp1252.h"

namespace dialogs {

namespace {

namespace mb = vbrt::msgbox;

QMessageBox::Icon qtIcon(int style) {
    switch (mb::iconOf(style)) {
    case mb::kCritical: return QMessageBox::Critical;
    case mb::kQuestion: return QMessageBox::Question;
    case mb::kExclamation: return QMessageBox::Warning;
    case mb::kInformation: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

QString iconName(int style) {
    switch (mb::iconOf(style)) {
    case mb::kCritical: return QStringLiteral("Error");
    case mb::kQuestion: return QStringLiteral("Question");
    case mb::kExclamation: return QStringLiteral("Warning");
    case mb::kInformation: return QStringLiteral("Information");
    default: return QString();
    }
}

QMessageBox::StandardButton qtButton(int answer) {
    switch (answer) {
    case mb::kCancel: return QMessageBox::Cancel;
    case mb::kAbort: return QMessageBox::Abort;
    case mb::kRetry: return QMessageBox::Retry;
    case mb::kIgnore: return QMessageBox::Ignore;
    case mb::kYes: return QMessageBox::Yes;
    case mb::kNo: return QMessageBox::No;
    default: return QMessageBox::Ok;
    }
}

}  // namespace

QString messageColumns(const QString& text) {
    if (!text.contains('\t')) return {};
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\n|\r"));
    static const QRegularExpression tabs(QStringLiteral("\t+"));
    QString html;
    bool inTable = false;
    const QStringList lines = text.split(lineEnd);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        if (line.contains('\t')) {
            if (!inTable) html += QStringLiteral("<table cellspacing=\"0\" cellpadding=\"0\">");
            inTable = true;
            html += QStringLiteral("<tr>");
            for (const QString& cell : line.split(tabs))
                html += QStringLiteral("<td style=\"padding-right: 12px; white-space: pre\">") + cell.toHtmlEscaped() +
                        QStringLiteral("</td>");
            html += QStringLiteral("</tr>");
            continue;
        }
        if (inTable) html += QStringLiteral("</table>");
        inTable = false;
        // A table starts a line of its own: the line before it needs no break.
        const bool beforeTable = i + 1 < lines.size() && lines[i + 1].contains('\t');
        if (i + 1 < lines.size() || !line.isEmpty())
            html += QStringLiteral("<span style=\"white-space: pre\">") + line.toHtmlEscaped() +
                    QStringLiteral("</span>") + (beforeTable ? QString() : QStringLiteral("<br>"));
    }
    if (inTable) html += QStringLiteral("</table>");
    return html;
}

namespace {

// How wide a window must be for its title bar to show `title` whole: the
// window manager draws it in its own font, often larger and bold, between
// the window's icon and its buttons.
int wholeTitleWidth(const QString& title) {
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * 1.25);
    else
        font.setPixelSize(font.pixelSize() * 5 / 4);
    const QFontMetrics metrics(font);
    return metrics.horizontalAdvance(title) + 8 * metrics.height();
}

// A file's type as the dialog's filter names its kind ("Class Modules"),
// where the system's own guess by its content would be another's.
class FilterKinds : public QFileIconProvider {
public:
    explicit FilterKinds(std::string filter) : filter_(std::move(filter)) {}
    QString type(const QFileInfo& info) const override {
        if (!info.isDir())
            if (const std::string kind = fileKindIn(filter_, vbfs::suiteTextFromQt(info.fileName())); !kind.empty())
                return vbrt::fromCp1252(kind);
        return QFileIconProvider::type(info);
    }

private:
    std::string filter_;
};

class QtDialogService : public DialogService {
public:
    int message(QWidget* parent, const std::string& text, const std::string& title, int style) override {
        QMessageBox box(qtIcon(style), vbrt::fromCp1252(title), QString(), QMessageBox::NoButton, parent);
        // A message often names a file: it shows the name as the system has
        // it, whatever its script.
        const QString shown = vbfs::qtName(text);
        const QString columns = messageColumns(shown);
        box.setTextFormat(columns.isEmpty() ? Qt::PlainText : Qt::RichText);
        box.setText(columns.isEmpty() ? shown : columns);
        // The icon says what kind of message this is; a screen reader reads
        // it by its name.
        if (auto* icon = box.findChild<QLabel*>(QStringLiteral("qt_msgboxex_icon_label")))
            icon->setAccessibleName(iconName(style));
        box.setAccessibleName(vbrt::fromCp1252(title));
        std::vector<std::pair<QAbstractButton*, int>> buttons;
        for (int answer : mb::answersOf(style)) buttons.emplace_back(box.addButton(qtButton(answer)), answer);
        for (auto& [button, answer] : buttons) {
            if (answer == mb::defaultAnswerOf(style)) box.setDefaultButton(static_cast<QPushButton*>(button));
            if (answer == mb::escapeAnswerOf(style)) box.setEscapeButton(button);
        }
        box.exec();
        for (auto& [button, answer] : buttons)
            if (box.clickedButton() == button) return answer;
        return mb::escapeAnswerOf(style) ? mb::escapeAnswerOf(style) : mb::defaultAnswerOf(style);
    }

    std::optional<std::string> input(QWidget* parent, const std::string& prompt, const std::string& title,
                                     const std::string& defaultText) override {
        QInputDialog box(parent);
        box.setObjectName("InputBox");
        box.setWindowTitle(vbrt::fromCp1252(title));
        box.setLabelText(vbrt::fromCp1252(prompt));
        box.setTextValue(vbrt::fromCp1252(defaultText));
        // The box's layout sets its least size from its controls: the text
        // field takes the width the title needs.
        if (auto* field = box.findChild<QLineEdit*>()) {
            const QMargins margins = box.layout() ? box.layout()->contentsMargins() : QMargins();
            field->setMinimumWidth(wholeTitleWidth(box.windowTitle()) - margins.left() - margins.right());
        }
        if (box.exec() != QDialog::Accepted) return std::nullopt;
        return vbrt::toCp1252(box.textValue());
    }

    std::optional<std::string> chooseFileToOpen(QWidget* parent, const FileRequest& request) override {
        return run(parent, request, QFileDialog::AcceptOpen);
    }

    std::optional<std::string> chooseFileToSave(QWidget* parent, const FileRequest& request) override {
        for (;;) {
            std::optional<std::string> chosen = run(parent, request, QFileDialog::AcceptSave);
            if (!chosen) return std::nullopt;
            const QFileInfo info(vbfs::qtName(*chosen));
            if (!info.exists() || info.isWritable()) return chosen;
            message(parent, *chosen + "\r\nThis file is set to read-only.\r\nTry again with a different file name.",
                    request.title.empty() ? "Save As" : request.title, mb::kExclamation);
        }
    }

    std::optional<QColor> chooseColour(QWidget* parent, const QColor& initial) override {
        const QColor chosen = QColorDialog::getColor(initial.isValid() ? initial : QColor(Qt::black), parent);
        if (!chosen.isValid()) return std::nullopt;
        return chosen;
    }

    void showHelp(QWidget* parent, const std::string& helpFile, int context, const std::string& title) override {
        if (helpFile.empty()) {
            message(parent, "There is no help file to show.", title, mb::kInformation);
            return;
        }
        const std::optional<HelpPlace> place = helpPlace(helpFile, context);
        if (!place) {
            if (!vbfs::fileExists(helpFile)) {
                message(parent, "The help file was not found:\r\n" + helpFile, title, mb::kInformation);
                return;
            }
            const QString ext = QFileInfo(vbfs::qtName(helpFile)).suffix().toLower();
            message(parent,
                    "This system cannot show the help file\r\n" + helpFile +
                        (ext == "hlp" ? "\r\nWindows help files need the Windows help program." : ""),
                    title, mb::kInformation);
            return;
        }
        // A window opened while a modal dialog runs answers only as one of
        // the dialog's own windows.
        HelpWindow& window = helpWindow();
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == &window) modal = nullptr;
        if (window.parentWidget() != modal) window.setParent(modal, window.windowFlags() | Qt::Window);
        window.open(*place);
        window.show();
        window.raise();
        window.activateWindow();
    }

    void runModal(QDialog& dialog) override { dialog.exec(); }

    std::vector<std::string> drives() override { return mountedDrives(); }

private:
    std::optional<std::string> run(QWidget* parent, const FileRequest& r, QFileDialog::AcceptMode mode) {
        FilterKinds kinds(r.filter);
        QFileDialog dialog(parent, vbrt::fromCp1252(r.title), vbfs::qtName(r.initialFolder));
        dialog.setIconProvider(&kinds);
        dialog.setAcceptMode(mode);
        dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
        dialog.setOption(QFileDialog::DontConfirmOverwrite, !r.askBeforeOverwriting);
        const QStringList filters = qtNameFilters(r.filter);
        if (!filters.isEmpty()) dialog.setNameFilters(filters);
        if (r.filterIndex >= 1 && r.filterIndex <= filters.size()) dialog.selectNameFilter(filters[r.filterIndex - 1]);
        QString suffix = vbrt::fromCp1252(r.defaultExtension);
        while (suffix.startsWith('.')) suffix.remove(0, 1);
        if (!suffix.isEmpty()) dialog.setDefaultSuffix(suffix);
        if (!r.fileName.empty()) dialog.selectFile(vbfs::qtName(r.fileName));
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
        return vbfs::suiteTextFromQt(dialog.selectedFiles().front());
    }
};

}  // namespace

std::shared_ptr<DialogService> qtDialogService() { return std::make_shared<QtDialogService>(); }

std::vector<std::string> mountedDrives() {
    std::vector<std::string> out;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes())
        if (volume.isValid() && volume.isReady()) out.push_back(vbfs::suiteTextFromQt(volume.rootPath()));
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

}  // namespace dialogs
