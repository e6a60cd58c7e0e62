// What the master E-MEM asks of the running frame; the application
// provides it through the service registry. Without one the E-MEM acts on
// any field and forces no file load.
#pragma once

#include "ids/IdTypes.h"

enum eFileTypes : int;

class CEMemFrameIF {
public:
    virtual ~CEMemFrameIF() = default;
    // The field dominance test; n odd asks for the other field.
    virtual bool isDominantFieldOK(unsigned short n) const = 0;
    virtual void forceFileLoad(eFileTypes type, SuiteIDType suite, long reg) = 0;
};
