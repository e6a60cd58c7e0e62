// Diagnostic reports with a severity level. A report is one line on the
// standard output that begins with the level tag "[L%1d]"; the console-to-log
// path reads the tag back and sends the line on by the level's mode.
#pragma once

enum eReportingLevel {
    kReportUnclassified = 0,
    kReportDebug = 1,
    kReportInformation = 2,
    kReportWarning = 3,
    kReportError = 4,
    kReportFatal = 5,
};

// Bit 0: to the log writer; bit 1: to the screen.
enum eReportingMode {
    kReportingOff = 0,
    kReportToFile = 1,
    kReportToScreen = 2,
    kReportToAll = 3,
};

enum eReportingScope {
    kReportScopeFacility = 0,
    kReportScopeAll = 2,
};

enum eReportGroup {
    kCPLReportGroup = 0,
    kEMEMReportGroup = 1,
    kIssueMgrGroup = 2,
    kFPGAReportGroup = 3,
    kBoardLibraryGroup = 4,
    kBVWProtocolGroup = 5,
};

class CReportFacility {
public:
    CReportFacility() = default;
    virtual ~CReportFacility() = default;

    virtual void reportNow(eReportingLevel, char*, unsigned int) {}
    virtual void report(eReportingLevel, char const*, ...) const {}
    // A line as it stands, without the level tag; the level decides only
    // whether it is written.
    virtual void reportUntagged(eReportingLevel, char const*, unsigned int) const {}
    virtual void setGroup(char const*) {}
    virtual bool flushBuffer(bool) { return false; }
    virtual char const* getGroup(eReportGroup) { return ""; }
};

// The level tag every report line begins with.
extern const char* const encodedReportingLevelFmt;  // "[L%1d]"
extern const char* const encodedReportingLevelChk;  // "[L#]"
constexpr unsigned encodedReportingLevelLen = 4;

// Hook of a console driver that captures the standard output; null unless a
// driver is installed. Operations: 1 ignore off, 2 ignore on, 3 query,
// 11 exchange buffers.
enum {
    kConsoleOpIgnoreOff = 1,
    kConsoleOpIgnoreOn = 2,
    kConsoleOpQuery = 3,
    kConsoleOpExchangeBuffers = 11,
};
typedef int (*ConsoleDriverHook)(unsigned operation, char** buffer, unsigned long* length,
                                 unsigned long* lost);
extern ConsoleDriverHook scWriteConsoleOperationForVorquilla;

// Calls the hook; false when there is none. result is stored for operations
// 3 and 11, success is true for the known operations.
bool scWriteConsoleOperation(bool* success, int* result, unsigned operation, char** buffer,
                             unsigned long* length, unsigned long* lost);
void setLogManagerIgnore(int ignore);
bool getLogManagerIgnore();

// Switches on the platform's console driver (captures the standard output
// and installs the hook), and off again. The program entry calls these.
bool installConsoleDriver();
void removeConsoleDriver();
