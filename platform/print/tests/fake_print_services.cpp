#include "print/tests/fake_print_services.h"

#include <QApplication>
#include <QRegularExpression>

namespace print::test {

void ensureApplication() {
    if (QApplication::instance()) return;
    static int argc = 1;
    static char name[] = "print_tests";
    static char* argv[] = {name, nullptr};
    // Kept to the end of the program: destroying it among the other statics
    // at exit would pull fonts from under them.
    new QApplication(argc, argv);
}

int pdfPageCount(const QByteArray& pdf) {
    static const QRegularExpression page(R"(/Type\s*/Page[^s])");
    int n = 0;
    for (auto it = page.globalMatch(QString::fromLatin1(pdf)); it.hasNext(); it.next()) ++n;
    return n;
}

}  // namespace print::test
