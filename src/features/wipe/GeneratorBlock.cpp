#include "features/wipe/GeneratorBlock.h"

#include "emem/KfPathGroup.h"

short remapStagingSource(short source, fileSystemType system) {
    if (system == kFileSystemVorquilla)
        return source;
    switch (source) {
        case 1:
        case 7:
            return 3;
        case 2:
        case 8:
            return 9;
        default:
            return source;
    }
}

bool combinePathGroups(CKfPathGroup& combined, CKfPathGroup* const* members, int count, bool hold) {
    if (count <= 0)
        return false;
    if (hold) {
        bool on = members[0]->isHoldOn();
        for (int i = 1; i < count && on; ++i)
            on = members[i]->isHoldOn() == on;
        const bool was = combined.isHoldOn();
        combined.setPathOnHold(on);
        return was != on;
    }
    short type = static_cast<short>(members[0]->getPathType());
    for (int i = 1; i < count; ++i)
        if (static_cast<short>(members[i]->getPathType()) != type) {
            type = kMixedPathType;
            break;
        }
    const short was = combined.mPathType.getVal();
    combined.mPathType = type;
    return was != combined.mPathType.getVal();
}
