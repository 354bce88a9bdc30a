/*
 * Builds the Qt form of the progress: a dialog-style top-level widget owned by window_, holding
 * two labels, a bar fixed to 0–100 and a Cancel button at fixed pixel positions. Every text is
 * converted from Windows-1252 before it is shown. A Cancel click only sets the shared canceled
 * flag. During a load the click is delivered when show or setValue (through pumpMessages) calls
 * processEvents. The base class decides which percentages reach showPercent.
 */
#include "Parser/Browser/progress_window.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QWidget>

#include "vbrt/cp1252.h"

namespace ksVBParse {

namespace {

constexpr int kWidth = 360;
constexpr int kBarTop = 56;
constexpr int kBarHeight = 20;
// The button starts 8 pixels below the bar: 56 + 20 + 8 = 84.
constexpr int kButtonTop = kBarTop + kBarHeight + 8;
constexpr int kButtonWidth = 90;
constexpr int kButtonHeight = 25;
constexpr int kBelowButton = 4;  // 60 twips

}  // namespace

// Each child gets window_ as its Qt parent, so it is deleted with that widget; the raw member
// pointers do not own their children.
ProgressWindow::ProgressWindow() : window_(std::make_unique<QWidget>(nullptr, Qt::Dialog)) {
    window_->setObjectName("FProgress");
    lblProcess_ = new QLabel(window_.get());
    lblProcess_->setObjectName("lblProcess");
    lblProcess_->setGeometry(8, 8, kWidth - 16, 20);
    lblObject_ = new QLabel(window_.get());
    lblObject_->setObjectName("lblObject");
    lblObject_->setGeometry(8, 30, kWidth - 16, 20);
    bar_ = new QProgressBar(window_.get());
    // Tests look up these object names: "FProgress" among the top-level widgets and "cmdCancel" as
    // a child.
    bar_->setObjectName("prgLoad");
    bar_->setRange(0, 100);
    bar_->setValue(0);
    bar_->setGeometry(8, kBarTop, kWidth - 16, kBarHeight);
    cmdCancel_ = new QPushButton(QStringLiteral("Cancel"), window_.get());
    cmdCancel_->setObjectName("cmdCancel");
    cmdCancel_->setGeometry((kWidth - kButtonWidth) / 2, kButtonTop, kButtonWidth, kButtonHeight);
    // The lambda captures this. The connection goes away when the button is destroyed together
    // with window_, which this object owns.
    QObject::connect(cmdCancel_, &QPushButton::clicked, [this] { setCanceled(true); });
    // The window starts in its short form, with no Cancel button, and with the flag cleared.
    setCancelButton(false);
    setCanceled(false);
}

ProgressWindow::~ProgressWindow() = default;

void ProgressWindow::setTitle(const std::string& title) { window_->setWindowTitle(vbrt::fromCp1252(title)); }

void ProgressWindow::setProcess(const std::string& text) { lblProcess_->setText(vbrt::fromCp1252(text)); }

void ProgressWindow::setProcessObject(const std::string& text) { lblObject_->setText(vbrt::fromCp1252(text)); }

void ProgressWindow::setCancelButton(bool visible) {
    // With the button the height is 84 + 25 + 4 = 113. Without it the height is 56 + 20 = 76: the
    // window ends at the bar's lower edge, so the button falls outside it.
    const int height = visible ? kButtonTop + kButtonHeight + kBelowButton : kBarTop + kBarHeight;
    window_->setFixedSize(kWidth, height);
}

void ProgressWindow::show() {
    window_->show();
    // Runs queued events so the window appears at once, before the caller goes back to its own
    // work.
    QCoreApplication::processEvents();
}

// Only closes the widget; it is deleted when this object is destroyed.
void ProgressWindow::unload() { window_->close(); }

void ProgressWindow::pumpMessages() { QCoreApplication::processEvents(); }

void ProgressWindow::showPercent(int percent) { bar_->setValue(percent); }

}  // namespace ksVBParse
