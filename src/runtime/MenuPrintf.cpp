/*
 * Formats into a fixed stack buffer, cutting longer text, then passes the result to writeString().
 */
#include "runtime/MenuPrintf.h"

#include <cstdarg>
#include <cstdio>

#include "runtime/menutree.h"

void menuPrintf(CMenuCallbacks& io, const char* format, ...) {
    char text[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    io.writeString(text);
}
