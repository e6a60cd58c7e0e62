// The interface every machine protocol driver implements, the state every
// driver keeps in the same form, and the callbacks a driver makes into the
// front end that owns it (the front end lives above this library and
// implements CProtocolOwnerIF).
#pragma once

#include <atomic>
#include <list>
#include <string>
#include <vector>

#include "protocols/SourceDeviceStatus.h"
#include "runtime/PelagorReportFacility.h"
#include "runtime/TimeCode.h"

class CClipData;
class CSerialPortParamIF;

// A machine's debug flags, shared by the front end and its driver.
struct CProtocolDebugFlags {
    static constexpr unsigned kTrafficStatus = 0;
    static constexpr unsigned kTrafficActiveId = 3;
    static constexpr unsigned kTrafficPosition = 4;
    static constexpr unsigned kTrafficPositionRequest = 5;
    static constexpr unsigned kTrafficOther = 6;
    static constexpr unsigned kTrafficSend = 7;
    static constexpr unsigned kErrors = 8;
    static constexpr unsigned kInfo = 9;
    static constexpr unsigned kDebug1 = 10;
    static constexpr unsigned kDebug2 = 11;

    explicit CProtocolDebugFlags(unsigned long bits = 1ul << kErrors) : mBits(bits) {}
    bool test(unsigned bit) const { return (mBits.load() >> bit) & 1ul; }
    void set(unsigned bit) { mBits.fetch_or(1ul << bit); }
    void clear(unsigned bit) { mBits.fetch_and(~(1ul << bit)); }
    unsigned long bits() const { return mBits.load(); }
    void assign(unsigned long bits) { mBits.store(bits); }

private:
    std::atomic<unsigned long> mBits;
};

// What a driver tells its front end; called on the driver's own threads.
class CProtocolOwnerIF {
public:
    virtual ~CProtocolOwnerIF() = default;
    virtual void notifyXportMode(uint32_t mode) = 0;
    virtual void notifyStatus(const CSourceDeviceStatus& status) = 0;
    virtual void notify(std::string& name, bool more) = 0;
    virtual void notifyTime(CTimeCode tc, unsigned long value) = 0;
    virtual void ProtocolDisable() = 0;
    virtual void RefreshClipNameDisplay(const char* name) = 0;
    virtual void refreshClipList() = 0;
    virtual void refreshClipListAndFolderList() = 0;
    virtual void folderListDone() = 0;
    // The status sink's operations a driver reaches directly.
    virtual void notifyAvailStatusChange(int status) = 0;
    virtual void notifyTimeCodeChange(CTimeCode tc) = 0;
    virtual void setInPointAndOutPoint(unsigned long in, unsigned long out) = 0;
    virtual void notifyMachineCtrlResult(unsigned short requestID, unsigned short code) = 0;
    // What the server drivers report beyond that; nothing by default.
    virtual void notifyClipListChange(const std::vector<std::string>&) {}
    virtual void notifyLoadedFolderNameChange(const char*) {}
    virtual void addToFolderList(const std::list<std::string>&, bool) {}
    virtual bool isClipInList(std::string) { return false; }
    virtual void RequestCurrentClipName() {}
    virtual void notifyDeviceTypeChange(unsigned short) {}
    virtual void notifyTimeCodeModeChange(unsigned short) {}
    virtual void notifyGangStatusResponse(unsigned short, unsigned short) {}
    // The owner's clip list, for a driver that finds the loaded clip in it.
    virtual std::size_t clipListSize() const { return 0; }
    virtual std::string getClipNameFromList(unsigned short) { return std::string(); }
    // A text for the status line of both suites, for the given seconds.
    virtual void setStatusMessage(const std::string&, int) {}
};

class CSrcMachineProtocolIF {
public:
    CSrcMachineProtocolIF(CProtocolOwnerIF* owner, CProtocolDebugFlags& flags, long machineID);
    virtual ~CSrcMachineProtocolIF();

    virtual int open() { return 0; }
    // The serial drivers: the frame's port, the timecode mode and the
    // port's parameters.
    virtual int open(int port, unsigned long timecodeMode, CSerialPortParamIF* params) {
        (void)port;
        (void)timecodeMode;
        (void)params;
        return open();
    }
    virtual void close() {}
    virtual int DisableLocalMode() = 0;
    virtual int TimeCodeModePresetRequest() = 0;
    virtual int Play() = 0;
    virtual int Record() { return 0; }
    virtual int Record(unsigned long) { return 0; }
    virtual int CueToTimeCode(unsigned long frames) = 0;
    virtual int CueToTimeCodeMarkIn(unsigned long frames) = 0;
    virtual int Stop() = 0;
    // A machine without jog or folders answers these with 0.
    virtual int JogFwd(float) { return 0; }
    virtual int JogRev(float) { return 0; }
    virtual int Rewind() = 0;
    virtual int FastForward() = 0;
    virtual unsigned long GetCurrentTimeCode() = 0;
    virtual int RequestTimeCode() = 0;
    virtual int Eject(unsigned short) = 0;
    virtual int ShuttleFwd(float) = 0;
    virtual int ShuttleRev(float) = 0;
    virtual int VariablePlayFwd(float) = 0;
    virtual int VariablePlayRev(float) = 0;
    virtual int RequestStatus() = 0;
    virtual int RequestDeviceName() { return 0; }
    virtual const CSourceDeviceStatus& GetStatus() { return mStatus; }
    virtual int RequestFirstClipName() = 0;
    virtual int RequestNextClipName() = 0;
    virtual void RequestCurrentClipStatus() {}
    virtual void RequestListChanges() {}
    virtual int DeleteClip(char*, unsigned short) { return 0; }
    virtual int LoadClipName(char* name) = 0;
    virtual int LoadAndCueClipName(char* name, unsigned long frames, bool dropFrame) = 0;
    virtual int LoadAndCueClipForRecord(char*, unsigned long) { return 0; }
    virtual int LoadFolder(char*) { return 0; }
    virtual int SetMarkOutTimeCode(unsigned long frames) = 0;
    virtual int GetFirstFolderRequest() = 0;
    virtual int GetNextFolderRequest() = 0;
    virtual int GetCurrentClip() = 0;
    virtual int GetCurrentWorkingFolderRequest() { return 0; }
    virtual int StepFwd() = 0;
    virtual int StepBkwd() = 0;
    virtual bool setLoop(bool) { return false; }
    virtual void setAudioMute(bool) {}
    virtual void setServerGangID(unsigned short) {}
    virtual unsigned short getServerID() { return 0; }
    virtual unsigned short getMachineID() const { return mMachineID; }
    virtual unsigned short assignServerGangId() { return 0; }
    virtual void releaseServerGangId(unsigned short) {}
    virtual const CClipData* getClipData() const { return nullptr; }

    bool isOpen() const { return mIsOpen.load(); }
    // Decodes and stores the mode of a status reply, then tells the owner.
    void DetermineXportMode(const unsigned char* statusBytes);
    void notifyMachineCtrlResult(unsigned short requestID, unsigned short code);
    uint32_t getTransportMode() const { return mTransportMode.load(); }

protected:
    // The folder list of a device that keeps no folders: done at once.
    int noFolderList();
    // The device's timecode in fields, 0 while it is negative.
    unsigned long timecodeFields() const;
    // A timecode reply's four BCD bytes (frames, seconds, minutes, hours;
    // drop frame in bit 6 of frames, the field in bit 7 of seconds, or of
    // hours at 25 frames) become the timecode, and the owner hears of it.
    void takeTimecodeBcd(const uint8_t* bcd);
    // Whether CMD2 of a 74 reply is one of the timecode forms.
    static bool isTimecodeReply(uint8_t cmd2);

    CPelagorReportFacility mReportFacility;
    CProtocolOwnerIF* mpSourceMachine;
    std::atomic<bool> mIsOpen;
    CProtocolDebugFlags& mDebugFlags;
    CSourceDeviceStatus mStatus;
    CTimeCode mTimeCode;
    std::atomic<uint32_t> mTransportMode;
    unsigned long mInPoint;
    unsigned long mOutPoint;
    bool mMarksValid;
    unsigned short mMachineID;
};
