// The suite put together in one process, as each of its programs does.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <QtTest/QTest>

#include "automation/error.h"
#include "automation/registry.h"
#include "addin/formatter/dialog/frm_code_format_props.h"
#include "suite/suite.h"

namespace {

// Every class a macro of the suite may create.
const char* const kProgIds[] = {
    "VBHalvornex5.ksCodeLines", "VBHalvornex5.ksCodeLine",    "VBHalvornex5.ksAwk",    "VBHalvornex5.ksSpeller",
    "VBHalvornex5.ksMacroHelp", "VBHalvornex5.ksMacroEditor", "VBHalvornex5.Connect",  "VBHalvornex5.dobMain",
    "VBHalvornex5.dobStatus",   "VBHalvornex5.dobMessage",    "VBHalvornex5.dobAbout", "VBHalvornex5.ksProgressBar",
    "ksVBParse.ksParser",       "Mervale.Application",
};

TEST(Suite, RegistersEveryCreatableClass) {
    suite::registerSuiteClasses();
    for (const char* progId : kProgIds) {
        SCOPED_TRACE(progId);
        EXPECT_TRUE(automation::Registry::instance().isRegistered(progId));
    }
}

// ShowFormatDialog opens the formatter's dialog on the lines it was called
// on; the dialog is closed as a user would.
TEST(Suite, AMacroHostReachesTheFormatDialog) {
    suite::setUpMacroHost(true);
    auto lines = automation::createObject("VBHalvornex5.ksCodeLines");
    QString shown;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<ksformatter::frmCodeFormatProps*>(QApplication::activeModalWidget())) {
            shown = dialog->metaObject()->className();
            dialog->reject();
        }
    });
    closer.start(20);
    lines->call("ShowFormatDialog");
    EXPECT_EQ(shown, "ksformatter::frmCodeFormatProps");
}

TEST(Suite, WithoutAScreenTheFormatDialogSaysWhyItCannotOpen) {
    suite::setUpMacroHost(false);
    auto lines = automation::createObject("VBHalvornex5.ksCodeLines");
    try {
        lines->call("ShowFormatDialog");
        ADD_FAILURE() << "no error";
    } catch (const automation::Error& e) {
        EXPECT_EQ(e.number(), 5);
        EXPECT_NE(e.description().find("display"), std::string::npos) << e.description();
    }
    suite::setUpMacroHost(true);
}

}  // namespace
