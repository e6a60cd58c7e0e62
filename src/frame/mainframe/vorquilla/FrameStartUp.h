// The program's start-up sequence: post codes, logging, the banner, the
// simulator's video operating mode, the frame's start steps in their order,
// then the monitor loop. The entry function only hands over to frameMain.
#pragma once

#include <cstdint>

#include "suites/FrameBuild.h"

// The simulator's video-mode settings file, in the system's own form.
extern const char* const kSimVideoModeSettingsFile;

struct SimVideoMode {
    const char* name;
    int16_t code;
};
// The modes of the menu, numbers 1 to 10, then the undefined mode.
extern const SimVideoMode kSimVideoModes[11];

// The mode for a menu number (1 to 10); any other number: undefined.
const SimVideoMode& simVideoModeForMenuNumber(int number);
// The code of a setting line, or false when it names no mode.
bool simVideoModeCode(const char* line, int16_t* code);

// Reads the settings file into CVideoReference::smlineRate: 8 when the file
// cannot be opened, unchanged when it names no mode.
void readSimVideoModeSettings();
// Shows the mode menu, reads the choice from standard input, sets
// CVideoReference::smlineRate and returns the chosen mode.
const SimVideoMode& runSimVideoModeMenu(const char* programName);
// Writes the 13-line settings file through a temporary file, so that a
// crash never leaves it empty. False when it could not be written.
bool writeSimVideoModeSettings(const char* modeName);

// Gives the frame disk's FPGA directory each configuration file that a
// board kind loads and that is missing, with placeholder data; files
// present are kept.
void makeMissingFpgaFiles();

// The whole start-up; returns only when the frame cannot be created or the
// monitor loop ends.
int frameMain(int argc, char** argv, const void* entryAddress);
