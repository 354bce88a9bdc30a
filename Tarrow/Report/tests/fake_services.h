// The version report's own services for tests: the clipboard as a string and
// scripted printing. Its dialogs go to a testsupport::RecordingDialogService.
#pragma once

#include <QString>

#include "Tarrow/Report/tarrow_services.h"
#include "print/tests/fake_print_services.h"
#include "testsupport/recording_dialog_service.h"

namespace tarrow::test {

class FakeTarrowServices : public TarrowServices {
public:
    QString clipboard;
    print::test::FakePrintServices print;

    void setClipboardText(const QString& text) override { clipboard = text; }
    print::PrintServices& printing() override { return print; }
};

}  // namespace tarrow::test
