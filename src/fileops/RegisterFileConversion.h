// Rewrites a loaded register or system configuration document in memory so
// that files written by the older switchers, or by earlier versions of this
// frame, read with today's element names, identifiers and values. The file
// operations manager decides which of them runs for a file; each walks the
// document it is given and skips silently what it does not find: a
// conversion never fails a load, and only the acquisition renaming and the
// still store keyframes removed from output 2 take anything away from where
// it was.
#pragma once

#include <string>

#include "fileops/xml/FileTypes.h"

class CXmlDoc;

class CRegisterFileConversion {
public:
    // type decides the M/Es walked: 0 to 4 for an E-MEM file, the external
    // DPM (10) for an eDPM file, none for any other.
    CRegisterFileConversion(CXmlDoc& doc, eFileTypes type);

    // Version 2 files name the first key priority list's value by its old
    // name.
    void fixKeyPriority(unsigned short version);
    // Versions 1 and 2: the partitions' layered flag and program output
    // key enables move into the M/E's own section.
    void doEmemFileConversion(unsigned short version);
    void doEdpmFileConversion(unsigned short version);
    // Every eDPM keyframe gets its three program outputs' key enables,
    // masked to the four keyers the external DPM has.
    void doEdpmPgmOutConversion();
    // Still store outputs become image store channels; six keyer bus
    // source numbers moved.
    void doEmemImageStoreConversion();
    void doEmemImageStoreVorquillaConversion();
    void doEmemRemoveErrantKeyStoreSetting();
    void doEmemDualWipeConversion();
    void doVorquilla5_0MEAcquitionConversion();

private:
    // The logical M/Es the file type walks: [first, last).
    int firstME() const;
    int lastME() const;
    void convertEdpmVersion1Partition(int partition, bool meHadKeyframes);

    CXmlDoc& mDoc;
    eFileTypes mType;
};
