// The report facility of the frame: formats tagged report lines and routes
// text coming back from the console by each level's process-wide mode.
#pragma once

#include <atomic>
#include <list>

#include "runtime/ReportFacility.h"

class CLEDIF;
class CSyncSemaphore;

class CPelagorReportFacility : public CReportFacility {
public:
    typedef void (*PutsFn)(char const* text, unsigned int length);

    explicit CPelagorReportFacility(char const* name);
    ~CPelagorReportFacility() override;

    CPelagorReportFacility(const CPelagorReportFacility&) = delete;
    CPelagorReportFacility& operator=(const CPelagorReportFacility&) = delete;

    void reportNow(eReportingLevel level, char* text, unsigned int length) override;
    void report(eReportingLevel level, char const* format, ...) const override
        __attribute__((format(printf, 3, 4)));
    void reportUntagged(eReportingLevel level, char const* text,
                        unsigned int length) const override;
    void setGroup(char const* name) override;
    bool flushBuffer(bool now) override;
    char const* getGroup(eReportGroup group) override;

    void doMPutsFn(char const* text, unsigned int length) const;

    static void putsFn(char const* text, unsigned int length);
    static char const* getPelagorGroup(eReportGroup group);
    static bool flushBuffer_static(bool now);
    static void setReportingMode(eReportingLevel level, eReportingMode mode, eReportingScope scope,
                                 char const* group);
    static eReportingMode getReportingMode(eReportingLevel level);
    static bool isConsoleTimestamping();
    static void setConsoleTimestamping(bool on);
    static void setLEDIF(CLEDIF* leds);
    static CLEDIF* getLEDIF();
    static unsigned getPipeMaxMsgLen();
    static int getFacilityCount();

    // The reporting configuration dialogue; true when the user leaves it.
    static bool featureTests();
    static char const* getReportingModeStr(eReportingMode mode);
    static eReportingMode selReportingModeValue(eReportingMode current, char const* levelName);
    // One answer: 'T' toggle, 'X' leave (as negative codes), else a number.
    static int getFeatureTestSelection();

    static constexpr int kSelectToggle = -1;
    static constexpr int kSelectExit = -2;

private:
    PutsFn mPutsFn;

    static std::atomic<eReportingMode> mReportingLevelEnables[6];
    static std::atomic<bool> mbTimestampConsole;
    static std::atomic<int> mPelagorReportFacilityCount;
    static std::list<CPelagorReportFacility*> mClientReportingContainer;
    static CSyncSemaphore mSyncObject;
    static CLEDIF* mpLEDIF;
    static std::atomic<unsigned> mPipeMaxMsgLen;
};

// The global facility (created before the program entry runs); both point
// to the same object.
extern CReportFacility* pErrorLogReportFacility;
extern CPelagorReportFacility* pErrorLogPelagorReportFacility;
// The program entry's facility; the console-to-log thread reports through it.
extern CReportFacility* gpReportFacility;

bool configLogging();
int testConfigLogging();
void consoleReConfig();
