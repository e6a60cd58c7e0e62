// A physical source machine: what a suite acquires as one of its logical
// machines. It keeps its configuration, builds the device front end the
// configuration asks for, runs queued commands on it and passes
// configuration changes to the logical machine that holds it.
#pragma once

#include <algorithm>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>

#include "frame/api/DDRControl/logicaldevice/MachineCtrlQueue.h"
#include "frame/api/DDRControl/physicaldevice/MachineStatusIF.h"
#include "ids/FrameDimensions.h"
#include "suites/AcquisitionState.h"

class CSrcMachineConfig;
class CSourceMachine;
class CLogicalSrcMachine;

class CPhysicalSrcMachine : public CAcquisitionState {
public:
    // Transport modes a command leaves the machine in.
    enum eTransportMode : unsigned short {
        kModePlay = 1,
        kModeStop = 2,
        kModeRewind = 4,
        kModeFastForward = 8,
        kModeRecord = 0x20,
        kModeVariablePlay = 0x1001,
        kModeShuttlePlay = 0x2001,
        kModeReverseVariablePlay = 0x9001,
        kModeReverseShuttlePlay = 0xA001,
    };

    // Machine 1 to 42.
    CPhysicalSrcMachine(unsigned short machine, ObjMap* map);
    ~CPhysicalSrcMachine() override;

    static CDeviceID physicalDID(unsigned short machine);
    static CDeviceID logicalDID(unsigned short machine);
    static eAcqisitionListSelector selectorOf(unsigned short machine);

    // Op action of the on-air notice for the machine's source (the flag
    // as its first value).
    static constexpr short kActionOnAir = 3;

    unsigned short getMachineID() const { return mMachineID; }
    const CSrcMachineConfig* getConfig() const { return mpConfig; }
    bool isConfigured() const;
    eIOCReturnType processMsg(CFrameMsg& msg) override;
    bool releaseResource() override;

    // The logical machine that holds this one, or null.
    CLogicalSrcMachine* getHolder() const;
    bool isSourceMachineAcquired(SuiteIDType suite, const CDeviceID& logical) const;

    // Builds the front end the configuration names; null when none.
    virtual CSourceMachine* newSourceMachine();
    virtual void releaseProtocol();
    CSourceMachine* getSourceMachine() const { return mpSourceMachine.get(); }
    virtual bool open();
    virtual void close();
    virtual bool isOpen() const;
    void disable();
    virtual void refreshClipListAndFolderList();
    void holdOffStatusRequests(unsigned long ms);
    bool isRecordCapable() const { return mIsRecordCapable; }
    virtual unsigned short getChannelNumber() const { return mChannelNumber; }
    // The front end's server and server gang IDs; 0 without one.
    unsigned short getServerID() const;
    void releaseServerGangId(unsigned short id);
    // The length in fields of the next timed record, to the front end; 0.
    int setRecordDuration(unsigned long fields);
    // 2 without a front end.
    short getProtocolType() const;

    // Kept here, so a rebuilt front end gets them again.
    void setDebugFlags(unsigned long flags);
    unsigned long getDebugFlags() const { return mDebugFlags; }

    // Runs one queued command; the mode it leaves the machine in.
    virtual unsigned short executeMachineCtrlEvents(const CMachineCtrlQDescriptor& descriptor,
                                                    unsigned short current);

    // The number after the last '-' of a name (at most 199 characters
    // read); 0 when there is none. text takes the characters after it.
    static int getChannelFromName(const std::string& name, std::string& text);
    static void reportBadChannelName(const std::string& name);

    // The sink a front end reports through, bound to the holding logical
    // machine while a front end exists.
    const CMachineStatusIF& getStatusSink() const { return mSink; }
    // Rigs that drive machines without devices keep front ends unbound, so
    // they only record their commands (process-wide; off by default).
    static void setFrontEndsUnbound(bool on);

protected:
    // For machines whose front end is not a protocol's.
    void setRecordCapable(bool on) { mIsRecordCapable = on; }

private:
    // Answers the front end's questions from this machine's configuration.
    class CSink : public CMachineStatusIF {
    public:
        explicit CSink(const CPhysicalSrcMachine& owner) : mOwner(owner) {}
        int getPortNumber() const override;
        CSerialPortParams* getSerialPortParams() const override;
        unsigned long getTimecodeMode() const override;

    private:
        const CPhysicalSrcMachine& mOwner;
    };

    void bindFrontEnd(short protocol);
    void takeOnAirNotice(const CFrameMsg& msg);

    // Before the front end, so it outlives the front end's last report.
    CSink mSink;
    std::unique_ptr<CSourceMachine> mpSourceMachine;
    CSrcMachineConfig* mpConfig;
    bool mIsRecordCapable;
    unsigned short mMachineID;
    unsigned short mChannelNumber;
    unsigned long mDebugFlags;
    // The source this machine feeds, on air in each suite. The holder hears
    // only when the first suite takes it to air or the last lets it go.
    std::mutex mOnAirMutex;
    bool mOnAir[kNumSuites] = {};
    bool anyOnAir() const {
        return std::any_of(std::begin(mOnAir), std::end(mOnAir), [](bool on) { return on; });
    }
};
