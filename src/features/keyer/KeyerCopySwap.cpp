#include "features/keyer/KeyerCopySwap.h"

#include "fileops/xml/CopySwapInfo.h"

CKeyerCopySwap::CKeyerCopySwap(const std::string& tag)
    : CCopySwapServer(kSection, tag,
                      {kKeyerCopySwapSave, kKeyerCopySwapLoad, kWipeCopySwapSave, kWipeCopySwapLoad,
                       kSourceMemCopySwapSave, kSourceMemCopySwapLoad, kMECopySwapSave,
                       kMECopySwapLoad, kMatteCopySwapSave, kMatteCopySwapLoad}) {}
