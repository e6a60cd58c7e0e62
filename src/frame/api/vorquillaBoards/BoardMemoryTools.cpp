#include "frame/api/vorquillaBoards/BoardMemoryTools.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>

#include "runtime/menutree.h"

namespace {

constexpr size_t kBlockBytes = 256;
const char kSingleKeys[] = "[S] Same  [P] Previous  [N] Next  [X] Exit";
const char kBlockKeys[] = "[S] SameBlock  [P] PreviousBlock  [N] NextBlock  [X] Exit";

unsigned addressText(const unsigned char* p) {
    return static_cast<unsigned>(reinterpret_cast<uintptr_t>(p));
}

void writef(CMenuCallbacks& io, const char* format, unsigned a, unsigned b = 0) {
    char line[160];
    std::snprintf(line, sizeof line, format, a, b);
    io.writeString(line);
}

bool fits(const MemoryWindow& w, size_t offset, size_t width) {
    return w.base && offset <= w.size && width <= w.size - offset;
}

void reportOutside(CMenuCallbacks& io, const MemoryWindow& w, size_t offset) {
    writef(io, "Offset 0x%X is outside the modelled registers (0x%X bytes)\n",
           static_cast<unsigned>(offset), static_cast<unsigned>(w.size));
}

// An offset text; "_" makes it an absolute address, taken only when it falls
// inside the window.
bool parseOffset(CMenuCallbacks& io, const MemoryWindow& w, const std::string& text,
                 size_t* offset) {
    if (!text.empty() && text[0] == '_') {
        const uintptr_t address = CMenuTree::makeHex(text.c_str() + 1);
        const uintptr_t base = reinterpret_cast<uintptr_t>(w.base);
        if (!w.base || address < base || address - base >= w.size) {
            writef(io, "Address 0x%X is outside the modelled registers\n",
                   static_cast<unsigned>(address));
            return false;
        }
        *offset = address - base;
        return true;
    }
    *offset = CMenuTree::makeHex(text.c_str());
    return true;
}

bool askString(CMenuCallbacks& io, const char* prompt, std::string& answer) {
    char buffer[80] = {};
    if (!io.getString(const_cast<char*>(prompt), buffer, sizeof buffer))
        return false;
    buffer[sizeof buffer - 1] = '\0';
    answer = buffer;
    return true;
}

bool askKey(CMenuCallbacks& io, const char* prompt, char* key) {
    char buffer[8] = {};
    if (!io.getChar(const_cast<char*>(prompt), buffer, sizeof buffer))
        return false;
    *key = static_cast<char>(std::toupper(static_cast<unsigned char>(buffer[0])));
    return true;
}

// The peek tools' start: word 1 of the command line, else the offset prompt
// (a failed or empty answer gives 0). False when the offset was refused.
bool startOffset(CMenuCallbacks& io, const MemoryWindow& w, const std::vector<std::string>& words,
                 size_t* offset) {
    *offset = 0;
    if (words.size() > 1)
        return parseOffset(io, w, words[1], offset);
    char prompt[64];
    std::snprintf(prompt, sizeof prompt, "Address offset (from 0x%08x) to peek (hex)",
                  addressText(w.base));
    std::string answer;
    if (askString(io, prompt, answer) && !answer.empty())
        return parseOffset(io, w, answer, offset);
    return true;
}

std::vector<std::string> commandWords() {
    const char* line = CMenuTree::getLastCommand();
    return line ? CMenuTree::tokenize(line) : std::vector<std::string>();
}

template <class T>
T readAt(const MemoryWindow& w, size_t offset) {
    T v;
    std::memcpy(&v, w.base + offset, sizeof v);
    return v;
}

template <class T>
void writeAt(const MemoryWindow& w, size_t offset, T v) {
    std::memcpy(w.base + offset, &v, sizeof v);
}

void showWord(CMenuCallbacks& io, const MemoryWindow& w, size_t offset) {
    const size_t at = offset & ~size_t(1);
    writef(io, "Address 0x%X contains value: 0x%04X\n", addressText(w.base + at),
           readAt<uint16_t>(w, at));
}

void showLong(CMenuCallbacks& io, const MemoryWindow& w, size_t offset) {
    const size_t at = offset & ~size_t(3);
    writef(io, "%08X  %08x\n", addressText(w.base + at), readAt<uint32_t>(w, at));
}

// Moves offset by step when the place still fits; reports and stays if not.
void stepForward(CMenuCallbacks& io, const MemoryWindow& w, size_t* offset, size_t step,
                 size_t width) {
    if (fits(w, *offset + step, width))
        *offset += step;
    else
        reportOutside(io, w, *offset + step);
}

size_t stepBack(size_t offset, size_t step) {
    return offset <= step ? 0 : offset - step;
}

bool pokeValue(CMenuCallbacks& io, const MemoryWindow& w, size_t offset, const char* prompt,
               bool isLong, bool* ended) {
    std::string answer;
    char text[80];
    std::snprintf(text, sizeof text, prompt, static_cast<unsigned>(offset));
    if (!askString(io, text, answer) || answer.empty() || answer[0] == 'x' || answer[0] == 'X') {
        *ended = true;
        return true;
    }
    if (isLong)
        writeAt<uint32_t>(w, offset & ~size_t(3),
                          static_cast<uint32_t>(CMenuTree::makeHex(answer.c_str())));
    else
        writeAt<uint16_t>(w, offset & ~size_t(1),
                          static_cast<uint16_t>(CMenuTree::makeHex(answer.c_str())));
    return true;
}

// The key loop of the single-value peek tools. The word tool only moves
// back from a non-zero offset and knows no Enter key; the long tool takes
// Enter as Same.
bool singlePeekLoop(CMenuCallbacks& io, const MemoryWindow& w, size_t offset, size_t width,
                    void (*show)(CMenuCallbacks&, const MemoryWindow&, size_t), bool isLong) {
    for (;;) {
        show(io, w, offset);
        char key;
        if (!askKey(io, kSingleKeys, &key))
            return false;
        io.writeString("\n");
        if (key == 'X') {
            io.writeString("\n");
            return true;
        }
        const bool same = key == 'S' || (isLong && (key == '\r' || key == '\n'));
        if (key == 'N')
            stepForward(io, w, &offset, width, width);
        else if (key == 'P')
            offset = stepBack(offset, width);
        else if (!same)
            io.writeString(isLong ? "\nUndefined Menu Selection, showing same"
                                  : "Undefined Menu Selection\n");
    }
}

}  // namespace

bool CBoardMemoryTools::wordPeek(CMenuCallbacks& io, const MemoryWindow& w) {
    writef(io, "Base Address: 0x%X\n", addressText(w.base));
    std::string answer;
    if (!askString(io, "Address offset to peek (hex)", answer))
        return false;
    size_t offset = CMenuTree::makeHex(answer.c_str());
    if (!fits(w, offset & ~size_t(1), 2)) {
        reportOutside(io, w, offset);
        return true;
    }
    return singlePeekLoop(io, w, offset, 2, showWord, false);
}

bool CBoardMemoryTools::wordPoke(CMenuCallbacks& io, const MemoryWindow& w) {
    writef(io, "Base Address: 0x%X\n", addressText(w.base));
    std::string answer;
    if (!askString(io, "Address offset to poke (hex)", answer))
        return false;
    if (answer.empty() || answer[0] == 'x' || answer[0] == 'X')
        return true;
    size_t offset = CMenuTree::makeHex(answer.c_str());
    if (!fits(w, offset & ~size_t(1), 2)) {
        reportOutside(io, w, offset);
        return true;
    }
    bool ended = false;
    pokeValue(io, w, offset, "Value to poke (hex)", false, &ended);
    while (!ended) {
        showWord(io, w, offset);
        char key;
        if (!askKey(io, kSingleKeys, &key))
            return false;
        io.writeString("\n");
        if (key == 'X')
            return true;
        if (key == 'N') {
            if (!fits(w, (offset & ~size_t(1)) + 2, 2)) {
                reportOutside(io, w, offset + 2);
                continue;
            }
            offset += 2;
            pokeValue(io, w, offset, "Value to poke (hex)", false, &ended);
        } else if (key == 'S') {
            pokeValue(io, w, offset, "Value to poke (hex)", false, &ended);
        }
    }
    return true;
}

void CBoardMemoryTools::dumpMemory(CMenuCallbacks& io, const MemoryWindow& w, size_t offset,
                                   unsigned unit) {
    const size_t start = unit == 1 ? offset : offset & ~size_t(unit - 1);
    const unsigned perLine = 16 / unit;
    std::string line;
    for (size_t i = 0; i < kBlockBytes / unit; ++i) {
        const size_t at = start + i * unit;
        if (!fits(w, at, unit))
            break;
        char cell[16];
        if (i % perLine == 0) {
            io.writeString((line + "\n").c_str());
            std::snprintf(cell, sizeof cell, "%08X ", addressText(w.base + at));
            line = cell;
        } else if (i % perLine == perLine / 2) {
            line += " ";
        }
        if (unit == 1)
            std::snprintf(cell, sizeof cell, "%02X ", w.base[at]);
        else if (unit == 2)
            std::snprintf(cell, sizeof cell, "%04X ", readAt<uint16_t>(w, at));
        else
            std::snprintf(cell, sizeof cell, "%08X ", readAt<uint32_t>(w, at));
        line += cell;
    }
    io.writeString((line + "\n").c_str());
}

bool CBoardMemoryTools::blockWordPeek(CMenuCallbacks& io, const MemoryWindow& w) {
    std::vector<std::string> words = commandWords();
    size_t offset = 0;
    unsigned unit = 2;
    if (!startOffset(io, w, words, &offset))
        return true;
    if (words.size() > 2) {
        const unsigned long u = CMenuTree::makeHex(words[2].c_str());
        unit = (u == 1 || u == 2 || u == 4) ? static_cast<unsigned>(u) : 2;
    }
    if (!fits(w, offset, 1)) {
        reportOutside(io, w, offset);
        return true;
    }
    for (;;) {
        dumpMemory(io, w, offset, unit);
        char key;
        if (!askKey(io, kBlockKeys, &key))
            return false;
        if (key == 'X') {
            io.writeString("\n");
            return true;
        }
        if (key == 'N')
            stepForward(io, w, &offset, kBlockBytes, 1);
        else if (key == 'P')
            offset = stepBack(offset, kBlockBytes);
        else if (key != 'S' && key != '\r' && key != '\n')
            io.writeString("\nUndefined Menu Selection, showing same");
    }
}

bool CBoardMemoryTools::longPeek(CMenuCallbacks& io, const MemoryWindow& w) {
    std::vector<std::string> words = commandWords();
    size_t offset = 0;
    if (!startOffset(io, w, words, &offset))
        return true;
    if (!fits(w, offset & ~size_t(3), 4)) {
        reportOutside(io, w, offset);
        return true;
    }
    return singlePeekLoop(io, w, offset, 4, showLong, true);
}

bool CBoardMemoryTools::longPoke(CMenuCallbacks& io, const MemoryWindow& w) {
    std::vector<std::string> words = commandWords();
    unsigned offsetValue = 0;
    const bool parsed = words.size() > 1 && std::sscanf(words[1].c_str(), "%x", &offsetValue) == 1;
    size_t offset = offsetValue & ~3u;
    if (words.size() >= 3) {
        if (!parsed) {
            io.writeString("Unrecognized offset value\n");
            return true;
        }
        for (size_t i = 2; i < words.size(); ++i) {
            unsigned value;
            if (std::sscanf(words[i].c_str(), "%x", &value) != 1)
                continue;
            if (!fits(w, offset, 4)) {
                reportOutside(io, w, offset);
                return true;
            }
            writeAt<uint32_t>(w, offset, value);
            offset += 4;
        }
        return true;
    }
    if (words.size() < 2) {
        char prompt[64];
        std::snprintf(prompt, sizeof prompt, "Address offset (from 0x%08x) to poke (hex)",
                      addressText(w.base));
        std::string answer;
        if (!askString(io, prompt, answer) || answer.empty() ||
            std::sscanf(answer.c_str(), "%x", &offsetValue) != 1)
            return true;
        offset = offsetValue & ~3u;
    } else if (!parsed) {
        return true;
    }
    if (!fits(w, offset, 4)) {
        reportOutside(io, w, offset);
        return true;
    }
    bool ended = false;
    pokeValue(io, w, offset, "\nValue to poke at offset %X (hex)", true, &ended);
    while (!ended) {
        showLong(io, w, offset);
        char key;
        // A prompt that keeps failing would spin here: end instead.
        if (!askKey(io, kSingleKeys, &key))
            return true;
        if (key == 'X') {
            io.writeString("\n");
            return true;
        }
        if (key == 'N') {
            if (!fits(w, offset + 4, 4)) {
                reportOutside(io, w, offset + 4);
                continue;
            }
            offset += 4;
        } else if (key == 'P') {
            offset = stepBack(offset, 4);
        } else if (key != 'S') {
            continue;
        }
        pokeValue(io, w, offset, "\nValue to poke at offset %X (hex)", true, &ended);
    }
    return true;
}
