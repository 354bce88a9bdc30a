// stencils_shots FOLDER: pictures of the code template and the property
// template edit dialogs on sample templates, written into FOLDER.
#include <QApplication>
#include <QDir>
#include <QTimer>
#include <cstdio>

#include "VBStencils/CCodeTemplate.h"
#include "VBStencils/CPropertyTemplate.h"
#include "VBStencils/dialogs.h"
#include "testsupport/recording_dialog_service.h"
#include "VBStencils/frmEditCodeTemplate.h"
#include "VBStencils/frmEditPropTemplate.h"

int main(int argc, char** argv) {
    // The application object is made before the argument check because Qt needs it before any
    // dialog exists; with no folder the program exits with 2.
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: stencils_shots FOLDER\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    // mkpath also creates missing parent folders; its result is not checked, and neither is the
    // result of saving a picture.
    QDir().mkpath(out);
    auto dialogs = std::make_shared<testsupport::RecordingDialogService>();
    // Installed before either Edit call, so the dialogs those calls open go through this service
    // and the drivers queued on it.
    dialogs::setDialogService(dialogs);
    // Queues one driver per picture, so each shoot call comes before the Edit it records. The
    // driver runs the dialog's own loop with exec; 400 ms later the timer saves a grab as name.png
    // in the folder and rejects the dialog, which ends exec. Passing &d as the timer's context
    // drops the timer if the dialog is destroyed first.
    auto shoot = [&](const QString& name) {
        dialogs->modalDrivers.push_back([&, name](QDialog& d) {
            QTimer::singleShot(400, &d, [&d, name, out] {
                d.grab().save(out + "/" + name + ".png");
                d.reject();
            });
            d.exec();
        });
    };
    CCodeTemplate code;
    code.setDescription("Error handler");
    code.setCode(
        "    On Error GoTo ErrorHandler\r\n\r\n    Exit Sub\r\n\r\nErrorHandler:\r\n"
        "    MsgBox Err.Description, vbExclamation\r\n    Resume Next");
    shoot("frmEditCodeTemplate");
    code.Edit();

    auto button = std::make_shared<CPropertyTemplate>();
    button->setDescription("Dialog button");
    button->ClassName = "CommandButton";
    auto add = [&](const char* name, automation::Variant v, const char* sub) {
        auto p = std::make_shared<CProperty>();
        p->PropertyName = name;
        p->Value = v;
        p->SubProperty = sub != nullptr;
        p->SubPropertyName = sub ? sub : "";
        button->properties()->items().Add(p, automation::Variant(p->keyOfNames()));
    };
    add("Caption", automation::Variant("OK"), nullptr);
    add("Height", automation::Variant(int32_t(375)), nullptr);
    add("Width", automation::Variant(int32_t(1215)), nullptr);
    // The three Font entries differ only in sub-property name, which keyOfNames puts into the key,
    // so all three are kept.
    add("Font", automation::Variant("Arial"), "Name");
    add("Font", automation::Variant(9.75f), "Size");
    add("Font", automation::Variant(true), "Bold");
    shoot("frmEditPropTemplate");
    button->Edit();
    return 0;
}
