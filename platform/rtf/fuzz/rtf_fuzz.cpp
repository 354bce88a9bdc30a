// The RTF reader over any bytes, then the writer over what it read and the
// reader again over that: help texts come from tool-set files and the
// clipboard, so nothing in them may fail.
#include <cstdint>
#include <string_view>

#include <QGuiApplication>
#include <QTextDocument>

#include "rtf/rtf.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QTextDocument document;
    rtf::read(std::string_view(reinterpret_cast<const char*>(data), size), document);
    QTextDocument again;
    rtf::read(rtf::write(document), again);
    return 0;
}
