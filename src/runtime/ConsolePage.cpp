/*
 * Builds menu pages from two callbacks, writeString for text and getString for replies. page
 * writes its text and hands over to choice, which reads through ask and turns the reply into a
 * letter or a number.
 */
#include "runtime/ConsolePage.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "runtime/menutree.h"

namespace console {

void say(CMenuCallbacks* menu, const std::string& text) {
    if (menu != nullptr)
        menu->writeString(text.c_str());
}

void say(CMenuCallbacks& menu, const std::string& text) {
    menu.writeString(text.c_str());
}

void sayOrStdout(CMenuCallbacks* menu, const std::string& text) {
    if (menu != nullptr)
        menu->writeString(text.c_str());
    else
        std::fputs(text.c_str(), stdout);
}

bool ask(CMenuCallbacks* menu, const char* prompt, std::string& reply, unsigned short size) {
    // A size below 2 leaves no room for a character and its NUL. On false, reply keeps its old
    // value.
    if (menu == nullptr || size < 2)
        return false;
    // The callbacks take writable buffers; the prompt is copied, never
    // written through.
    std::string question = prompt ? prompt : "";
    std::string buffer(size + 1u, '\0');  // ends in a NUL whatever the callback wrote
    if (!menu->getString(question.data(), buffer.data(), size))
        return false;
    reply.assign(buffer.c_str());
    return true;
}

int choice(CMenuCallbacks* menu, const char* prompt, const char* letters, unsigned short size) {
    std::string reply;
    if (!ask(menu, prompt, reply, size))
        return kExit;
    // The reply is lowered before the search, so letters must be given in lower case: with "d",
    // the reply "D" answers 'd', while "12" falls through to the number 12.
    const int first = std::tolower(static_cast<unsigned char>(reply.empty() ? '\0' : reply[0]));
    if (first == kExit || (first != '\0' && letters && std::strchr(letters, first)))
        return first;
    return std::atoi(reply.c_str());
}

int page(CMenuCallbacks* menu, const std::string& text, const char* prompt, const char* letters,
         unsigned short size) {
    say(menu, text);
    return choice(menu, prompt, letters, size);
}

}  // namespace console

void menuPrintf(CMenuCallbacks& io, const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    // Longer text is cut to fit, still NUL-terminated.
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    io.writeString(text);
}
