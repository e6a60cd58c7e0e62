/*
 * Starts the simulated frame and prepares what stands in for its hardware. frameMain sets up
 * logging, creates absent FPGA files, settles the video mode, then creates the frame and starts
 * its parts, and deletes them after monitorObjects returns. The video mode is passed on in
 * CVideoReference::smlineRate, which comes from a settings file or a console menu. A menu choice
 * is also written to that file, by its name in kSimVideoModes, so that the next start can read it
 * back.
 */
#include "frame/mainframe/vorquilla/FrameStartUp.h"

#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "config/SystemOptions.h"
#include "fileops/SysPaths.h"
#include "frame/api/vorquillaBoards/BoardFpgaTables.h"
#include "frame/api/vorquillaBoards/VideoReference.h"
#include "frame/api/vorquillaBoards/VirtualBoard.h"
#include "frame/api/vorquillaHAL/LEDServices.h"
#include "frame/mainframe/vorquilla/vframe.h"
#include "netsvc/PrintRegistry.h"
#include "platform/FileSync.h"
#include "platform/FrameRoot.h"
#include "platform/Path.h"
#include "runtime/CrashDump.h"
#include "runtime/PelagorReportFacility.h"
#include "runtime/ReportLine.h"
#include "runtime/ReportLogTask.h"

const char* const kSimVideoModeSettingsFile = "C:\\ObSimVideoModeSettings.txt";

// The names count frames: 1080i 59.94 and 50 are the 29.97 and 25 frame
// modes, so that menu numbers 5 and 6 select what their labels say.
const SimVideoMode kSimVideoModes[11] = {
    {"kVideoReference_525_5994Hz", 0},       {"kVideoReference_625_50Hz", 2},
    {"kVideoReference_720_5994to60Hz", 5},   {"kVideoReference_720_50Hz", 4},
    {"kVideoReference_1080_2997to30Hz", 8},  {"kVideoReference_1080_25Hz", 7},
    {"kVideoReference_1080_5994to60Hz", 16}, {"kVideoReference_1080_50Hz", 15},
    {"kVideoReference_1080_4795to48Hz", -1}, {"kVideoReference_1080_2397to24Hz", 11},
    {"kVideoReference_Undefined", -1},
};

namespace {

// Used when the settings file cannot be opened. In kSimVideoModes this is the code of
// kVideoReference_1080_2997to30Hz, menu number 5.
constexpr int16_t kNoSettingsFileCode = 8;

// The simulated FPGAs take any configuration data.
const char* const kFpgaPlaceholder = "simulated FPGA configuration\n";

// Each line has to begin with "//": the reader skips such lines, and the first other line that is
// not empty is taken as the mode name.
const char* const kSettingsHeader[12] = {
    "// Possible Values for Video Standard",
    "//\tkVideoReference_525_5994Hz\t\t// Line Rate of REF_525",
    "//\tkVideoReference_625_50Hz\t\t// Line Rate of REF_625",
    "//\tkVideoReference_720_5994to60Hz\t\t// Line Rate of REF_720",
    "//\tkVideoReference_720_50Hz\t\t// Line Rate of REF_720",
    "//\tkVideoReference_1080_5994to60Hz\t\t// Line Rate of REF_1080",
    "//\tkVideoReference_1080_2997to30Hz\t\t// Line Rate of REF_1080",
    "//\tkVideoReference_1080_50Hz\t\t// Line Rate of REF_1080",
    "//\tkVideoReference_1080_25Hz\t\t// Line Rate of REF_1080",
    "//\tkVideoReference_1080_4795to48Hz\t\t// Line Rate of REF_1080",
    "//\tkVideoReference_1080_2397to24Hz\t\t// Line Rate of REF_1080",
    "//\tkVideoReference_Undefined\t\t// Line Rate of REF_Undefined",
};

// One text line, as the host's text mode reads it: without the line end
// and without a carriage return before it. False at the end of the file.
bool readTextLine(std::FILE* f, std::string& line) {
    line.clear();
    int c;
    // Tells an empty line from the end of the file: a lone line end gives true with an empty text,
    // and a last line without a line end is still delivered.
    bool any = false;
    while ((c = std::getc(f)) != EOF) {
        any = true;
        if (c == '\n')
            break;
        line += static_cast<char>(c);
    }
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return any;
}

void post(CLEDServices* leds, const char* code) {
    leds->PostDisplay(code);
    // No front panel on this machine: each code is a console line.
    std::printf("POST: %s\n", code);
    // Flushed at once, so that the last code shown names the step reached even if that step hangs
    // or crashes.
    std::fflush(stdout);
}

}  // namespace

const SimVideoMode& simVideoModeForMenuNumber(int number) {
    // Number 3 selects index 2, kVideoReference_720_5994to60Hz with code 5. The menu prints 1 to
    // 6, but 7 to 10 select table entries as well; any other number gives the last entry,
    // kVideoReference_Undefined with code -1.
    if (number >= 1 && number <= 10)
        return kSimVideoModes[number - 1];
    return kSimVideoModes[10];
}

// The whole line has to match, so a trailing blank makes a name unknown. On false the code is left
// untouched.
bool simVideoModeCode(const char* line, int16_t* code) {
    for (const SimVideoMode& m : kSimVideoModes) {
        if (std::strcmp(line, m.name) == 0) {
            *code = m.code;
            return true;
        }
    }
    return false;
}

// There are three outcomes: no file gives kNoSettingsFileCode, a known name gives its code, and a
// file without a known name leaves smlineRate as it was.
void readSimVideoModeSettings() {
    std::string host;
    std::FILE* f = nullptr;
    if (plat::mapPath(kSimVideoModeSettingsFile, &host))
        f = std::fopen(host.c_str(), "rb");
    if (!f) {
        CVideoReference::smlineRate = kNoSettingsFileCode;
        return;
    }
    std::string line;
    bool found = false;
    while (readTextLine(f, line)) {
        // The first line that is neither empty nor a comment decides; later lines are not looked
        // at, even if this one proves unknown.
        if (!line.empty() && line.compare(0, 2, "//") != 0) {
            found = true;
            break;
        }
    }
    std::fclose(f);
    int16_t code = 0;
    if (found && simVideoModeCode(line.c_str(), &code))
        CVideoReference::smlineRate = code;
}

const SimVideoMode& runSimVideoModeMenu(const char* programName) {
    std::printf("\nChange Simulator Video Operating Mode Menu:\n");
    std::printf("To show this menu again, enter a single command line flag to the\n");
    std::printf("simulator upon execution. This value can be anything!\n");
    std::printf("\te.g. %s -config\n\n", programName ? programName : "");
    std::printf("To select a Video Operating Mode below,\n");
    std::printf("enter the corresponding number of the Video Operating Mode you want.\n");
    std::printf("\te.g. '3' to run in 720p - 60Hz\n\n");
    std::printf("Subsequent use of this simulator will use this configured Video Mode\n");
    std::printf("until it is changed.\n\n");
    std::printf("[1] 525i - 59.94Hz\t\t[2] 625i - 50Hz\n");
    std::printf("[3] 720p - 59.94Hz/60Hz\t\t[4] 720p - 50Hz\n");
    std::printf("[5] 1080i - 59.94Hz/60Hz\t[6] 1080i - 50Hz\n");
    std::printf("> ");
    std::fflush(stdout);

    int value = 0;
    // Letters or the end of input make the read fail; 0 then selects kVideoReference_Undefined.
    if (!(std::cin >> value))
        value = 0;
    // Drops the failure state, which would otherwise make each later read from std::cin fail too.
    std::cin.clear();
    const SimVideoMode& mode = simVideoModeForMenuNumber(value);
    // Takes effect for this run; storing the choice for the next one is left to the caller.
    CVideoReference::smlineRate = mode.code;
    std::printf("Video Operating Mode Selected: %s\n", mode.name);
    std::printf("==============================\n");
    std::fflush(stdout);
    return mode;
}

// Goes through the file names of each board kind and creates those not yet there. A failure is
// reported and the loop goes on, so one bad file does not stop the start-up.
void makeMissingFpgaFiles() {
    const FPGAInfoType* const kinds[] = {
        &CP_FPGAInfo[0],          &CP_FPGAInfo[1],           &DualMEBoard_FPGAInfo[0],
        &DualMEBoard_FPGAInfo[1], &ME90Board_FPGAInfo,       &VideoInputBoard_FPGAInfo,
        &VideoOutputBoard_FPGAInfo, &ModularIOBoard_FPGAInfo, &MultiViewerBoard_FPGAInfo,
    };
    createFileSystemRoot();
    // The root is joined without a separator, so gFileSystemRoot has to end in one.
    const std::string directory = gFileSystemRoot + "FPGA";
    if (!plat::directoryExists(directory))
        plat::createDirectory(directory);
    for (const FPGAInfoType* kind : kinds) {
        for (unsigned i = 0; i < kind->count; ++i) {
            const char* name = kind->fileNames[i];
            // A name without an extension is an FPGA that loads no file.
            if (!name || !std::strchr(name, '.'))
                continue;
            const std::string path = directory + "\\" + name;
            // A file already present is kept, so configuration data put there by hand is not
            // replaced by the placeholder.
            if (plat::fileExists(path))
                continue;
            // Written beside the directory and moved in, so that a crash
            // leaves in it neither an empty file nor one that the
            // newest-revision scan would take.
            const std::string temp = gFileSystemRoot + name + ".tmp";
            if (plat::writeFileDurably(temp, kFpgaPlaceholder) != plat::kErrorSuccess ||
                plat::moveFile(temp, path) != plat::kErrorSuccess) {
                // Covers both failures, a temporary file partly written and one that could not be
                // moved.
                plat::deleteFile(temp);
                if (gpReportFacility)
                    gpReportFacility->report(kReportError,
                                             "ERROR: Could not create FPGA configuration file %s",
                                             path.c_str());
            }
        }
    }
}

bool writeSimVideoModeSettings(const char* modeName) {
    std::string host;
    if (!plat::mapPath(kSimVideoModeSettingsFile, &host))
        return false;
    // The new text is built in a second file and renamed at the end, so a failed write leaves the
    // earlier settings in place.
    std::string temp = host + ".tmp";
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f)
        return false;
    bool ok = true;
    // After the first failed write the && skips the remaining ones, and ok stays false.
    for (const char* line : kSettingsHeader)
        ok = ok && std::fprintf(f, "%s\n", line) > 0;
    ok = ok && std::fprintf(f, "%s\n", modeName ? modeName : "") > 0;
    // The close stands first in the expression so that it runs even after a failed write. Its
    // result counts too, because buffered text may reach the disk no earlier than here.
    ok = (std::fclose(f) == 0) && ok;
    if (!ok || std::rename(temp.c_str(), host.c_str()) != 0) {
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

// Without arguments the stored video mode is used; "printReg" keeps the stored mode and asks for
// the registry print; any other first argument opens the mode menu. The entry address is just
// printed. The result is 0 even when no frame could be created.
int frameMain(int argc, char** argv, const void* entryAddress) {
    installConsoleDriver();
    // An empty frame disk has none of the root's directories.
    createFileSystemRoot();
    CLEDServices* leds = new CLEDServices();
    bool printRegistry = false;
    if (argc > 1 && std::strcmp(argv[1], "printReg") == 0) {
        PrintRegistry::getPrintRegistry()->mWorkingDirectory = plat::currentDirectory();
        printRegistry = true;
    }

    post(leds, "LOG ");
    // A failure here costs the log messages, not the start: the frame comes up without them.
    if (!CReportLogTask::getInstance()) {
        std::printf("Cannot start message logging!\n");
        std::printf("No message logging will be done!\n");
    }
    gpReportFacility = new CPelagorReportFacility("VGA");
    if (!gpReportFacility) {
        std::printf("Cannot create the VGA report facility object!\n");
        std::printf("No VGA message logging will be done!\n");
    }

    std::printf("= main.map offset = %p\n", entryAddress);
    {
        // A separate facility with an empty name, living for this block, prints the banner.
        CPelagorReportFacility banner("");
        const std::string rule(51, '=');
        banner.report(kReportInformation, "%s", rule.c_str());
        banner.report(kReportInformation, "%s", CVirtualFrame::getFrameName());
        banner.report(kReportInformation, "Version %s, built %s %s", VersionNumber, gBuildDate,
                      gBuildTime);
        banner.report(kReportInformation, "%s", rule.c_str());
    }

    // Placed after the report facility is created, so that a file that cannot be written is
    // reported.
    makeMissingFpgaFiles();

    // Either branch runs before the frame is created, so the frame starts with the mode already
    // settled.
    if (argc <= 1 || printRegistry) {
        readSimVideoModeSettings();
    } else {
        const SimVideoMode& mode = runSimVideoModeMenu(argv[0]);
        // The mode chosen now runs, whatever the stored configuration holds.
        CSystemOptions::setStartUpModeChosen(true);
        // A failed save affects later starts; this run already has its mode from the menu.
        if (!writeSimVideoModeSettings(mode.name))
            reportLine(kReportError,
                       "ERROR: Could not create file to save Video Operating Mode Change.\n");
    }

    post(leds, "FRAM");
    CVirtualFrame* frame = CVirtualFrame::create();
    if (!frame) {
        std::printf("main: Could not create a frame instance\n");
        return 0;
    }
    CPelagorReportFacility::setLEDIF(leds);

    post(leds, "DUMP");
    CCrashDump::getInstance();
    frame->startErrorLoggingSubsystem();

    post(leds, "FPGA");
    // The result decides whether the application is started further down. The console and the
    // network services start either way, so the frame can still be reached without its
    // application.
    bool controlProcStarted = frame->startControlProc();
    frame->startConsole();

    post(leds, "APP ");
    if (controlProcStarted)
        frame->startTheApplication(printRegistry);
    frame->startNetServices();

    frame->monitorObjects();

    delete leds;
    delete frame;
    delete gpReportFacility;
    // Cleared after the delete, so that code testing the pointer before reporting, as
    // makeMissingFpgaFiles does, finds it null.
    gpReportFacility = nullptr;
    return 0;
}
