/*
 * Derives an entry's file names from one base name and remembers the pairing.
 */
#include "fileops/VFile.h"

void CVFile::setFileName(const std::string& name, bool paired) {
    mPaired = paired;
    if (!paired) {
        mNameA = name;
        return;
    }
    mNameA = name + "a";
    mNameB = name + "b";
    mNameT = name + "t";
}
