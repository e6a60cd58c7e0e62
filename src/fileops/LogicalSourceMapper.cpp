/*
 * Looks up a source number in a table built once, on first use, and read without change from then
 * on; types 0 and 2 and numbers past its end bypass it.
 */
#include "fileops/LogicalSourceMapper.h"

#include <array>

namespace {

std::array<unsigned short, CLogicalSourceMapper::kNumSources> makeTable() {
    std::array<unsigned short, CLogicalSourceMapper::kNumSources> t{};
    // 740 is the fallback for 201 to 700; the runs and singles below then overwrite the numbers
    // that have a counterpart, so 233 stays 740.
    for (int s = 0; s < CLogicalSourceMapper::kNumSources; ++s)
        t[s] = static_cast<unsigned short>((s <= 200 || s >= 701) ? s : 740);
    struct Run {
        int first, last, to;
    };
    const Run runs[] = {{201, 206, 701}, {207, 212, 708}, {213, 218, 715}, {219, 224, 722},
                        {225, 230, 729}, {231, 232, 736}, {235, 236, 738}, {245, 250, 747}};
    // The offset within a run is kept: 209 gives 708 + 2 = 710.
    for (const Run& r : runs)
        for (int s = r.first; s <= r.last; ++s)
            t[s] = static_cast<unsigned short>(r.to + (s - r.first));
    const int single[][2] = {{239, 743}, {240, 740}, {241, 741},
                             {242, 745}, {243, 746}, {244, 742}};
    for (const auto& p : single)
        t[p[0]] = static_cast<unsigned short>(p[1]);
    return t;
}

}  // namespace

const unsigned short* CLogicalSourceMapper::getMaper() {
    static const std::array<unsigned short, kNumSources> table = makeTable();
    return table.data();
}

unsigned short CLogicalSourceMapper::getRemappedSource(int fileSystemType, unsigned short source) {
    if (fileSystemType == 0 || fileSystemType == 2 || source >= kNumSources)
        return source;
    return getMaper()[source];
}
