// Documents described as text, so tests can state what a document holds in
// one readable line per paragraph and compare two documents.
#pragma once

#include <QTextDocument>
#include <QTextFormat>
#include <string>

namespace rtf::test {

// "Arial 10 b i u s #ff0000 super up6 bullet" (only what is set).
std::string describeChar(const QTextCharFormat& f, const QTextDocument& doc);
// "center li720 ri0 fi-360 sb0 sa0 tabs(r1440 c2880) pn(blt Symbol)" (only what is set).
std::string describeBlock(const QTextBlockFormat& f);
// One line per paragraph: "[block] {char}text{char}text".
std::string describeDocument(const QTextDocument& doc);

// Creates the QGuiApplication fonts and images need, once per test program.
void ensureGuiApplication();

}  // namespace rtf::test
