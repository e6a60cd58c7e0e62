/*
 * Each constructor gives the base server a name, the caller's tag and the actions it answers,
 * saves paired with loads; the two lists differ only in the matte pair.
 */
#include "features/wipe/WipeCopySwap.h"

#include "fileops/xml/CopySwapInfo.h"

CComplexWipeCopySwap::CComplexWipeCopySwap(const std::string& tag)
    : CCopySwapServer("ComplexWipeCopySwap", tag,
                      {kKeyerCopySwapSave, kKeyerCopySwapLoad, kWipeCopySwapSave, kWipeCopySwapLoad,
                       kMECopySwapSave, kMECopySwapLoad}) {}

CTransWipeCopySwap::CTransWipeCopySwap(const std::string& tag)
    : CCopySwapServer("TransWipeCopySwap", tag,
                      {kKeyerCopySwapSave, kKeyerCopySwapLoad, kWipeCopySwapSave, kWipeCopySwapLoad,
                       kMECopySwapSave, kMECopySwapLoad, kMatteCopySwapSave, kMatteCopySwapLoad}) {}
