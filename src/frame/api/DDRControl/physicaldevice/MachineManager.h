// The machine manager: the frame's 42 physical machines and their
// acquisition map, the machine-control events task and the machine-control
// part of every field.
#pragma once

#include <functional>
#include <memory>

#include "api/cpi/ParamTypes.h"
#include "config/SrcMachineConfig.h"
#include "core/FeatureBase.h"
#include "frame/api/DDRControl/logicaldevice/MachineCtrlQueue.h"
#include "ids/IdTypes.h"

class ObjMap;
class CTask;
class CPhysicalSrcMachine;
class CMachineAcquisitionMap;

// Where the image store's cache size goes. The image store lives apart from
// machine control, so the system hands the manager this sink.
class CImageStoreCacheSizeIF {
public:
    virtual ~CImageStoreCacheSizeIF() = default;
    virtual void setCacheSize(unsigned short blocks) = 0;
};

class CMachineManager : public CFeatureBase, public CMachineCtrlExecutorIF {
public:
    static constexpr unsigned short kNumMachines = CSrcMachineConfig::kNumMachines;
    explicit CMachineManager(ObjMap* map);
    ~CMachineManager() override;

    static CMachineManager* instance() { return mpInstance; }

    // Wakes the events task on the frame's second field.
    void doFieldTick(bool frameField);
    unsigned long getFieldTicks() const { return mTicks; }
    CMachineCtrlEventsTask* getMachineCtrlEventsTask() { return mpEventsTask.get(); }
    bool insertEventstoMachineCtrlQ(const CMachineCtrlQDescriptor& descriptor,
                                    SuiteIDType suite) const;
    bool insertGangToMachineCtrlQ(const CMachineCtrlQDescriptor* items, std::size_t n,
                                  SuiteIDType suite) const;
    void executeMachineCtrlEvents(const CMachineCtrlQDescriptor& descriptor,
                                  SuiteIDType suite) override;
    void performDefaultAssignments();
    // False for a machine no suite holds; the outputs are then left alone.
    bool getLogicalMachineIDFromPhysicalID(unsigned short physical, unsigned short& logical,
                                           SuiteIDType& suite);
    // Machine 1 to 42; null outside.
    CPhysicalSrcMachine* getPhysicalMachine(unsigned short n) const;
    CMachineAcquisitionMap* getAcquisitionMap() const { return mpAcquisitionMap.get(); }
    // The acquisition map's console listings.
    void showAcquisitions();
    void showAcquisitionList(unsigned short list);
    void showLogicalGroupsList();
    void showPhysicalGroupsList();
    eIOCReturnType processMsg(CFrameMsg& msg) override;

    void setImageStoreCacheSizeSink(CImageStoreCacheSizeIF* sink) { mpCacheSizeSink = sink; }
    // A clip store channel (1 to 4) going on or off line; ClipStoreOnlineStatus
    // holds while every channel the installed inputs need is on line.
    void setClipStoreChannelOnLineStatus(unsigned short channel, bool online);
    bool isClipStoreOnline() const { return mClipStoreOnlineStatus.hcGetVal(); }
    // The number of installed clip store inputs; the system configuration's
    // unless a test gives another source.
    void setClipStoreInputsSource(std::function<unsigned short()> source) {
        mClipStoreInputs = std::move(source);
    }

private:
    static CMachineManager* mpInstance;
    ObjMap* mpMap;
    unsigned long mTicks;
    std::unique_ptr<CMachineAcquisitionMap> mpAcquisitionMap;
    std::unique_ptr<CPhysicalSrcMachine> mpMachines[kNumMachines];
    std::unique_ptr<CMachineCtrlEventsTask> mpEventsTask;
    CParamBool mClipStoreOnlineStatus;
    unsigned short mClipStoreOnlineMask = 0;
    std::function<unsigned short()> mClipStoreInputs;
    CImageStoreCacheSizeIF* mpCacheSizeSink = nullptr;
};

// For a debugger shell; nothing in the frame calls them.
extern "C" void showMachAcquisitions();
extern "C" void showMachAcquisitionList(int list);
extern "C" void showMachLogicalGroups();
extern "C" void showMachPhysicalGroups();
