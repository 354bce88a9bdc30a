// The control template reader over any bytes.
#include "VBStencils/CControlTemplate.h"
#include "VBStencils/fuzz/template_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzzTemplateReader<CControlTemplate>(data, size);
}
