// Seeds of the RTF reader: documents with the formats help texts use
// (character and paragraph formats, lists, a table, colours, a picture),
// written by the suite's own RTF writer into the folder given.
#include <fstream>
#include <string>

#include <QGuiApplication>
#include <QImage>
#include <QTextCursor>
#include <QTextDocument>

#include "rtf/rtf.h"

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    QGuiApplication app(argc, argv);
    const std::string out = argv[1];
    const char* const pages[] = {
        "<p>Plain <b>bold</b> <i>italic</i> <u>underlined</u> <s>struck</s> "
        "<span style='font-family:Courier New; font-size:14pt; color:#c00000'>coloured</span></p>",
        "<h1>Title</h1><ul><li>one</li><li>two<ul><li>inner</li></ul></li></ul><ol><li>first</li></ol>",
        "<table border='1'><tr><td>a</td><td><b>b</b></td></tr><tr><td colspan='2'>c</td></tr></table>",
        "<p align='center'>centred</p><p align='right' style='margin-left:40px'>right, indented &#8364; &#233;</p>"
        "<p>x<sup>2</sup> H<sub>2</sub>O</p>",
    };
    int n = 0;
    for (const char* html : pages) {
        QTextDocument document;
        document.setHtml(QString::fromUtf8(html));
        std::ofstream(out + "/page" + std::to_string(++n) + ".rtf", std::ios::binary) << rtf::write(document);
    }
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QTextDocument document;
    QTextCursor cursor(&document);
    cursor.insertText("Picture: ");
    cursor.insertImage(image);
    std::ofstream(out + "/picture.rtf", std::ios::binary) << rtf::write(document);
    return 0;
}
