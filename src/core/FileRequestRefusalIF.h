// Where a refused panel file request is shown: the file operations manager
// sets the panel's disk status and message. The suite router finds it in the
// service registry; without one a refusal is only reported.
#pragma once

#include <string>

#include "ids/IdTypes.h"

class CFileRequestRefusalIF {
public:
    virtual ~CFileRequestRefusalIF() = default;
    virtual void reportRefusedRequest(short cpid, SuiteIDType suite, int type,
                                      const std::string& text) = 0;
};
