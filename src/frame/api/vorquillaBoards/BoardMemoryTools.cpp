#include "frame/api/vorquillaBoards/BoardMemoryTools.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/FrameRoot.h"
#include "platform/Path.h"
#include "runtime/ConsolePage.h"
#include "runtime/menutree.h"

namespace {

constexpr size_t kBlockBytes = 256;
constexpr size_t kBy4BlockRegisters = 16;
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
bool parseOffset(CMenuCallbacks& io, const MemoryWindow& w, const std::string& text, size_t* offset,
                 bool* absolute) {
    *absolute = !text.empty() && text[0] == '_';
    if (*absolute) {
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
    if (!console::ask(&io, prompt, answer, 80))
        return false;
    answer.resize(std::min<std::size_t>(answer.size(), 79));
    return true;
}

bool askKey(CMenuCallbacks& io, const char* prompt, char* key) {
    std::string keys;
    if (!console::askKey(&io, prompt, keys, 8))
        return false;
    *key =
        static_cast<char>(std::toupper(static_cast<unsigned char>(keys.empty() ? '\0' : keys[0])));
    return true;
}

// The peek tools' start: word 1 of the command line, else the offset prompt
// (a failed or empty answer gives 0). False when the offset was refused.
// absolute tells whether it was an address.
bool startOffset(CMenuCallbacks& io, const MemoryWindow& w, const std::vector<std::string>& words,
                 size_t* offset, bool* absolute) {
    *offset = 0;
    *absolute = false;
    if (words.size() > 1)
        return parseOffset(io, w, words[1], offset, absolute);
    char prompt[64];
    std::snprintf(prompt, sizeof prompt, "Address offset (from 0x%08x) to peek (hex)",
                  addressText(w.base));
    std::string answer;
    if (askString(io, prompt, answer) && !answer.empty())
        return parseOffset(io, w, answer, offset, absolute);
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

// One kind of single cell the peek and poke tools step through: a position
// (a byte offset, or a register number for the 20-bit registers), the bytes
// of the window it covers, how it is shown and written.
struct Cells {
    size_t step;   // positions per N or P
    size_t width;  // bytes of the window a cell covers
    size_t (*byteAt)(size_t position);
    void (*show)(CMenuCallbacks&, const MemoryWindow&, size_t position);
    void (*write)(const MemoryWindow&, size_t position, uint32_t value);
    bool enterIsSame;  // the word tool knows no Enter key
};

bool cellFits(const MemoryWindow& w, const Cells& c, size_t position) {
    return fits(w, c.byteAt(position), c.width);
}

size_t wordByte(size_t offset) {
    return offset & ~size_t(1);
}
size_t longByte(size_t offset) {
    return offset & ~size_t(3);
}
size_t registerByte(size_t k) {
    return 4 * k;
}

uint32_t registerValue(const MemoryWindow& w, size_t k) {
    return readAt<uint16_t>(w, 4 * k) | (uint32_t(readAt<uint16_t>(w, 4 * k + 2) & 0xF) << 16);
}

void showWord(CMenuCallbacks& io, const MemoryWindow& w, size_t offset) {
    const size_t at = wordByte(offset);
    writef(io, "Address 0x%X contains value: 0x%04X\n", addressText(w.base + at),
           readAt<uint16_t>(w, at));
}

void showLong(CMenuCallbacks& io, const MemoryWindow& w, size_t offset) {
    const size_t at = longByte(offset);
    writef(io, "%08X  %08x\n", addressText(w.base + at), readAt<uint32_t>(w, at));
}

void showRegister(CMenuCallbacks& io, const MemoryWindow& w, size_t k) {
    const uint32_t v = registerValue(w, k);
    char line[64];
    std::snprintf(line, sizeof line, "%08X  %01x%04x\n", addressText(w.base + k), v >> 16,
                  v & 0xFFFF);
    io.writeString(line);
}

void writeWord(const MemoryWindow& w, size_t offset, uint32_t v) {
    writeAt<uint16_t>(w, wordByte(offset), static_cast<uint16_t>(v));
}
void writeLong(const MemoryWindow& w, size_t offset, uint32_t v) {
    writeAt<uint32_t>(w, longByte(offset), v);
}
void writeRegister(const MemoryWindow& w, size_t k, uint32_t v) {
    writeAt<uint16_t>(w, 4 * k, static_cast<uint16_t>(v & 0xFFFF));
    writeAt<uint16_t>(w, 4 * k + 2, static_cast<uint16_t>((v >> 16) & 0xF));
}

const Cells kBytes = {1, 1, [](size_t offset) { return offset; }, nullptr, nullptr, true};
const Cells kWords = {2, 2, wordByte, showWord, writeWord, false};
const Cells kLongs = {4, 4, longByte, showLong, writeLong, true};
const Cells kRegisters = {1, 4, registerByte, showRegister, writeRegister, true};

// Moves position by one step when the cell there still fits; reports and
// stays if not.
void stepForward(CMenuCallbacks& io, const MemoryWindow& w, const Cells& c, size_t* position) {
    if (cellFits(w, c, *position + c.step))
        *position += c.step;
    else
        reportOutside(io, w, c.byteAt(*position + c.step));
}

size_t stepBack(size_t offset, size_t step) {
    return offset <= step ? 0 : offset - step;
}

bool pokeValue(CMenuCallbacks& io, const MemoryWindow& w, const Cells& c, size_t position,
               const char* prompt, bool* ended) {
    std::string answer;
    char text[80];
    std::snprintf(text, sizeof text, prompt, static_cast<unsigned>(position));
    if (!askString(io, text, answer) || answer.empty() || answer[0] == 'x' || answer[0] == 'X') {
        *ended = true;
        return true;
    }
    c.write(w, position, static_cast<uint32_t>(CMenuTree::makeHex(answer.c_str())));
    return true;
}

// The key loop of the single-value peek tools.
bool singlePeekLoop(CMenuCallbacks& io, const MemoryWindow& w, const Cells& c, size_t position) {
    for (;;) {
        c.show(io, w, position);
        char key;
        if (!askKey(io, kSingleKeys, &key))
            return false;
        io.writeString("\n");
        if (key == 'X') {
            io.writeString("\n");
            return true;
        }
        const bool same = key == 'S' || (c.enterIsSame && (key == '\r' || key == '\n'));
        if (key == 'N')
            stepForward(io, w, c, &position);
        else if (key == 'P')
            position = stepBack(position, c.step);
        else if (!same)
            io.writeString(c.enterIsSame ? "\nUndefined Menu Selection, showing same"
                                         : "Undefined Menu Selection\n");
    }
}

// The start of longPeek and longBy4Peek: a "_" address gives the position
// of the cell it falls in.
bool singlePeek(CMenuCallbacks& io, const MemoryWindow& w, const Cells& c) {
    std::vector<std::string> words = commandWords();
    size_t offset = 0;
    bool absolute = false;
    if (!startOffset(io, w, words, &offset, &absolute))
        return true;
    const size_t position = absolute ? offset / (c.width / c.step) : offset;
    if (!cellFits(w, c, position)) {
        reportOutside(io, w, c.byteAt(position));
        return true;
    }
    return singlePeekLoop(io, w, c, position);
}

// longPoke and longBy4Poke: several values from the command line, else the
// interactive loop.
bool pokeLongs(CMenuCallbacks& io, const MemoryWindow& w, const Cells& c) {
    const char* const valuePrompt = "\nValue to poke at offset %X (hex)";
    std::vector<std::string> words = commandWords();
    unsigned offsetValue = 0;
    const bool parsed = words.size() > 1 && std::sscanf(words[1].c_str(), "%x", &offsetValue) == 1;
    size_t position = c.step == 4 ? longByte(offsetValue) : offsetValue;
    if (words.size() >= 3) {
        if (!parsed) {
            io.writeString("Unrecognized offset value\n");
            return true;
        }
        for (size_t i = 2; i < words.size(); ++i) {
            unsigned value;
            if (std::sscanf(words[i].c_str(), "%x", &value) != 1)
                continue;
            if (!cellFits(w, c, position)) {
                reportOutside(io, w, c.byteAt(position));
                return true;
            }
            c.write(w, position, value);
            position += c.step;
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
        position = c.step == 4 ? longByte(offsetValue) : offsetValue;
    } else if (!parsed) {
        return true;
    }
    if (!cellFits(w, c, position)) {
        reportOutside(io, w, c.byteAt(position));
        return true;
    }
    bool ended = false;
    pokeValue(io, w, c, position, valuePrompt, &ended);
    while (!ended) {
        c.show(io, w, position);
        char key;
        // A prompt that keeps failing would spin here: end instead.
        if (!askKey(io, kSingleKeys, &key))
            return true;
        if (key == 'X') {
            io.writeString("\n");
            return true;
        }
        if (key == 'N') {
            if (!cellFits(w, c, position + c.step)) {
                reportOutside(io, w, c.byteAt(position + c.step));
                continue;
            }
            position += c.step;
        } else if (key == 'P') {
            position = stepBack(position, c.step);
        } else if (key != 'S') {
            continue;
        }
        pokeValue(io, w, c, position, valuePrompt, &ended);
    }
    return true;
}

// The block tools' log file: a name of at most kMaxLogNameLength characters,
// taken under the frame disk root and refused when it would leave it.
std::FILE* openLog(CMenuCallbacks& io, const std::string& name) {
    std::string host;
    std::FILE* log = nullptr;
    if (name.size() <= CBoardMemoryTools::kMaxLogNameLength &&
        plat::mapPath(gFileSystemRoot + name, &host))
        log = std::fopen(host.c_str(), "a+");
    char line[160];
    if (!log) {
        std::snprintf(line, sizeof line, "Could not open %.*s for appending\n",
                      static_cast<int>(CBoardMemoryTools::kMaxLogNameLength), name.c_str());
        io.writeString(line);
        return nullptr;
    }
    std::snprintf(line, sizeof line, "Appending displayed data to %s\n", name.c_str());
    io.writeString(line);
    char comment[CMenuTree::kInputSize];
    if (!CMenuTree::consoleGets("Enter comment for file:\n", comment))
        comment[0] = '\0';
    std::fprintf(log, "#%s\n", comment);
    std::fflush(log);
    return log;
}

// Writes a dump line to the console and to the log when one is open.
void emitLine(CMenuCallbacks& io, const std::string& line, std::FILE* log) {
    const std::string text = line + "\n";
    io.writeString(text.c_str());
    if (log)
        std::fputs(text.c_str(), log);
}

// The key loop of the block tools: shows the block at position and moves by
// step positions; false when the key prompt fails.
template <class Dump>
bool blockKeyLoop(CMenuCallbacks& io, const MemoryWindow& w, const Cells& c, size_t position,
                  size_t step, Dump dump) {
    for (;;) {
        dump(position);
        char key;
        if (!askKey(io, kBlockKeys, &key))
            return false;
        if (key == 'X') {
            io.writeString("\n");
            return true;
        }
        if (key == 'N') {
            if (cellFits(w, c, position + step))
                position += step;
            else
                reportOutside(io, w, c.byteAt(position + step));
        } else if (key == 'P') {
            position = stepBack(position, step);
        } else if (key != 'S' && key != '\r' && key != '\n') {
            io.writeString("\nUndefined Menu Selection, showing same");
        }
    }
}

// longBlockPeek and longBy4BlockPeek: the start, the log file and the loop.
bool longBlockLoop(CMenuCallbacks& io, const MemoryWindow& w, const Cells& c, size_t blockCells,
                   void (*dump)(CMenuCallbacks&, const MemoryWindow&, size_t, size_t, std::FILE*)) {
    std::vector<std::string> words = commandWords();
    size_t offset = 0;
    bool absolute = false;
    if (!startOffset(io, w, words, &offset, &absolute))
        return true;
    size_t position = absolute ? offset / (c.width / c.step) : offset;
    if (!cellFits(w, c, position)) {
        reportOutside(io, w, c.byteAt(position));
        return true;
    }
    std::FILE* log = words.size() > 2 ? openLog(io, words[2]) : nullptr;
    const bool ended = blockKeyLoop(io, w, c, position, blockCells * c.step,
                                    [&](size_t p) { dump(io, w, p, blockCells, log); });
    if (log)
        std::fclose(log);
    return ended;
}

}  // namespace

bool CBoardMemoryTools::wordPeek(CMenuCallbacks& io, const MemoryWindow& w) {
    writef(io, "Base Address: 0x%X\n", addressText(w.base));
    std::string answer;
    if (!askString(io, "Address offset to peek (hex)", answer))
        return false;
    size_t offset = CMenuTree::makeHex(answer.c_str());
    if (!cellFits(w, kWords, offset)) {
        reportOutside(io, w, offset);
        return true;
    }
    return singlePeekLoop(io, w, kWords, offset);
}

bool CBoardMemoryTools::wordPoke(CMenuCallbacks& io, const MemoryWindow& w) {
    writef(io, "Base Address: 0x%X\n", addressText(w.base));
    std::string answer;
    if (!askString(io, "Address offset to poke (hex)", answer))
        return false;
    if (answer.empty() || answer[0] == 'x' || answer[0] == 'X')
        return true;
    size_t offset = CMenuTree::makeHex(answer.c_str());
    if (!cellFits(w, kWords, offset)) {
        reportOutside(io, w, offset);
        return true;
    }
    bool ended = false;
    pokeValue(io, w, kWords, offset, "Value to poke (hex)", &ended);
    while (!ended) {
        showWord(io, w, offset);
        char key;
        if (!askKey(io, kSingleKeys, &key))
            return false;
        io.writeString("\n");
        if (key == 'X')
            return true;
        if (key == 'N') {
            if (!cellFits(w, kWords, offset + 2)) {
                reportOutside(io, w, offset + 2);
                continue;
            }
            offset += 2;
            pokeValue(io, w, kWords, offset, "Value to poke (hex)", &ended);
        } else if (key == 'S') {
            pokeValue(io, w, kWords, offset, "Value to poke (hex)", &ended);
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
    bool absolute = false;
    unsigned unit = 2;
    if (!startOffset(io, w, words, &offset, &absolute))
        return true;
    if (words.size() > 2) {
        const unsigned long u = CMenuTree::makeHex(words[2].c_str());
        unit = (u == 1 || u == 2 || u == 4) ? static_cast<unsigned>(u) : 2;
    }
    if (!cellFits(w, kBytes, offset)) {
        reportOutside(io, w, offset);
        return true;
    }
    return blockKeyLoop(io, w, kBytes, offset, kBlockBytes,
                        [&](size_t p) { dumpMemory(io, w, p, unit); });
}

bool CBoardMemoryTools::longPeek(CMenuCallbacks& io, const MemoryWindow& w) {
    return singlePeek(io, w, kLongs);
}

bool CBoardMemoryTools::longPoke(CMenuCallbacks& io, const MemoryWindow& w) {
    return pokeLongs(io, w, kLongs);
}

bool CBoardMemoryTools::longBlockPeek(CMenuCallbacks& io, const MemoryWindow& w) {
    return longBlockLoop(io, w, kLongs, kBlockBytes / 4, dumpLongMemory);
}

bool CBoardMemoryTools::longBy4Peek(CMenuCallbacks& io, const MemoryWindow& w) {
    return singlePeek(io, w, kRegisters);
}

bool CBoardMemoryTools::longBy4Poke(CMenuCallbacks& io, const MemoryWindow& w) {
    return pokeLongs(io, w, kRegisters);
}

bool CBoardMemoryTools::longBy4BlockPeek(CMenuCallbacks& io, const MemoryWindow& w) {
    return longBlockLoop(io, w, kRegisters, kBy4BlockRegisters, dumpLongBy4Memory);
}

void CBoardMemoryTools::dumpLongMemory(CMenuCallbacks& io, const MemoryWindow& w, size_t offset,
                                       size_t count, std::FILE* log) {
    std::printf("\nBase Address (Byte Address) %08X, offset: %08x", addressText(w.base),
                static_cast<unsigned>(offset));
    const size_t start = longByte(offset);
    std::string line;
    for (size_t i = 0; i < count && fits(w, start + 4 * i, 4); ++i) {
        char cell[32];
        if (i % 4 == 0) {
            emitLine(io, line, log);
            std::snprintf(cell, sizeof cell, "%p  ", static_cast<void*>(w.base + start + 4 * i));
            line = cell;
        }
        std::snprintf(cell, sizeof cell, "%08X ", readAt<uint32_t>(w, start + 4 * i));
        line += cell;
    }
    emitLine(io, line, log);
    if (log)
        std::fflush(log);
}

void CBoardMemoryTools::dumpLongBy4Memory(CMenuCallbacks& io, const MemoryWindow& w, size_t first,
                                          size_t count, std::FILE* log) {
    std::string line;
    for (size_t i = 0; i < count && fits(w, registerByte(first + i), 4); ++i) {
        char cell[32];
        if (i % 4 == 0) {
            emitLine(io, line, log);
            std::snprintf(cell, sizeof cell, "%08X  ", addressText(w.base + first + i));
            line = cell;
        }
        std::snprintf(cell, sizeof cell, "%05X ", registerValue(w, first + i));
        line += cell;
    }
    emitLine(io, line, log);
    if (log)
        std::fflush(log);
}
