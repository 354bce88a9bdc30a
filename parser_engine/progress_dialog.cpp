/*
 * Implements the progress window and the Yes/No prompter it asks. The driver calls the
 * ProgressView setters to update the labels and the bar, and calls Pump from its loop. Pump lets
 * the window handle pending events at most once every 20 ms, and that is when a Cancel click or
 * Escape reaches reject. reject asks the prompter, and on Yes it sets canceled_, which Pump
 * returns from then on.
 */
#include "parser_engine/progress_dialog.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "dialogs/dialog_service.h"
#include "vbrt/cp1252.h"

namespace ksvb5p {
namespace {

// The window's input is looked at no more often than this, so that a large
// project is not slowed down by the pumping itself.
constexpr qint64 kPumpIntervalMs = 20;

}  // namespace

bool MessageBoxPrompter::AskYesNo(QWidget* parent, const QString& text) {
    // The result is true only when the box returns kYes; any other way of closing it counts as No.
    return dialogs::dialogService().message(parent, vbrt::toCp1252(text),
                                            vbrt::toCp1252(QApplication::applicationName()),
                                            vbrt::msgbox::kYesNo + vbrt::msgbox::kQuestion) == vbrt::msgbox::kYes;
}

ProgressDialog::ProgressDialog(std::shared_ptr<YesNoPrompter> prompter, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      prompter_(std::move(prompter)),
      phase_(new QLabel(this)),
      item_(new QLabel(this)),
      bar_(new QProgressBar(this)),
      cancel_(new QPushButton(QStringLiteral("Cancel"), this)) {
    setWindowTitle(QStringLiteral("VB Halvornex VB 5 Parser"));
    // The layout of the original window in dialog units (about 1.5 pixels
    // across and 1.6 down at the usual font).
    auto du = [](int x, int y, int w, int h) { return QRect(x * 3 / 2, y * 13 / 8, w * 3 / 2, h * 13 / 8); };
    // Dialog units are scaled by 3/2 across and 13/8 down, with integer division: 185 by 75 units
    // gives a fixed window of 277 by 121 pixels.
    setFixedSize(du(0, 0, 185, 75).size());
    phase_->setGeometry(du(6, 7, 142, 10));
    item_->setGeometry(du(6, 21, 168, 11));
    bar_->setGeometry(du(6, 36, 172, 13));
    bar_->setTextVisible(false);
    // This matches ProgressCounter's default maximum until SetRange replaces it.
    bar_->setRange(0, 1000);
    bar_->setValue(0);
    cancel_->setGeometry(du(68, 55, 48, 14));
    connect(cancel_, &QPushButton::clicked, this, &ProgressDialog::reject);
    // The clock starts at construction, so the first Pump waits a full interval before it handles
    // events.
    sincePump_.start();
}

void ProgressDialog::SetPhase(std::string_view text) { phase_->setText(vbrt::fromCp1252(text)); }

void ProgressDialog::SetItem(std::string_view text) { item_->setText(vbrt::fromCp1252(text)); }

void ProgressDialog::SetRange(int maximum) { bar_->setRange(0, maximum); }

void ProgressDialog::SetPosition(int position) { bar_->setValue(position); }

void ProgressDialog::pumpNow() {
    QCoreApplication::processEvents();
    sincePump_.restart();
}

bool ProgressDialog::Pump() {
    // Once canceled, no more events are handled; only the flag is returned.
    if (!canceled_ && sincePump_.elapsed() >= kPumpIntervalMs) pumpNow();
    return canceled_;
}

void ProgressDialog::reject() {
    // A second Cancel after a confirmed one asks nothing.
    if (canceled_) return;
    // On No the dialog stays open and the run goes on.
    if (!prompter_->AskYesNo(this, QStringLiteral("Are you sure you want to quit?"))) return;
    canceled_ = true;
    QDialog::reject();
}

}  // namespace ksvb5p
