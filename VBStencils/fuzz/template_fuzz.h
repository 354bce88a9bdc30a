// What both template readers must do with any bytes: never fail other than
// by False, and a template they read is written back in a form that reads
// to the same template (writing it again gives the same bytes).
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>

template <class Template>
int fuzzTemplateReader(const uint8_t* data, size_t size) {
    Template t;
    if (!t.loadBytes(std::string(reinterpret_cast<const char*>(data), size))) return 0;
    auto written = t.fileBytes();
    if (!written) return 0;  // a loaded string of more than 65,535 bytes cannot be, but a count can
    Template again;
    if (!again.loadBytes(*written)) std::abort();
    auto rewritten = again.fileBytes();
    if (!rewritten || *rewritten != *written) std::abort();
    return 0;
}
