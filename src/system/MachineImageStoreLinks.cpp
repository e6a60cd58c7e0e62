#include "system/MachineImageStoreLinks.h"

#include "frame/api/DDRControl/physicaldevice/MachineManager.h"
#include "imagestore/ImageStoreManagementServices.h"
#include "imagestore/ImageStoreManager.h"
#include "system/SysContainer.h"

namespace {

class CImageStoreCacheSize : public CImageStoreCacheSizeIF {
public:
    void setCacheSize(unsigned short blocks) override {
        if (CImageStoreManager* manager = CImageStoreManagementServices::getManager())
            manager->setCacheSize(blocks);
    }
};

}  // namespace

void linkImageStoreCacheSize(SystemAssembly& a) {
    static CImageStoreCacheSize sCacheSize;
    if (CMachineManager* manager = a.container.getMachineManager())
        manager->setImageStoreCacheSizeSink(&sCacheSize);
}
