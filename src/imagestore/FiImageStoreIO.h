// The frame's image of the image store dual-port memory: the host-out work
// buffer, a copy of the host-in area, the per-field copies between them and
// the engine library's areas, and the built-in engine simulation.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

#include "frame/api/HardwareSupport/FpgaIOBase.h"
#include "imagestore/IsSharedMemory.h"
#include "imagestore/IseDualPortSim.h"
#include "imagestore/IseHostHINCDefs.h"

class CImageStoreBoard;

// The area locations, the signal function and the simulation flag are static and shared by the
// class, while the work buffer, the host-in copy, the video settings and the ready state belong to
// the object. Setters write toward the host-out side through mpWorkBuffer and readers take engine
// status from mHostIn, so neither group needs the engine's areas directly.
class CFiImageStoreIO : public CFpgaIOBase {
public:
    // The board link dereferences the result without a test in each of its calls, so this must not
    // return null.
    static CFiImageStoreIO* instance();
    // Frees the single object (tests start from a fresh one).
    static void destroyInstance();

    // Library start-up: takes the library's entry points, or, when there is
    // none (null), leaves the image without areas.
    static void startLibrary(const IsEngineLibrary* library);
    // The start-up the frame runs: the library named by "DLLPath.txt", which
    // this frame cannot load, so the built-in provider stands in.
    static void startDefaultLibrary();
    // Tests the outer pointers only. Each is the address of a pointer, and that inner pointer can
    // still be null after this returns true, which is why the Hw dumps test both levels before
    // reading.
    static bool hasAreas() { return mpHostOutLocation != nullptr && mpHostInLocation != nullptr; }

    bool open(unsigned short* unused, CImageStoreBoard* board);
    void close();
    void postInitialization();
    void setDefaults(unsigned short lineStandard);
    void enableUpdates(bool on) { mUpdatesEnabled = on; }
    bool isUpdatesEnabled() const { return mUpdatesEnabled; }
    void setIseSimulateMode(bool on) { mbSimulateISE = on; }
    bool isIseSimulation() const { return mbSimulateISE; }
    void setVideoReference(unsigned short lineStandard, unsigned short frameRate,
                           unsigned short pixelClock, unsigned short scanType);
    void clearHostOutWorkBuffer();
    void resetImageStore() {}
    void fixResets() {}
    bool setDataStore(const uint8_t* boardId);

    // Per field.
    void copyToDpRamHwFromImage();
    void copyFromDpRamHwToImage();
    void signalFieldSignal();
    void sendHeartbeat(unsigned long value);
    void sendConfig();
    void sendChannelCommand(unsigned short channel, const IseHostDpRam::IseHostOutChCommand& cmd);
    void sendSuiteCommand(unsigned suite, const IseHostDpRam::IseHostOutSuiteCommand& cmd);
    bool isIseReadyCheck();
    bool isIseReInited() const;
    void setHeartbeatHoldOff(int fields) { mHeartbeatHoldOff = fields; }
    int getHeartbeatHoldOff() const { return mHeartbeatHoldOff; }

    // Work buffer.
    void setPrimaryIpConfig(uint32_t address, uint32_t gateway, uint32_t mask, const uint8_t* mac) {
        // Both interfaces share setIpConfig and differ only in the offsets of address and MAC.
        // Gateway and mask have a single place each in the host-out area, so no offset is passed
        // for them.
        setIpConfig(IseHostDpRam::out::kPrimaryIp, IseHostDpRam::out::kPrimaryMac, address, gateway,
                    mask, mac);
    }
    void setSecondaryIpConfig(uint32_t address, uint32_t gateway, uint32_t mask,
                              const uint8_t* mac) {
        setIpConfig(IseHostDpRam::out::kSecondaryIp, IseHostDpRam::out::kSecondaryMac, address,
                    gateway, mask, mac);
    }
    void setImageDateTime(const std::tm& t);
    void setImageDeviceName(const std::string& t) { setText(IseHostDpRam::out::kDeviceName, t); }
    void setImageSystemName(const std::string& t) { setText(IseHostDpRam::out::kSystemName, t); }
    void setImageLocation(const std::string& t) { setText(IseHostDpRam::out::kLocation, t); }
    void setImageSwitcherTypeName(const std::string& t) {
        setText(IseHostDpRam::out::kSwitcherType, t);
    }
    void setMaxClipLength(unsigned short frames);
    void setCachePartition1(unsigned char blocks);
    void setCachePartition2(unsigned char blocks);
    void setImageIpConfigCmd(unsigned short command);
    void setImageIgnoreIpConfig() { setImageIpConfigCmd(IseHostDpRam::kNetIgnore); }
    // Goes through wb32(), so 0 can mean a counter still at zero or no work buffer at all.
    uint32_t getConfigCounter() const { return wb32(IseHostDpRam::out::kConfigCount); }
    uint32_t getChannelCmdCounter(unsigned ch) const;
    unsigned char getChannelCmd(unsigned ch) const;
    uint16_t getChannelCmdOptions(unsigned ch) const;
    uint32_t getSuiteCmdCounter(unsigned suite) const;
    unsigned char getSuiteCmd(unsigned suite) const;
    uint16_t getSuiteCmdImageId(unsigned suite, unsigned n) const;
    const uint8_t* workBuffer() const { return mpWorkBuffer; }
    // The console's dumps and tests reach the buffer itself.
    uint8_t* workBuffer() { return mpWorkBuffer; }

    // Host-in copy.
    uint32_t getImageIseHeartbeat() const { return hi32(IseHostDpRam::in::kIseHeartbeat); }
    uint32_t getImageStatusCounter() const { return hi32(IseHostDpRam::in::kStatusCount); }
    // Reads the received-config count, so its host-side counterpart is getConfigCounter(), not one
    // of the channel command counters.
    uint32_t getImageStatusCmdCounterAck() const {
        return hi32(IseHostDpRam::in::kRecvConfigCount);
    }
    uint32_t getImageStatusSuiteCounterAck(unsigned suite) const;
    uint32_t getImageIseStatus() const { return hi32(IseHostDpRam::in::kStatusFlags); }
    // Points into mHostIn: it is not null, the caller must not free it, and the bytes behind it
    // change when the copy is refreshed. Copy them out if they must be kept.
    const uint8_t* getImageStatusMsg() const { return mHostIn + IseHostDpRam::in::kCommonMsg; }
    const uint8_t* getSuiteStatusMsg(unsigned suite) const;
    std::string getSuiteCurrentPath(unsigned suite) const;
    uint32_t getImageStatusPriIpAddr() const { return hi32(IseHostDpRam::in::kPrimaryIp); }
    uint32_t getImageStatusSecIpAddr() const { return hi32(IseHostDpRam::in::kSecondaryIp); }
    uint32_t getImageStatusGateWayIpAddr() const { return hi32(IseHostDpRam::in::kGateway); }
    uint32_t getImageStatusIpMask() const { return hi32(IseHostDpRam::in::kNetMask); }
    const uint8_t* getImageStatusPriIpMac() const {
        return mHostIn + IseHostDpRam::in::kPrimaryMac;
    }
    const uint8_t* getImageStatusSecIpMac() const {
        return mHostIn + IseHostDpRam::in::kSecondaryMac;
    }
    std::string getImageStatusAppVersion() const;
    std::string getImageStatusAppDate() const;
    unsigned char getImageStatusInstalledCacheBlocks() const;
    uint16_t getSuiteCapacityCache(unsigned suite) const;
    uint16_t getSuiteRemainingCache(unsigned suite) const;
    // Offsets in this group are relative to the start of the channel's status block. ch32() and
    // ch16() take the channel number, so the callers do no slot arithmetic of their own.
    uint32_t getChannelStatusCounter(unsigned ch) const { return ch32(ch, 0x00); }
    uint32_t getChannelStatusCmdCounterAck(unsigned ch) const { return ch32(ch, 0x04); }
    uint32_t getChannelStatusBits(unsigned ch) const { return ch32(ch, 0x08); }
    uint16_t getChannelStatusImageId(unsigned ch) const { return ch16(ch, 0x0C); }
    uint16_t getChannelStatusInput(unsigned ch) const { return ch16(ch, 0x0E); }
    uint16_t getChannelStatusTimecode(unsigned ch) const { return ch16(ch, 0x10); }
    const uint8_t* hostInCopy() const { return mHostIn; }

    // Either of bits 0 and 8 is enough, giving the mask 0x0101. Status 0x0100 gives true, while
    // 0x0002 gives false.
    bool isChannelRecording(unsigned ch) const {
        return (getChannelStatusBits(ch) & ((1u << 0) | (1u << 8))) != 0;
    }
    bool isIseReadyStatus() const { return (getImageIseStatus() & IseHostDpRam::kFlagReady) != 0; }
    bool isIseRestartStatus() const {
        return (getImageIseStatus() & IseHostDpRam::kFlagRestart) != 0;
    }
    bool isIseCmdHoldOffStatus() const {
        return (getImageIseStatus() & IseHostDpRam::kFlagCmdHoldOff) != 0;
    }
    // The range test comes first, since shifting the flag by 2 or more would test an unrelated
    // bit. Suite 0 tests kFlagSuiteHoldOff0 itself, suite 1 the bit just above it, and other
    // numbers give false.
    bool isIseSuiteHoldOffStatus(unsigned suite) const {
        return suite < 2 &&
               (getImageIseStatus() & (IseHostDpRam::kFlagSuiteHoldOff0 << suite)) != 0;
    }
    // Returns the object's own ready state, not the engine's flag. isIseReadyStatus() reads the
    // flag from the host-in copy, and the two can differ.
    bool isIseReady() const { return mEngineReady; }
    bool isOpen() const { return mOpen; }
    bool isProgressive() const { return mScanType == 0; }
    unsigned short getVideoFrameRate() const { return mFrameRate; }
    // Returns a code, not the stored mScanType: a stored 0 (progressive) comes back as 0x20, and
    // other values come back as 0. Don't feed the result back into setVideoReference().
    unsigned short getScanType() const { return isProgressive() ? 0x20 : 0; }
    // Standards 0 to 5 map to 1 to 6, and larger ones fall back to 3. So 2 and 6 both give 3, and
    // the result can't be turned back into a line standard.
    unsigned short getLineResolution() const { return mLineStandard > 5 ? 3 : mLineStandard + 1; }
    unsigned short getFrameRate() const;
    unsigned short getPingPongFlag() const { return mPingPong; }

    void updateSensors(const float* readings);
    bool getSensor(unsigned sensorId, float& value) const;

    static const char* suiteCommandName(unsigned short code);
    static const char* channelCommandName(unsigned short code);
    static std::string channelStatusName(unsigned long bits);
    static std::string channelOptionsName(unsigned short options);
    static std::string channelStatusCodeName(unsigned long status);
    static const char* trackName(unsigned track);

    // Dumps of the areas as labelled lines, for the console's menus: "Hw"
    // from the engine's areas, "WB" from a snapshot of the work buffer or the
    // host-in copy. Suites and channels are 0-based here, printed from 1.
    std::string printHostOutConfigHw() const;
    std::string printHostOutConfigWB() const;
    std::string printHostInStatusHw() const;
    std::string printHostInStatusWB() const;
    std::string printHostOutSuiteHw(unsigned suite) const;
    std::string printHostOutSuiteWB(unsigned suite) const;
    std::string printHostOutChannelCmdHw(unsigned ch) const;
    std::string printHostOutChannelCmdWB(unsigned ch) const;
    std::string printHostOutChannelStatusHw(unsigned ch) const;
    std::string printHostOutChannelStatusWB(unsigned ch) const;

private:
    CFiImageStoreIO();
    void setText(unsigned offset, const std::string& text);
    void setIpConfig(unsigned ipOffset, unsigned macOffset, uint32_t address, uint32_t gateway,
                     uint32_t mask, const uint8_t* mac);
    // Gives 0 instead of reading through a null work buffer. The offset itself is not checked and
    // must leave four bytes inside the host-out area.
    uint32_t wb32(unsigned offset) const {
        return mpWorkBuffer ? IseHostDpRam::get32(mpWorkBuffer + offset) : 0;
    }
    // Needs no null test because mHostIn is a member array. The offset must leave four bytes
    // inside kHostInSize.
    uint32_t hi32(unsigned offset) const { return IseHostDpRam::get32(mHostIn + offset); }
    uint32_t ch32(unsigned ch, unsigned offset) const;
    uint16_t ch16(unsigned ch, unsigned offset) const;
    void simulateIsePresent();
    void reportMissingArea(const char* operation);

    static CFiImageStoreIO* mpThis;
    // Holds the address of a pointer rather than the area's own address. Users dereference it at
    // the time of use, so a changed inner pointer is picked up without storing it again here.
    static uint8_t** mpHostOutLocation;
    static uint8_t** mpHostInLocation;
    static void* mpSimulatedHwRegs;
    static volatile uint32_t* mpDpmFieldRateCounter;
    static IsEngineLibrary::SignalFn g_pfDllSignalTOF;
    static bool mbSimulateISE;

    CImageStoreBoard* mpBoard = nullptr;
    // The storage lives as long as the object, but mpWorkBuffer starts null, and that pointer is
    // what the readers and dumps test. The alignment suits 32-bit access to the block.
    alignas(4) uint8_t mWorkBufferBlock[IseHostDpRam::kHostOutSize] = {};
    uint8_t* mpWorkBuffer = nullptr;
    // Zeroed so that status read before the first copy shows no flags set and counters of 0
    // instead of stray bytes.
    alignas(4) uint8_t mHostIn[IseHostDpRam::kHostInSize] = {};
    bool mUpdatesEnabled = false;
    unsigned short mLineStandard = 0;
    unsigned short mFrameRate = 60;
    unsigned short mPixelClock = 0;
    unsigned short mScanType = 0;
    bool mEngineReady = false;
    unsigned short mReadyCount = 0;
    bool mOpen = false;
    unsigned short mPingPong = 0;
    // The initial zeros are not readings. mTemperaturesValid starts false to tell them apart from
    // a real 0.
    float mTemperatures[14] = {};
    bool mTemperaturesValid = false;
    CIseDualPortSim mSimulator;
    int mHeartbeatHoldOff = 0;
    bool mMissingAreaReported = false;
};
