/*
 * Formats one line and hands it, with its level, to the error log facility, or writes it straight
 * to standard output while that facility is null.
 */
#include "runtime/ReportLine.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "runtime/PelagorReportFacility.h"

void reportLine(eReportingLevel level, char const* format, ...) {
    if (format == nullptr)
        return;
    char small[512];
    va_list args;
    va_start(args, format);
    va_list again;
    // The first vsnprintf uses up args, so the second pass for long text needs its own copy.
    va_copy(again, args);
    const int n = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    if (n <= 0) {
        va_end(again);
        return;
    }
    // No cut: the line is as long as it has always been.
    std::string large;
    const char* text = small;
    // The terminator takes a byte: 511 characters fit, 512 need the second pass.
    if (static_cast<size_t>(n) >= sizeof small) {
        large.resize(static_cast<size_t>(n) + 1);
        std::vsnprintf(large.data(), large.size(), format, again);
        text = large.data();
    }
    va_end(again);
    if (pErrorLogReportFacility != nullptr) {
        pErrorLogReportFacility->reportUntagged(level, text, static_cast<unsigned int>(n));
    } else {
        std::fwrite(text, 1, static_cast<size_t>(n), stdout);
        std::fflush(stdout);
    }
}
