// The application object of every Qt program of the suite. An error that
// escapes an event handler, a slot, a timer or a queued call is caught where
// Qt hands the event over, told in a message box through the dialog service
// (titled with the program's name) and the program goes on: no error of one
// command ends the process and takes the user's unsaved work with it.
#pragma once

#include <QApplication>

#include <exception>
#include <functional>

namespace dialogs {

class GuardedApplication : public QApplication {
public:
    GuardedApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// Runs `work`; an error it raises is told as GuardedApplication tells one,
// and the result is false. For work that runs outside an event (before the
// event loop starts, or from a plain callback of another library).
bool runGuarded(const std::function<void()>& work);

// Tells an error that was caught at the event boundary (null: one that is
// not a std::exception).
void reportEscapedError(const std::exception* error);

}  // namespace dialogs
