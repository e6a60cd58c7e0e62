#include "imagestore/FiImageStoreIO.h"

#include <cstring>
#include <fstream>

#include "imagestore/ImageStoreServices.h"
#include "imagestore/ImageStoreTimers.h"
#include "platform/FrameRoot.h"
#include "platform/Path.h"
#include "runtime/ReportLine.h"

using namespace IseHostDpRam;

CFiImageStoreIO* CFiImageStoreIO::mpThis = nullptr;
uint8_t** CFiImageStoreIO::mpHostOutLocation = nullptr;
uint8_t** CFiImageStoreIO::mpHostInLocation = nullptr;
void* CFiImageStoreIO::mpSimulatedHwRegs = nullptr;
volatile uint32_t* CFiImageStoreIO::mpDpmFieldRateCounter = nullptr;
IsEngineLibrary::SignalFn CFiImageStoreIO::g_pfDllSignalTOF = nullptr;
bool CFiImageStoreIO::mbSimulateISE = true;

namespace {

// The memory that stands in when there is no library at all: the image then
// has no areas and copies nothing.
alignas(8) uint8_t localSimDpmMemory[32876];

constexpr unsigned kFirstSensor = 67;
constexpr unsigned kNumSensors = 14;

}  // namespace

CFiImageStoreIO::CFiImageStoreIO() = default;

CFiImageStoreIO* CFiImageStoreIO::instance() {
    if (mpThis == nullptr)
        mpThis = new CFiImageStoreIO();
    return mpThis;
}

void CFiImageStoreIO::destroyInstance() {
    delete mpThis;
    mpThis = nullptr;
}

void CFiImageStoreIO::startLibrary(const IsEngineLibrary* library) {
    mpHostOutLocation = nullptr;
    mpHostInLocation = nullptr;
    mpDpmFieldRateCounter = nullptr;
    g_pfDllSignalTOF = nullptr;
    if (library == nullptr) {
        reportLine(kReportInformation, "...Using local memory for ISE DP memory.\n");
        mpSimulatedHwRegs = localSimDpmMemory;
        return;
    }
    auto missing = [](const char* name) {
        reportLine(kReportInformation, "Error: Unable to find %s() symbol in loaded DLLs.\n", name);
    };
    if (library->InitSharedMemoryA != nullptr) {
        library->InitSharedMemoryA();
        reportLine(kReportInformation, "%s() called.\n", "InitSharedMemoryA");
    } else {
        missing("InitSharedMemoryA");
    }
    g_pfDllSignalTOF = library->SignalTOF_A;
    if (g_pfDllSignalTOF == nullptr)
        missing("SignalTOF_A");
    if (library->GetHostOutA == nullptr)
        missing("GetHostOutA");
    if (library->GetHostInA == nullptr)
        missing("GetHostInA");
    mpSimulatedHwRegs = library->GetSharedMemory ? library->GetSharedMemory() : nullptr;
    if (mpSimulatedHwRegs == nullptr)
        missing("GetSharedMemory");
    mpDpmFieldRateCounter =
        library->GetFieldRateSignalCounter ? library->GetFieldRateSignalCounter() : nullptr;
    if (library->GetFieldRateSignalCounter == nullptr)
        missing("GetFieldRateSignalCounter");
    else if (mpDpmFieldRateCounter == nullptr)
        reportLine(kReportInformation, "Error: GetFieldRateSignalCounter() returned NULL.\n");
    // The areas are asked for only once the memory is known.
    if (mpSimulatedHwRegs != nullptr) {
        if (library->GetHostOutA != nullptr)
            mpHostOutLocation = library->GetHostOutA();
        if (library->GetHostInA != nullptr)
            mpHostInLocation = library->GetHostInA();
    }
}

void CFiImageStoreIO::startDefaultLibrary() {
    std::string directory = "Frame/Lib";
    const std::string file = std::string(gFileSystemRoot) + "DLLPath.txt";
    std::string host;
    std::ifstream in;
    if (plat::mapPath(file, &host))
        in.open(host);
    if (in) {
        std::string word;
        if (in >> word)
            directory = word;
    } else {
        reportLine(kReportInformation, "Could not open \"%s\"\n", file.c_str());
    }
    reportLine(kReportInformation, "Using path \"%s\" for shared memory DLL.\n", directory.c_str());
    std::string path = directory + "\\ISSharedMemory";
    if (path.size() > 499)
        path.resize(499);
    // No engine library exists for this frame: the built-in provider gives
    // the areas, so the link runs against the simulated engine.
    reportLine(kReportInformation, "Could not load library (%d)\n", 126);
    reportLine(kReportInformation, "Error: Unable to load \"%s\".\n", path.c_str());
    reportLine(kReportInformation, "...Using the built-in shared memory for ISE DP memory.\n");
    startLibrary(&builtinEngineLibrary());
}

bool CFiImageStoreIO::open(unsigned short*, CImageStoreBoard* board) {
    mpBoard = board;
    mpWorkBuffer = mWorkBufferBlock;
    std::memset(mpWorkBuffer, 0, kHostOutSize);
    std::memset(mHostIn, 0, kHostInSize);
    mOpen = true;
    mEngineReady = false;
    mReadyCount = 0;
    mMissingAreaReported = false;
    mSimulator.setHostOutDpRamPtr(mpHostOutLocation);
    mSimulator.setHostInDpRamPtr(mpHostInLocation);
    CImageStoreServices::getInstance()->Open(mpWorkBuffer);
    return true;
}

void CFiImageStoreIO::close() {
    CImageStoreServices::getInstance()->Close();
    mOpen = false;
    mEngineReady = false;
    mReadyCount = 0;
    mpBoard = nullptr;
}

void CFiImageStoreIO::postInitialization() {
    mEngineReady = false;
    mReadyCount = 0;
    setDefaults(2);
    enableUpdates(true);
}

void CFiImageStoreIO::setDefaults(unsigned short lineStandard) {
    if (mpDpmFieldRateCounter != nullptr) {
        *mpDpmFieldRateCounter = 0;
        mPingPong = 0;
    }
    mHeartbeatHoldOff = 0;
    setVideoReference(lineStandard, 60, 0, 0);
    setImageIgnoreIpConfig();
    mTemperaturesValid = false;
    std::memset(mTemperatures, 0, sizeof mTemperatures);
}

void CFiImageStoreIO::setVideoReference(unsigned short lineStandard, unsigned short frameRate,
                                        unsigned short pixelClock, unsigned short scanType) {
    mLineStandard = lineStandard;
    mFrameRate = frameRate;
    mPixelClock = pixelClock;
    mScanType = scanType;
}

void CFiImageStoreIO::clearHostOutWorkBuffer() {
    if (mpWorkBuffer != nullptr)
        std::memset(mpWorkBuffer, 0, kHostOutSize);
}

bool CFiImageStoreIO::setDataStore(const uint8_t*) {
    // The board keeps nothing of the identity; without a board there is no
    // one to hand it to.
    return mpBoard != nullptr;
}

void CFiImageStoreIO::reportMissingArea(const char* operation) {
    // Once per opening, not once per word: without areas nothing is copied.
    if (!mMissingAreaReported)
        reportLine(kReportInformation, "%s: no dual-port area, nothing copied.\n", operation);
    mMissingAreaReported = true;
}

void CFiImageStoreIO::copyToDpRamHwFromImage() {
    if (!mUpdatesEnabled || mpWorkBuffer == nullptr)
        return;
    if (mpHostOutLocation == nullptr || *mpHostOutLocation == nullptr) {
        reportMissingArea("copyToDpRamHwFromImage");
        return;
    }
    std::memcpy(*mpHostOutLocation, mpWorkBuffer, kHostOutSize);
    if (mbSimulateISE)
        simulateIsePresent();
}

void CFiImageStoreIO::simulateIsePresent() {
    mSimulator.copyHostOutHwRegToLocal();
    if (mSimulator.processWorkbuffer() != 0)
        reportLine(kReportInformation,
                   "CFiImageStoreIO::simulateIsePresent - packet processing failed.\n");
    // The engine beats in every pass it runs, before any configuration too,
    // so the frame's heartbeat check may be on from the start.
    if (mHeartbeatHoldOff > 0)
        --mHeartbeatHoldOff;
    else
        mSimulator.sendHeartbeat();
    mSimulator.copyLocalToHostInHwReg();
}

void CFiImageStoreIO::copyFromDpRamHwToImage() {
    if (mpWorkBuffer == nullptr)
        return;
    if (mpHostInLocation == nullptr || *mpHostInLocation == nullptr) {
        reportMissingArea("copyFromDpRamHwToImage");
        return;
    }
    CImageStoreTimed timed(eImageStoreTimer::kIOCopy);
    std::memcpy(mHostIn, *mpHostInLocation, kHostInSize);
}

void CFiImageStoreIO::signalFieldSignal() {
    if (mpDpmFieldRateCounter == nullptr || g_pfDllSignalTOF == nullptr)
        return;
    const int result = g_pfDllSignalTOF();
    mPingPong = result < 0 ? 0 : static_cast<unsigned short>(*mpDpmFieldRateCounter & 1);
}

void CFiImageStoreIO::sendHeartbeat(unsigned long value) {
    if (mpWorkBuffer != nullptr)
        put32(mpWorkBuffer + out::kHeartbeat, static_cast<uint32_t>(value));
}

void CFiImageStoreIO::sendConfig() {
    if (mpWorkBuffer != nullptr)
        put32(mpWorkBuffer + out::kConfigCount, nextCount(getConfigCounter()));
}

void CFiImageStoreIO::sendChannelCommand(unsigned short channel, const IseHostOutChCommand& cmd) {
    if (mpWorkBuffer == nullptr || channel >= kNumChannels)
        return;
    uint8_t* slot = mpWorkBuffer + out::kChannelSlot + kSlotSize * channel;
    const uint32_t count = get32(slot);
    std::memcpy(slot + 4, cmd.bytes + 4, kSlotSize - 4);
    put32(slot, nextCount(count));
}

void CFiImageStoreIO::sendSuiteCommand(unsigned suite, const IseHostOutSuiteCommand& cmd) {
    if (mpWorkBuffer == nullptr || suite >= kNumSuites)
        return;
    uint8_t* slot = mpWorkBuffer + out::kSuiteSlot + kSlotSize * suite;
    const uint32_t count = get32(slot);
    std::memcpy(slot + 4, cmd.bytes + 4, kSlotSize - 4);
    put32(slot, nextCount(count));
}

bool CFiImageStoreIO::isIseReInited() const {
    if (isIseRestartStatus())
        return true;
    return getImageStatusCounter() == 0 && getImageIseHeartbeat() == 0 &&
           getImageIseStatus() == 0 && getImageStatusCmdCounterAck() == 0 &&
           getImageStatusSuiteCounterAck(0) == 0 && getImageStatusSuiteCounterAck(1) == 0;
}

bool CFiImageStoreIO::isIseReadyCheck() {
    if (!mOpen)
        return mEngineReady;
    if (!mEngineReady) {
        mEngineReady = getImageStatusCounter() == 1 && getImageStatusCmdCounterAck() == 0 &&
                       getImageStatusSuiteCounterAck(0) == 0 &&
                       getImageStatusSuiteCounterAck(1) == 0 && isIseReadyStatus();
        mReadyCount = 0;
    } else if (mReadyCount < 2) {
        if (isIseRestartStatus())
            mReadyCount = 0;
        else
            ++mReadyCount;
    } else if (isIseReInited()) {
        mEngineReady = false;
    }
    return mEngineReady;
}

// The two ports share the gateway and the mask.
void CFiImageStoreIO::setIpConfig(unsigned ipOffset, unsigned macOffset, uint32_t address,
                                  uint32_t gateway, uint32_t mask, const uint8_t* mac) {
    if (mpWorkBuffer == nullptr)
        return;
    put32(mpWorkBuffer + ipOffset, address);
    put32(mpWorkBuffer + out::kGateway, gateway);
    put32(mpWorkBuffer + out::kNetMask, mask);
    std::memcpy(mpWorkBuffer + macOffset, mac, 6);
}

void CFiImageStoreIO::setImageDateTime(const std::tm& t) {
    if (mpWorkBuffer == nullptr)
        return;
    const IseHostTime record(t);
    std::memcpy(mpWorkBuffer + out::kDateTime, record.bytes, sizeof record.bytes);
}

void CFiImageStoreIO::setText(unsigned offset, const std::string& text) {
    if (mpWorkBuffer != nullptr)
        putText(mpWorkBuffer + offset, kConfigTextSize, text);
}

void CFiImageStoreIO::setMaxClipLength(unsigned short frames) {
    if (mpWorkBuffer != nullptr)
        put16(mpWorkBuffer + out::kMaxClipLength, frames);
}

void CFiImageStoreIO::setCachePartition1(unsigned char blocks) {
    if (mpWorkBuffer != nullptr)
        mpWorkBuffer[out::kCachePartition1] = blocks;
}

void CFiImageStoreIO::setCachePartition2(unsigned char blocks) {
    if (mpWorkBuffer != nullptr)
        mpWorkBuffer[out::kCachePartition2] = blocks;
}

void CFiImageStoreIO::setImageIpConfigCmd(unsigned short command) {
    if (mpWorkBuffer != nullptr)
        put16(mpWorkBuffer + out::kNetworkCommand, command);
}

uint32_t CFiImageStoreIO::getChannelCmdCounter(unsigned ch) const {
    return ch < kNumChannels ? wb32(out::kChannelSlot + kSlotSize * ch) : 0;
}

unsigned char CFiImageStoreIO::getChannelCmd(unsigned ch) const {
    if (mpWorkBuffer == nullptr || ch >= kNumChannels)
        return 0;
    return mpWorkBuffer[out::kChannelSlot + kSlotSize * ch + 4];
}

uint16_t CFiImageStoreIO::getChannelCmdOptions(unsigned ch) const {
    if (mpWorkBuffer == nullptr || ch >= kNumChannels)
        return 0;
    return get16(mpWorkBuffer + out::kChannelSlot + kSlotSize * ch + 0x0C);
}

uint32_t CFiImageStoreIO::getSuiteCmdCounter(unsigned suite) const {
    return suite < kNumSuites ? wb32(out::kSuiteSlot + kSlotSize * suite) : 0;
}

unsigned char CFiImageStoreIO::getSuiteCmd(unsigned suite) const {
    if (mpWorkBuffer == nullptr || suite >= kNumSuites)
        return 0;
    return mpWorkBuffer[out::kSuiteSlot + kSlotSize * suite + 4];
}

uint16_t CFiImageStoreIO::getSuiteCmdImageId(unsigned suite, unsigned n) const {
    if (mpWorkBuffer == nullptr || suite >= kNumSuites || n > 3)
        return 0;
    const unsigned record = n == 0 ? 1 : n;
    return get16(mpWorkBuffer + out::kSuiteSlot + kSlotSize * suite + 0x06 + 8 * (record - 1));
}

uint32_t CFiImageStoreIO::getImageStatusSuiteCounterAck(unsigned suite) const {
    return suite < kNumSuites ? hi32(in::kRecvSuiteCount + 4 * suite) : 0;
}

const uint8_t* CFiImageStoreIO::getSuiteStatusMsg(unsigned suite) const {
    return suite < kNumSuites ? mHostIn + in::kSuiteMsg + kStatusMsgSize * suite : nullptr;
}

std::string CFiImageStoreIO::getSuiteCurrentPath(unsigned suite) const {
    if (mpWorkBuffer == nullptr || suite >= kNumSuites)
        return std::string();
    return getText(mHostIn + in::kSuitePath + kPathSize * suite, kPathSize - 1);
}

std::string CFiImageStoreIO::getImageStatusAppVersion() const {
    return mpWorkBuffer ? getText(mHostIn + in::kAppVersion, kAppTextSize) : std::string();
}

std::string CFiImageStoreIO::getImageStatusAppDate() const {
    return mpWorkBuffer ? getText(mHostIn + in::kAppDate, kAppTextSize) : std::string();
}

unsigned char CFiImageStoreIO::getImageStatusInstalledCacheBlocks() const {
    return mpWorkBuffer ? mHostIn[in::kCacheBlocks] : 0;
}

uint16_t CFiImageStoreIO::getSuiteCapacityCache(unsigned suite) const {
    return suite < kNumSuites ? get16(mHostIn + in::kFrameCapacity + 2 * suite) : 0;
}

uint16_t CFiImageStoreIO::getSuiteRemainingCache(unsigned suite) const {
    return suite < kNumSuites ? get16(mHostIn + in::kFrameRemaining + 2 * suite) : 0;
}

uint32_t CFiImageStoreIO::ch32(unsigned ch, unsigned offset) const {
    return ch < kNumChannels ? hi32(in::kChannelBlock + kSlotSize * ch + offset) : 0;
}

uint16_t CFiImageStoreIO::ch16(unsigned ch, unsigned offset) const {
    return ch < kNumChannels ? get16(mHostIn + in::kChannelBlock + kSlotSize * ch + offset) : 0;
}

unsigned short CFiImageStoreIO::getFrameRate() const {
    switch (mFrameRate) {
        case 24:
            return 144;
        case 25:
            return 140;
        case 30:
            return 136;
        case 48:
            return 148;
        case 50:
            return 132;
        default:
            return 128;
    }
}

void CFiImageStoreIO::updateSensors(const float* readings) {
    std::memcpy(mTemperatures, readings, sizeof mTemperatures);
    mTemperaturesValid = true;
}

bool CFiImageStoreIO::getSensor(unsigned sensorId, float& value) const {
    value = -200.0f;
    if (!mTemperaturesValid || sensorId < kFirstSensor || sensorId >= kFirstSensor + kNumSensors)
        return false;
    value = mTemperatures[sensorId - kFirstSensor];
    return true;
}

const char* CFiImageStoreIO::suiteCommandName(unsigned short code) {
    static const char* const kNames[] = {"NOP",          "Delete",
                                         "Name",         "Copy",
                                         "Rename",       "Trim",
                                         "Join",         "Split",
                                         "Build",        "Reserve",
                                         "SetThumbnail", "UpdateImageFile",
                                         "SetImagePath", "RefreshAllocationMap",
                                         "LoadImage",    "SaveImage"};
    return code < sizeof kNames / sizeof kNames[0] ? kNames[code] : "Unknown";
}

const char* CFiImageStoreIO::channelCommandName(unsigned short code) {
    static const char* const kNames[] = {
        "NOP",    "Stop",     "PlayVariable", "PlayShuttle",  "Still",          "Jog",
        "Record", "GoToEnd",  "GoToBegin",    "GoToTimecode", "FaderAbsolute",  "FaderIncrement",
        "Eject",  "Reserved", "Reserved",     "TarnWickSave", "TarnWickRestore"};
    return code < sizeof kNames / sizeof kNames[0] ? kNames[code] : "Unknown";
}

std::string CFiImageStoreIO::channelStatusName(unsigned long bits) {
    if (bits == 0)
        return "none";
    static const char* const kNames[] = {
        "Record",          "Pause",    "Play",       "Still", "Stop",   "E-E",
        "Reverse",         "Variable", "Record New", "Loop",  "Bounce", "Tarnwick Save",
        "Tarnwick Restore"};
    std::string text;
    for (unsigned bit = 0; bit < sizeof kNames / sizeof kNames[0]; ++bit) {
        if ((bits & (1ul << bit)) == 0)
            continue;
        if (!text.empty())
            text += ":";
        text += kNames[bit];
    }
    if (bits > 0x3FFF) {
        if (!text.empty())
            text += ":";
        text += "Undefined Bits";
    }
    return text;
}

std::string CFiImageStoreIO::channelOptionsName(unsigned short o) {
    std::string text = "Still Mode(";
    const unsigned still = o & 3;
    text += still == 1 ? "Even Field)" : still == 2 ? "Odd Field)" : "Frame)";
    text += (o & (1 << 6)) ? std::string(":V Out Fill ") + ((o & (1 << 4)) ? "B" : "W") : ":V Out";
    text += (o & (1 << 7)) ? std::string(":K Out Fill ") + ((o & (1 << 5)) ? "B" : "W") : ":K Out";
    text += (o & (1 << 10)) ? std::string(":V In Fill ") + ((o & (1 << 8)) ? "Black" : "White")
                            : ":V In";
    text += (o & (1 << 11)) ? std::string(":K In Fill ") + ((o & (1 << 8)) ? "Black" : "White")
                            : ":K In";
    text += ":E-E Mode ";
    text += (o & (1 << 12)) ? "On" : "Off";
    return text;
}

std::string CFiImageStoreIO::channelStatusCodeName(unsigned long status) {
    std::string text;
    switch (IseHostStatusMsg::type(status)) {
        case 0:
            text = "null";
            break;
        case 1:
            text = "D";
            break;
        case 2:
            text = "I";
            break;
        case 3:
            text = "W";
            break;
        case 4:
            text = "E";
            break;
        case 5:
            text = "F";
            break;
        case 10:
            text = "R";
            break;
        default:
            text = "Invalid";
            break;
    }
    switch (IseHostStatusMsg::code(status)) {
        case kCodeNone:
            return text + ":null";
        case kCodeTarnwickProgress:
            return text + ":Tarnwick Progress";
        case kCodeUserText:
            return text + ":User Text";
        default:
            return text + ":undefined";
    }
}

const char* CFiImageStoreIO::trackName(unsigned track) {
    static const char* const kNames[] = {"VKA", "V", "K", "A", "VK", "VA", "KA"};
    return track < 7 ? kNames[track] : "Invalid";
}
