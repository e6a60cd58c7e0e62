// The console page every menu is built from: text written through the
// menu's callbacks, a page of numbered entries, and the engineer's choice.
#pragma once

#include <string>

class CMenuCallbacks;

namespace console {

// What a choice answers for "x", and when no reply can be read (no console,
// or its input has ended): every page loop leaves on it.
constexpr int kExit = 'x';

// Text to the menu; nothing without one.
void say(CMenuCallbacks* menu, const std::string& text);
void say(CMenuCallbacks& menu, const std::string& text);
// Text to the menu, or to the standard output without one (dumps that are
// also run from outside a menu).
void sayOrStdout(CMenuCallbacks* menu, const std::string& text);

// The reply to prompt, as much of it as a buffer of size holds; false when
// none can be read.
bool ask(CMenuCallbacks* menu, const char* prompt, std::string& reply, unsigned short size = 16);

// The choice answered at prompt (size as for ask): a reply that starts with
// x, or with one of letters, answers that letter in lower case; any other
// its number (0 for none); kExit when no reply can be read.
int choice(CMenuCallbacks* menu, const char* prompt, const char* letters = "",
           unsigned short size = 5);

// A numbered page: its text (the heading and the entries, as they are to
// stand), then the choice read at prompt.
int page(CMenuCallbacks* menu, const std::string& text, const char* prompt,
         const char* letters = "", unsigned short size = 5);

}  // namespace console

// A console line made by printf rules (at most 511 characters).
void menuPrintf(CMenuCallbacks& io, const char* format, ...) __attribute__((format(printf, 2, 3)));
