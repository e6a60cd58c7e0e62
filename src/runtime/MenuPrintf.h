// A console line made by printf rules and written through the menu's
// callbacks (at most 255 characters).
#pragma once

class CMenuCallbacks;

void menuPrintf(CMenuCallbacks& io, const char* format, ...) __attribute__((format(printf, 2, 3)));
