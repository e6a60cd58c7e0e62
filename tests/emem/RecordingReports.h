// A report facility that keeps every report it is given, for the tests that
// check what the E-MEM reports.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "runtime/PelagorReportFacility.h"

class RecordingReports : public CReportFacility {
public:
    void report(eReportingLevel level, char const* format, ...) const override {
        char text[256];
        va_list args;
        va_start(args, format);
        std::vsnprintf(text, sizeof text, format, args);
        va_end(args);
        mLines.push_back({level, text});
    }
    struct Line {
        eReportingLevel level;
        std::string text;
    };
    mutable std::vector<Line> mLines;
};
