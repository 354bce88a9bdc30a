// The property template reader over any bytes.
#include "VBStencils/CPropertyTemplate.h"
#include "VBStencils/fuzz/template_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzzTemplateReader<CPropertyTemplate>(data, size);
}
