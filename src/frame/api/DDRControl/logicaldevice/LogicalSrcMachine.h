// One of a suite's 42 logical machines: the suite-side face of a machine.
// It owns the panel parameters and the clip, folder and event lists,
// attaches to the physical machine the suite holds, follows its
// configuration and queues its commands.
#pragma once

#include <string>

#include "api/cpi/ParamList.h"
#include "api/cpi/ParamTypes.h"
#include "config/ParamRegistrations.h"
#include "core/FeatureBase.h"
#include "frame/api/DDRControl/logicaldevice/MachineCtrlQueue.h"
#include "suites/AcquisitionState.h"

class CPhysicalSrcMachine;
class CSrcMachineConfig;

class CLogicalSrcMachine : public CFeature {
public:
    static constexpr unsigned long kNoDevice = 0xFFFFFFFFul;

    CLogicalSrcMachine(CDeviceID id, ObjMap* map, SuiteIDType suite,
                       eAcqisitionListSelector selector);
    ~CLogicalSrcMachine() override;

    static unsigned short getMachineID(const CDeviceID& did);
    unsigned short getMachineID() const { return mMachineID; }

    // Attachment and configuration.
    bool attach(CPhysicalSrcMachine* machine);
    bool detach();
    bool isAttached() const { return mpPhysical != nullptr; }
    CPhysicalSrcMachine* getPhysicalMachine() const { return mpPhysical; }
    bool isPhysicalMachineAcquired() const;
    bool isOpen() const;
    bool SrcMachineEnabled() const;
    virtual int open(bool enabled);
    virtual void close();
    int update(CSrcMachineConfig* config, bool fromNVFile);
    int remove(CSrcMachineConfig* config, bool fromNVFile);
    int enable(CFrameMsg& msg);

    // Commands.
    bool insertEventstoMachineCtrlQ(CMachineCtrlQDescriptor& descriptor);
    void executeMachineCtrlEvents(const CMachineCtrlQDescriptor& descriptor);
    bool cueToTimeCode(unsigned long fields, bool fromGang);
    unsigned short getTransportMode() const { return mTransportMode; }

    // Lists.
    CParamList& getClipNameList() { return mClipNames; }
    CParamList& getFolderNameList() { return mFolderNames; }
    CParamList& getEventList() { return mEventList; }
    void initializeEventList();
    // The event after position0 becomes the preset; callers hold the lock.
    void setPresetClipName(unsigned short position0);
    bool isEventListActive() const { return mEventListActive.hcGetVal(); }
    std::string getPresetClipName() const { return mPresetClipName.hcGetVal(); }
    unsigned long getAcquiredDeviceID() const { return mAcquiredDeviceID.hcGetVal(); }
    std::string getDeviceName() const { return mDeviceName.hcGetVal(); }

    // Panel requests and frame messages.
    short setAbs(CPISetData& msg) override;
    bool isEventEnjoyable(EIDType eid) override;
    void enjoyEvent(CpiEventData& event) override;
    eIOCReturnType processMsg(CFrameMsg& msg) override;
    void doSave(XMLNode& node) override;
    void doLoad(XMLNode& node) override;

private:
    void initMachineState();
    void closingCleanup();
    eIOCReturnType streamEventList(CFrameMsg& msg, bool save);

    ObjMap* mpObjMap;
    unsigned short mMachineID;
    CPhysicalSrcMachine* mpPhysical;
    CSrcMachineConfig* mpConfig;
    unsigned short mTransportMode;
    unsigned short mChannelNumber;
    bool mRecordCapable;
    CParamList mClipNames;
    CParamList mEventList;
    CParamList mFolderNames;
    CParamString mDeviceName;
    CParamUInt32 mAcquiredDeviceID;
    CParamUInt16 mLoadedClipIndexInEventList;
    CParamBool mEventListActive;
    CParamUInt32 mCurrTimeCode;
    CParamString mPresetClipName;
    unsigned short mPresetEventIndex;
    unsigned short mDisplayedEventIndex;
    CParamRegistrations mRegs;
};
