// The limits file parser on arbitrary bytes: it must never crash, and every group it accepts
// must name a table cell and hold an ordered range.
#include "sensor/clsParameterDB.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray content(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto result = clsParameterDB::ParseLimits(content);
    for (const auto& g : result.groups) {
        if (g.model < 0 || g.model >= clsParameterDB::ModelCount || g.parameter < 0 ||
            g.parameter >= clsParameterDB::ParameterCount || !(g.minimum <= g.maximum) ||
            !(g.minimum <= g.def && g.def <= g.maximum))
            std::abort();
    }
    return 0;
}
