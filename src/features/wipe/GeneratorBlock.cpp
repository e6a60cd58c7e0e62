#include "features/wipe/GeneratorBlock.h"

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
