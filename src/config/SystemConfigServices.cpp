// The queries and updates other subsystems make of the system
// configuration's sources, with their ranges and fallbacks. None takes the
// configuration lock; the per-field readers are plain table look-ups.
#include <cstdio>

#include "api/cpi/ParamList.h"
#include "config/CameraTallyIF.h"
#include "config/SourceAliases.h"
#include "config/Sources.h"
#include "config/SystemConfig.h"
#include "panellink/ListItemsA.h"
#include "panellink/ListItemsB.h"

// Range check shared by the setters below. A null result turns a set on an unknown source number
// into a no-op, so they need no check of their own.
CSources* CSystemConfig::sourceOrNull(unsigned short n) const {
    return srcnum::isSource(n) ? mpSources[n] : nullptr;
}

// Unlike the look-ups that report nothing, this one falls back to the first source, so a number
// outside the range still yields a name.
std::string CSystemConfig::getEngSourceName(unsigned short n) const {
    return mpSources[srcnum::isSource(n) ? n : srcnum::kFirst]->getEngSourceName();
}

bool CSystemConfig::isSourceOnAir(unsigned short n) const {
    return getSystemSource(n).isSourceOnAir();
}

// The result is true even when n is no source and nothing was set, so it cannot be used to tell
// whether the source exists.
bool CSystemConfig::setSourceOnAir(unsigned short n, bool on) {
    if (CSources* s = sourceOrNull(n))
        s->setSourceOnAir(on);
    return true;
}

void CSystemConfig::setSrcDeviceStatus(unsigned short n, const char* text) {
    if (CSources* s = sourceOrNull(n))
        s->setSrcDeviceStatus(text);
}

// Returns 0 for a number that is no source; otherwise the source's own toggle result is passed on.
unsigned short CSystemConfig::toggleGangSelectStatus(unsigned short n) {
    CSources* s = sourceOrNull(n);
    return s ? s->toggleGangSelectStatus() : 0;
}

void CSystemConfig::resetGangSelectStatus(unsigned short n) {
    if (CSources* s = sourceOrNull(n))
        s->resetGangSelectStatus();
}

void CSystemConfig::setGangSelectToNotInSuite(unsigned short n) {
    if (CSources* s = sourceOrNull(n))
        s->setGangSelectToNotInSuite();
}

void CSystemConfig::resetSourceInputTypeToDirect(unsigned short n) {
    if (CSources* s = sourceOrNull(n))
        s->resetSourceInputTypeToDirect();
}

void CSystemConfig::setVideoKeySourceConfig(unsigned short n, unsigned short keyXpt,
                                            bool isVideoKey) {
    if (CSources* s = sourceOrNull(n))
        s->setVideoKeySourceConfig(keyXpt, isVideoKey);
}

// Derives the crosspoint from the source numbers, where the overload above is given it ready made.
// A fill that is no source leaves everything as it is.
void CSystemConfig::setVideoKeySourceConfig(eSrcID fill, eSrcID key, bool keyed) {
    CSources* s = sourceOrNull(static_cast<unsigned short>(fill));
    if (s == nullptr)
        return;
    // The key counts only when keyed is set and its number is a source. Otherwise k is null and
    // the fill is configured as an unkeyed source.
    const CSources* k = keyed ? sourceOrNull(static_cast<unsigned short>(key)) : nullptr;
    // With fill 5, key 9 and keyed true, both being sources, source 5 gets the fill crosspoint of
    // source 9 and the flag true. With keyed false it gets its own cut crosspoint and the flag
    // false.
    s->setVideoKeySourceConfig(k ? k->fillCrosspoint(this) : s->cutCrosspoint(this), k != nullptr);
}

bool CSystemConfig::isVideoKeySource(eSrcID source) const {
    const CSources* s = sourceOrNull(static_cast<unsigned short>(source));
    return s && s->isSourceVideoKey();
}

void CSystemConfig::setShapedVideo(unsigned short n, bool on) {
    if (CSources* s = sourceOrNull(n))
        s->setShapedVideo(on);
}

bool CSystemConfig::isEDPMOutput(unsigned short n) const {
    return getSystemSource(n).getSourceInputType().isEDPMOutput();
}

bool CSystemConfig::isMEOutput(unsigned short n) const {
    return getSystemSource(n).getSourceInputType().isMEOutput();
}

bool CSystemConfig::isShapedVideo(unsigned short n) const {
    return getSystemSource(n).isShapedVideo();
}

eSourceKeyType CSystemConfig::getKeyType(unsigned short n) const {
    return getSystemSource(n).getSourceKey().getKeyType();
}

// The stored clip applies only to a luminance key. Other key types read 1.0 here and 0.0 from
// getFixedLinearClipLo, which together span the full range from 0 to 1.
float CSystemConfig::getFixedLinearClipHi(unsigned short n) const {
    const CSourceKey& key = getSystemSource(n).getSourceKey();
    return key.getKeyType() == kSourceLum ? key.getFixedLinearClipHi() : 1.0f;
}

float CSystemConfig::getFixedLinearClipLo(unsigned short n) const {
    const CSourceKey& key = getSystemSource(n).getSourceKey();
    return key.getKeyType() == kSourceLum ? key.getFixedLinearClipLo() : 0.0f;
}

// For source 0 the result is false and hi and lo are left untouched, so the caller must check the
// result before using them.
bool CSystemConfig::getSourceFixedLinValues(short n, float& hi, float& lo) const {
    if (n == 0)
        return false;
    return getSystemSource(static_cast<unsigned short>(n)).getFixedLinValues(hi, lo);
}

// 65535 stands for a number that is no source. The router and DVE tests below compare this value
// directly and so need no range check.
unsigned short CSystemConfig::getSourceInputType(unsigned short n) const {
    const CSources* s = sourceOrNull(n);
    return s ? static_cast<unsigned short>(s->getSourceInputType().getSourceType()) : 65535;
}

bool CSystemConfig::isSourceConnectedToRouter(unsigned short n) const {
    return getSourceInputType(n) == kSrcInputRouter;
}

bool CSystemConfig::isSourceConnectedToDVE(unsigned short n) const {
    return getSourceInputType(n) == kSrcInputDVE;
}

// Gives 0 both for a number that is no source and for a source not fed by a DVE; the DVE type is
// read only after the input type has been checked.
short CSystemConfig::getWhichDVE(unsigned short n) const {
    const CSources* s = sourceOrNull(n);
    return s && isSourceConnectedToDVE(n) ? s->getSourceInputType().getDveType().getWhichDVE() : 0;
}

unsigned short CSystemConfig::getSourceMachineControlType(unsigned short n) const {
    const CSources* s = sourceOrNull(n);
    if (s == nullptr)
        return 0;
    const CSourceInputType& type = s->getSourceInputType();
    // A machine is controlled directly, while a router input counts only when an external device
    // is connected behind it. Other inputs report type 0.
    const bool withDevice =
        type.isMachineType() || (type.isRouterType() && type.getRouterType().getExtDevConnected());
    return withDevice
               ? static_cast<unsigned short>(type.getMachineControlType().getMachineControlType())
               : 0;
}

unsigned short CSystemConfig::getSourceExternalDeviceId(unsigned short n) const {
    const CSourceInputType& type = getSystemSource(n).getSourceInputType();
    // Accepts one case more than getSourceMachineControlType: an input of the external device type
    // also has an ID. Without a device the ID is 0.
    const bool withDevice = type.isMachineType() || type.getSourceType() == kSrcInputExtDevice ||
                            (type.isRouterType() && type.getRouterType().getExtDevConnected());
    return withDevice ? type.getMachineControlType().getDeviceID() : 0;
}

// Searches in source order, so when several sources share a device the lowest number is returned.
// Sources start at 1, which leaves 0 free to mean not found.
unsigned short CSystemConfig::getExternalDeviceSource(unsigned short deviceId) const {
    for (unsigned short n = 1; n <= kNumSources; ++n)
        if (getSourceExternalDeviceId(n) == deviceId)
            return n;
    return 0;
}

void CSystemConfig::updateSourceMachineState() {
    // The names of the sources a suite's machine stands behind follow the
    // machines' acquisitions.
    for (unsigned short n = 1; n <= kNumMachineStateSources; ++n) {
        const CSourceInputType& type = mpSources[n]->getSourceInputType();
        // Only machine and router inputs have their alias list refreshed; the lists of sources
        // with other inputs are not touched here.
        if (type.isMachineType() || type.isRouterType())
            CSourceAliases::refreshList(n);
    }
}

// Updates only the lowest-numbered camera source with this ID and then stops. An ID that no source
// carries changes nothing.
void CSystemConfig::updateCameraStatus(unsigned short cameraId, bool connected) {
    for (unsigned short n = 1; n <= kNumSources; ++n) {
        CSourceInputType& type = mpSources[n]->getSourceInputType();
        if (type.isCameraType() && type.getCameraType().getCameraID() == cameraId) {
            type.getCameraType().setCameraConnected(connected);
            return;
        }
    }
}

int CSystemConfig::setTallySrcToCam(unsigned short source, unsigned short camera, bool force) {
    // The pointer is loaded once into a local, so the test and the call use the same object even
    // if the member is changed meanwhile.
    if (CTallySourceCameraIF* tally = mpTallyCameras.load())
        return tally->setTallySrcToCam(source, camera, force);
    // Without a tally interface nothing is assigned; the answer only names another source that
    // already shows the camera. If camera 3 is on source 7, asking for source 9 gives 7, but with
    // force set, or for camera 0, the answer is 0.
    return camera != 0 && !force ? getSourceShowingCamera(camera, source) : 0;
}

// Leaves out the source given as except, so a source asking about its own camera does not find
// itself. Only the configurable sources are searched, and 0 means none was found.
unsigned short CSystemConfig::getSourceShowingCamera(unsigned short cameraId,
                                                     unsigned short except) const {
    for (unsigned short n = 1; n <= srcnum::kLastConfigurable; ++n)
        if (n != except && mpSources[n]->getSourceInputType().getCameraID() == cameraId)
            return n;
    return 0;
}

// ---- router-related sources

std::string CSystemConfig::getRouterDestinationName(unsigned short n) const {
    // An unknown number and a source not fed by a router both give an empty name.
    const CSources* s = sourceOrNull(n);
    return s && s->isSourceTypeRouter() ? s->getSourceInputType().getRouterType().getDestName()
                                        : std::string();
}

void CSystemConfig::setRouterPvwName(unsigned short n, const std::string& name) {
    CSources* s = sourceOrNull(n);
    if (s == nullptr || !s->isSourceTypeRouter())
        return;
    CRouterType& router = s->getSourceInputType().getRouterType();
    // The name is written only when it differs, so repeating the same name does not set the
    // parameter again.
    if (router.getRmemPvwName() != name)
        router.setRmemPvwName(name);
}

// Returns the first router-fed source with this destination name. The result 0 for no match is
// what setRouterDestError tests before it indexes the table.
unsigned short CSystemConfig::getRoutedSrcID(const std::string& destName) const {
    for (unsigned short n = 1; n <= srcnum::kLastConfigurable; ++n)
        if (mpSources[n]->isSourceTypeRouter() &&
            mpSources[n]->getSourceInputType().getRouterType().getDestName() == destName)
            return n;
    return 0;
}

void CSystemConfig::setRouterDestError(const std::string& destName, bool on) {
    if (const unsigned short n = getRoutedSrcID(destName))
        mpSources[n]->getSourceInputType().getRouterType().setDestError(on);
}

void CSystemConfig::setRouterDestError(unsigned short n, bool on) {
    if (CSources* s = sourceOrNull(n))
        s->getSourceInputType().getRouterType().setDestError(on);
}

// Both outputs are cleared before the search, so on a false result the caller holds zeros and not
// its earlier values.
bool CSystemConfig::getExtDevIDAndDevTypeforGivenSourceName(const std::string& name,
                                                            unsigned short& id,
                                                            unsigned short& type) const {
    id = 0;
    type = 0;
    // The lock is held for the whole walk, since each step asks the list for the item after the
    // current one.
    CListLock lock(*mpRouterSourceList);
    for (CListItem* it = mpRouterSourceList->getFirst(); it; it = mpRouterSourceList->getNext(it)) {
        // The cast is unchecked: it relies on this list holding nothing but items of this type.
        const auto* item = static_cast<CListItemRtrSrcAndExtDev*>(it);
        if (item->getRouterSrcName() == name) {
            id = item->getExternalDeviceID();
            type = item->getExternalDeviceType();
            return true;
        }
    }
    return false;
}

void CSystemConfig::refreshRouterSourceNameList(unsigned short n,
                                                const std::string& routerSourceName) {
    unsigned short id = 0;
    unsigned short type = 0;
    // The look-up locks and releases the router source list before the engineering list is locked
    // below, so this method does not hold both locks at once.
    const bool found = getExtDevIDAndDevTypeforGivenSourceName(routerSourceName, id, type);
    CSources& source = getSystemSource(n);
    // Runs for an unknown router source name too; found is then false and both id and type are 0.
    source.getSourceInputType().determineRouterAndExtDevRelation(routerSourceName, id, type, found);
    const CMachineControlType& machine = source.getSourceInputType().getMachineControlType();
    CListLock lock(*mpEngSourceList);
    // The range test must come first because n indexes the item table. A source may also have no
    // list item, and then only its input type has been updated.
    if (srcnum::isSource(n) && mpEngSourceItem[n]) {
        mpEngSourceItem[n]->setExtDeviceConnected(found);
        mpEngSourceItem[n]->setDeviceType(machine.getMachineControlType());
        mpEngSourceItem[n]->setSolvexID(machine.getSolvexID());
        // Announced once, after all three fields are set and while the lock is still held, so the
        // change covers the complete item.
        mpEngSourceList->listHasChanged();
    }
}
