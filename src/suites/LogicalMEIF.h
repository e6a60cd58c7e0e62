// What a physical M/E slot asks of the logical M/E feature that runs on it.
#pragma once

#include "ids/IdTypes.h"

class CLogicalMEIF {
public:
    virtual ~CLogicalMEIF() = default;
    virtual eLogicalMEId getLogicalMEId() const = 0;
    virtual bool isEDPM() const = 0;
};
