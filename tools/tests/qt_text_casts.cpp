// Ways a char string or a byte array could become Qt text by itself, each
// compiled as the suite's own code is (tools/tests/qt_text_casts_test.sh
// builds each form): a Windows-1252 string would be read as UTF-8 unseen
// ("Caf\xE9" becomes "Caf\uFFFD"). Form 0 is what stays allowed; every other
// form must fail to compile on its marked line.
#include <QByteArray>
#include <QLabel>
#include <QLatin1String>
#include <QString>

#include <string>

#include "vbrt/cp1252.h"

QString form(QLabel& label, const std::string& suiteText, const QByteArray& bytes) {
#if KS_FORM == 0
    label.setText(vbrt::fromCp1252(suiteText));
    label.setText("Caption");
    label.setText(QLatin1String("Caption"));
    return QStringLiteral("Caption");
#elif KS_FORM == 1
    label.setText(suiteText.c_str());  // form 1
    return {};
#elif KS_FORM == 2
    return QString(suiteText.c_str());  // form 2
#elif KS_FORM == 3
    return bytes;  // form 3
#elif KS_FORM == 4
    const std::string copy(bytes);  // form 4
    return vbrt::fromCp1252(copy);
#endif
}
