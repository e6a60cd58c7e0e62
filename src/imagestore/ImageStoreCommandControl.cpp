/*
 * Runs image store jobs from a text script. CmdFileReader splits the file into words and fills one
 * command at a time; runImageStoreCommandScript() looks up its type and name in the tables, checks
 * the suite or channel range, prints a line and sends the job to the manager. Copy, load and
 * record are the commands that lead to a job; other names are reported and skipped. The menu entry
 * at the end asks for the file name and starts the run.
 */
#include "imagestore/ImageStoreCommandControl.h"

#include <cstdlib>
#include <cstring>

#include "imagestore/ImageStoreManager.h"
#include "platform/FrameRoot.h"
#include "platform/Path.h"
#include "runtime/ConsolePage.h"
#include "runtime/menutree.h"

namespace {

struct ParseEntry {
    const char* name;
    int code;
};

const ParseEntry cmdParseTable[] = {{"Config", 0}, {"Suite", 1}, {"Channel", 2}};

// The names are script words, compared exactly and with case. A name listed here is not thereby
// carried out: the runner has cases only for codes 3 and 14.
const ParseEntry suiteParseTable[] = {
    {"SuiteCommand_None", 0},     {"DeleteImage", 1}, {"NameImage", 2},     {"CopyImage", 3},
    {"RenameImage", 4},           {"TrimImage", 5},   {"SetThumbnail", 10}, {"SetImagePath", 12},
    {"RefreshAllocationMap", 13}, {"LoadImage", 14},  {"SaveImage", 15},
};

const ParseEntry chCmdParseTable[] = {
    {"ChCommand_None", 0}, {"Stop", 1},    {"PlayVariable", 2}, {"Still", 4},        {"Jog", 5},
    {"Record", 6},         {"GoToEnd", 7}, {"GoToBegin", 8},    {"GoToTimecode", 9}, {"Eject", 12},
    {"Update", 14},
};

// The array size is deduced, so a new row needs no count changed. The codes start at 0, which
// leaves -1 free to mean that the name is not in the table.
template <size_t N>
int lookUp(const ParseEntry (&table)[N], const std::string& text) {
    for (const ParseEntry& e : table)
        if (text == e.name)
            return e.code;
    return -1;
}

// These repeat codes from the tables above and must change together with them.
constexpr int kTypeSuite = 1;
constexpr int kTypeChannel = 2;
constexpr int kSuiteCopy = 3;
constexpr int kSuiteLoad = 14;
constexpr int kChannelRecord = 6;
constexpr size_t kMaxText = 511;

// The whole word has to be a number: "12" is read, "12x" is refused. On failure the output is left
// as it was.
bool readInt(std::istream& in, int& out) {
    std::string word;
    if (!(in >> word))
        return false;
    char* end = nullptr;
    const long v = std::strtol(word.c_str(), &end, 10);
    if (end == word.c_str() || *end != '\0')
        return false;
    out = static_cast<int>(v);
    return true;
}

// Words end at white space, so a name or path cannot contain a blank. Longer text is cut, not
// refused: of 600 characters the first 511 are kept, and the stream is past all 600, so the next
// field still lines up.
bool readText(std::istream& in, std::string& out) {
    if (!(in >> out))
        return false;
    if (out.size() > kMaxText)
        out.resize(kMaxText);
    return true;
}

using console::say;

}  // namespace

int getCmdTypeCode(const std::string& text) {
    return lookUp(cmdParseTable, text);
}
int getSuiteCmdCode(const std::string& text) {
    return lookUp(suiteParseTable, text);
}
int getChCmdCode(const std::string& text) {
    return lookUp(chCmdParseTable, text);
}

// A path that cannot be mapped and a file that cannot be opened end the same way: the stream is
// closed and the message names the file as the caller gave it.
CmdFileReader::CmdFileReader(const std::string& file) {
    std::string host;
    if (plat::mapPath(file, &host))
        mIn.open(host);
    if (!mIn.is_open())
        mMessage = "Could not open command file \"" + file + "\"\n";
}

// Fields come in a fixed order, and line breaks count as any other white space. For example, "0
// Suite CopyImage 1 20 none 7" and the remaining numbers copies image 7 to image 20 in suite 1.
// Path and numbers must be present even where a command ignores them. The end of the file and a
// malformed field both answer false, possibly with the command partly filled.
bool CmdFileReader::next(CImageStoreScriptCommand& c) {
    c = CImageStoreScriptCommand();
    if (!readInt(mIn, c.duration) || !readText(mIn, c.type) || !readText(mIn, c.name) ||
        !readInt(mIn, c.channelOrSuite) || !readInt(mIn, c.image) || !readText(mIn, c.path))
        return false;
    for (float& f : c.numbers) {
        std::string word;
        if (!(mIn >> word))
            return false;
        // Unlike the integer fields, a word here that is not a number is taken as 0.
        f = std::strtof(word.c_str(), nullptr);
    }
    return true;
}

void runImageStoreCommandScript(CMenuCallbacks& io, CImageStoreManager& manager,
                                const std::string& name) {
    const std::string file =
        std::string(gFileSystemRoot) + "User/" + (name.empty() ? "CommandTest.txt" : name);
    CImageStoreCommandControl control(0, file);
    if (!control.reader().isOpen())
        say(io, control.reader().getMessage());
    while (control.pending(true)) {
        const CImageStoreScriptCommand& c = control.command();
        const std::string suite = std::to_string(c.channelOrSuite);
        const std::string image = std::to_string(c.image);
        const std::string duration = std::to_string(c.duration);
        // One field serves as suite or channel, so both ranges are worked out before the type is
        // known: 1 passes both tests, 5 passes only as a channel.
        const bool suiteOK = c.channelOrSuite == 0 || c.channelOrSuite == 1;
        const bool channelOK = c.channelOrSuite >= 0 && c.channelOrSuite <= 9;
        switch (getCmdTypeCode(c.type)) {
            case kTypeSuite:
                switch (getSuiteCmdCode(c.name)) {
                    case kSuiteCopy: {
                        // The source image comes from the first of the float numbers and loses any
                        // fraction; the image field is the destination.
                        const int source = static_cast<int>(c.numbers[0]);
                        say(io, "Suite command::Copy, suite " + suite + ", from image = " +
                                    std::to_string(source) + ", to image = " + image +
                                    (suiteOK ? "\n" : ", bad suite parameter.\n"));
                        if (suiteOK)
                            manager.sendCopyImageJob(static_cast<SuiteIDType>(c.channelOrSuite),
                                                     static_cast<unsigned long>(c.image),
                                                     static_cast<unsigned long>(source));
                        break;
                    }
                    case kSuiteLoad:
                        say(io, "Suite command::Load, suite " + suite + ", image = " + image +
                                    ", path = " + c.path +
                                    (suiteOK ? "\n" : ", bad suite parameter.\n"));
                        if (suiteOK)
                            manager.sendLoadImageJob(static_cast<SuiteIDType>(c.channelOrSuite),
                                                     static_cast<unsigned long>(c.image), c.path);
                        break;
                    // Both unknown names and listed ones without a case, such as DeleteImage, end
                    // here.
                    default:
                        say(io, "Suite command::" + c.name + ", suite " + suite +
                                    ", image = " + image + ", bad suite command.\n");
                        break;
                }
                break;
            case kTypeChannel:
                if (getChCmdCode(c.name) == kChannelRecord) {
                    say(io, "Channel command::Record, channel " + suite + ", image = " + image +
                                ", duration = " + duration +
                                (channelOK ? "\n" : ", bad channel parameter.\n"));
                    if (channelOK)
                        manager.sendRecordImageJob(static_cast<unsigned short>(c.channelOrSuite),
                                                   static_cast<unsigned long>(c.image),
                                                   static_cast<unsigned long>(c.duration));
                } else {
                    say(io, "Channel command::" + c.name + ", channel " + suite + ", image = " +
                                image + ", duration = " + duration + ", bad channel command.\n");
                }
                break;
            default:
                say(io, "Command::" + c.name + ", image = " + image + ", duration = " + duration +
                            ", bad command type.\n");
                break;
        }
        // Printed for refused commands too, so it does not show that a job was sent.
        say(io, "Command type = " + c.type + ", command name = " + c.name + "\n");
    }
    say(io, "Command processing complete.  Exiting Suite Load Test.\n");
}

void doCommandScriptTest(CMenuCallbacks& io, CImageStoreManager& manager) {
    say(io, "Enter script filename or ENTER for default file name (CommandTest.txt)\n");
    char prompt[] = "Enter filename (up to 80 characters):";
    // Zeroed so that the name is a terminated string; an empty one selects the default script in
    // the runner.
    char buffer[82] = {};
    // The input gone is no ENTER: the default script is not run.
    if (!io.getString(prompt, buffer, 81))
        return;
    runImageStoreCommandScript(io, manager, buffer);
}
