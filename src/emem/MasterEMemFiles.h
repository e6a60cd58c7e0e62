// The section operators of the master E-MEM in a register file: the suite's
// own files (section type "MEL") and, through the wrapper, the external
// DPM's files (section type "MED"). The section is found by its name
// "MasterEmemLevel" and the master's device ID in hexadecimal.
#pragma once

#include "emem/EMemDiskOps.h"

class CFrFeatureMasterEMem;
class XMLNode;

// Only there so that the external DPM's operators are chosen by type.
class CEMemMasterEMemEdpmWrapper {
public:
    explicit CEMemMasterEMemEdpmWrapper(CFrFeatureMasterEMem* master) : mpMaster(master) {}
    virtual ~CEMemMasterEMemEdpmWrapper() = default;
    CFrFeatureMasterEMem* getWrappedObj() const { return mpMaster; }

private:
    CFrFeatureMasterEMem* mpMaster;
};

// Each returns the parent node. A save whose section cannot be added
// reports it and writes nothing; a load runs on an empty section when the
// file has none, so that every value takes its default.
XMLNode& operator<<(XMLNode& parent, CFrFeatureMasterEMem& master);
XMLNode& operator>>(XMLNode& parent, CFrFeatureMasterEMem& master);
XMLNode& operator<<(XMLNode& parent, CEMemMasterEMemEdpmWrapper& master);
XMLNode& operator>>(XMLNode& parent, CEMemMasterEMemEdpmWrapper& master);

// The same with their outcome, for the file operations' answers: false
// when the section could not be added, or when the load was refused.
bool saveMasterEMemSection(XMLNode& parent, CFrFeatureMasterEMem& master, eEMemFileContext context);
bool loadMasterEMemSection(XMLNode& parent, CFrFeatureMasterEMem& master, eEMemFileContext context);
