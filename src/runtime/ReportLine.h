// Error and warning lines whose console text carries no level tag: the line
// goes through the report facility at its level (a level switched off drops
// it) and reaches the screen and the log exactly as formatted.
#pragma once

#include "runtime/ReportFacility.h"

void reportLine(eReportingLevel level, char const* format, ...)
    __attribute__((format(printf, 2, 3)));
