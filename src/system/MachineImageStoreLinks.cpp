#include "system/MachineImageStoreLinks.h"

#include "core/ServiceRegistry.h"
#include "frame/api/DDRControl/logicaldevice/LogicalImageStoreChannel.h"
#include "frame/api/DDRControl/logicaldevice/LogicalMachineSuiteMgr.h"
#include "frame/api/DDRControl/physicaldevice/MachineManager.h"
#include "frame/api/DDRControl/physicaldevice/PhysicalImageStoreMachine.h"
#include "imagestore/ImageStoreBoardLink.h"
#include "imagestore/ImageStoreChannel.h"
#include "imagestore/ImageStoreManagementServices.h"
#include "imagestore/ImageStoreManager.h"
#include "imagestore/ImageStoreServices.h"
#include "imagestore/LogicalImageStoreManager.h"
#include "system/ResourceSources.h"
#include "system/SuiteContainer.h"
#include "system/SysContainer.h"
#include "system/SysResourceMgr.h"

namespace {

class CImageStoreCacheSize : public CImageStoreCacheSizeIF {
public:
    void setCacheSize(unsigned short blocks) override {
        if (CImageStoreManager* manager = CImageStoreManagementServices::getManager())
            manager->setCacheSize(blocks);
    }
};

// The resource manager's source tables, found each time: the frame that
// provides them may be gone, and this holds nothing of it.
class CImageStoreSourceTable : public CImageStoreSourceTableIF {
public:
    void assignOutput(SuiteIDType suite, unsigned short logical,
                      unsigned short physical) override {
        if (CResourceSources* sources = resourceSources())
            sources->updateWBSourceForLogicalSourceTableForAssignment(
                suite, static_cast<eImageStoreOutputType>(logical),
                static_cast<eImageStoreOutputType>(physical));
    }
    void releaseOutput(unsigned short physical) override {
        if (CResourceSources* sources = resourceSources())
            sources->updateWBSourceForLogicalSourceTableForReleasing(
                static_cast<eImageStoreOutputType>(physical));
    }

private:
    static CResourceSources* resourceSources() {
        auto* mgr = dynamic_cast<CSysResourceMgr*>(CServiceRegistry::instance().find<CMEResourcesIF>());
        return mgr ? &mgr->getSources() : nullptr;
    }
};

}  // namespace

void linkImageStoreCacheSize(SystemAssembly& a) {
    static CImageStoreCacheSize sCacheSize;
    if (CMachineManager* manager = a.container.getMachineManager())
        manager->setImageStoreCacheSizeSink(&sCacheSize);
}

void linkImageStoreMachines(SystemAssembly& a) {
    static CImageStoreSourceTable sSourceTable;
    CServiceRegistry::instance().provide<CImageStoreSourceTableIF>(&sSourceTable);
    CImageStoreServices* store = CServiceRegistry::instance().find<CImageStoreServices>();
    CImageStoreFrameParts* parts = store ? store->getParts() : nullptr;
    CMachineManager* machines = a.container.getMachineManager();
    if (parts == nullptr || machines == nullptr)
        return;
    for (unsigned short c = 1; c <= CLogicalImageStoreManager::kNumChannels; ++c)
        if (auto* machine = dynamic_cast<CPhysicalImageStoreMachine*>(machines->getPhysicalMachine(
                static_cast<unsigned short>(CLogicalImageStoreChannel::kFirstMachine - 1 + c))))
            machine->setImageStoreChannel(parts->channels[c - 1].get());
}

void linkImageStoreChannels(CSuiteContainer& s, SuiteIDType suite) {
    CImageStoreServices* store = CServiceRegistry::instance().find<CImageStoreServices>();
    CImageStoreFrameParts* parts = store ? store->getParts() : nullptr;
    const int n = static_cast<int>(suite);
    if (parts == nullptr || s.getMachineSuiteMgr() == nullptr || n < 0 ||
        n >= CImageStoreFrameParts::kSuites)
        return;
    CLogicalImageStoreManager* manager = parts->logical[n].get();
    for (unsigned short c = 1; c <= CLogicalImageStoreManager::kNumChannels; ++c) {
        auto* channel =
            dynamic_cast<CLogicalImageStoreChannel*>(s.getMachineSuiteMgr()->getLogicalSrcMachine(
                static_cast<unsigned short>(CLogicalImageStoreChannel::kFirstMachine - 1 + c)));
        if (channel == nullptr)
            continue;
        channel->setManagerPtr(manager);
        if (manager) {
            manager->setChannelPtr(c, channel);
            channel->setImageStoreBus(manager->vvkInstance());
        }
        channel->setEngineChannel(parts->channels[c - 1].get());
    }
}
