#include "config/ClipStoreConfig.h"

#include <cstdlib>
#include <string>

#include "api/cpi/ParamXml.h"
#include "fileops/xml/XmlNode.h"
#include "panellink/CPISetData.h"
#include "runtime/ConsolePage.h"
#include "runtime/menutree.h"

unsigned short CClipStoreSrcMachineConfig::mInstalledChannels = 0;

namespace {

// The last line and sample of each output line rate (-1 not set).
struct OffsetLimitRow {
    short lineRate;
    unsigned short lineMax;
    unsigned short sampleMax;
};
const OffsetLimitRow kOffsetLimits[] = {
    {0, 524, 1715},  // REF_525
    {1, 624, 1727},  // REF_625
    {2, 749, 1649},  // REF_720
    {3, 1124, 2199}, {4, 1124, 2199}, {5, 1124, 2199},
};
constexpr OffsetLimitRow kUnsetLimits{-1, 1124, 1715};

const OffsetLimitRow& limitsFor(short lineRate) {
    for (const OffsetLimitRow& row : kOffsetLimits)
        if (row.lineRate == lineRate)
            return row;
    return kUnsetLimits;
}

using console::say;

// False when no answer can be read.
bool ask(CMenuCallbacks* menu, const char* prompt, std::string& answer) {
    char buffer[16] = {};
    std::string p = prompt;
    if (menu == nullptr || !menu->getString(p.data(), buffer, sizeof buffer))
        return false;
    answer = buffer;
    return true;
}

bool isExit(const std::string& answer) {
    return !answer.empty() && (answer[0] == 'x' || answer[0] == 'X');
}

// A whole decimal number; false for anything else.
bool toNumber(const std::string& text, long& value) {
    if (text.empty())
        return false;
    char* end = nullptr;
    value = std::strtol(text.c_str(), &end, 10);
    return end != text.c_str() && *end == '\0';
}

}  // namespace

// ---- CClipStoreChannelSetup

CClipStoreChannelSetup::CClipStoreChannelSetup(CDeviceID did, ObjMap* map)
    : CFeature(did, "ClipStoreChannel", "1"),
      mOutputLineRate(kPIDClipStoreOutputLineRate, -1, -1, 3, ""),
      mAspectConversion(kPIDClipStoreAspectRatioConversion, 0, 0, 5, ""),
      mStillMode(kPIDClipStoreStillMode, 0, 0, 3, ""),
      mBarsTone(kPIDClipStoreBarsToneEnable, false, ""),
      mLineOffset(kPIDClipStoreLineOffset, 0, 0, 65535, ""),
      mSampleOffset(kPIDClipStoreSampleOffset, 0, 0, 65535, ""),
      mVitcLine1(kPIDClipStoreVITCLine1, 10, 10, 20, ""),
      mVitcLine2(kPIDClipStoreVITCLine2, 10, 10, 20, ""),
      mpMap(map),
      mRegs(map, this) {
    mClassName = "CClipStoreChannelSetup";
    mRegs.feature(did, mOutputLineRate);
    mRegs.direct(did, mAspectConversion);
    mRegs.direct(did, mStillMode);
    mRegs.direct(did, mBarsTone);
    mRegs.feature(did, mLineOffset);
    mRegs.feature(did, mSampleOffset);
    mRegs.direct(did, mVitcLine1);
    mRegs.direct(did, mVitcLine2);
}

unsigned short CClipStoreChannelSetup::getLineOffsetMax() const {
    return limitsFor(getOutputLineRate()).lineMax;
}

unsigned short CClipStoreChannelSetup::getSampleOffsetMax() const {
    return limitsFor(getOutputLineRate()).sampleMax;
}

short CClipStoreChannelSetup::constrainLineOffset() {
    if (getLineOffset() < getLineOffsetMax())
        return kCPLSetSuccess;
    mLineOffset = getLineOffsetMax();
    return kCPLSetConstrained;
}

short CClipStoreChannelSetup::constrainSampleOffset() {
    if (getSampleOffset() < getSampleOffsetMax())
        return kCPLSetSuccess;
    mSampleOffset = getSampleOffsetMax();
    return kCPLSetConstrained;
}

void CClipStoreChannelSetup::updateLineRate(eRefType ref) {
    mOutputLineRate = static_cast<short>(ref);
    constrainLineOffset();
    constrainSampleOffset();
}

short CClipStoreChannelSetup::setOffset(CPISetData& msg, bool relative) {
    const bool line = msg.getPID() == kPIDClipStoreLineOffset;
    CParamUInt16& offset = line ? mLineOffset : mSampleOffset;
    const short result = relative ? offset.setRel(msg) : offset.setAbs(msg);
    if (result != kCPLSetSuccess && result != kCPLSetConstrained)
        return kCPLSetSuccess;
    return line ? constrainLineOffset() : constrainSampleOffset();
}

short CClipStoreChannelSetup::setAbs(CPISetData& msg) {
    switch (msg.getPID()) {
        case kPIDClipStoreOutputLineRate: {
            const short result = mOutputLineRate.setAbs(msg);
            constrainLineOffset();
            constrainSampleOffset();
            return result;
        }
        case kPIDClipStoreLineOffset:
        case kPIDClipStoreSampleOffset:
            return setOffset(msg, false);
        default:
            return kCPLSetSuccess;
    }
}

short CClipStoreChannelSetup::setRel(CPISetData& msg) {
    if (msg.getPID() == kPIDClipStoreLineOffset || msg.getPID() == kPIDClipStoreSampleOffset)
        return setOffset(msg, true);
    return kCPLSetSuccess;
}

bool CClipStoreChannelSetup::featureTests(CMenuCallbacks* menu) {
    for (;;) {
        say(menu, "\nFeature Tests  CClipStoreChannelSetup \n");
        featureInfo(menu);
        say(menu, " mOutputLineRate:" + std::to_string(getOutputLineRate()));
        say(menu, " mLineOffset:" + std::to_string(getLineOffset()));
        say(menu, " Constrained Line Rate:" + std::to_string(constrainLineOffset()));
        say(menu, "\n");
        say(menu, " [x]   Exit\n");
        std::string answer;
        if (!ask(menu, "Select", answer) || isExit(answer))
            return true;
    }
}

void CClipStoreChannelSetup::doSave(XMLNode& node) {
    node << mOutputLineRate << mAspectConversion << mStillMode << mBarsTone << mLineOffset
         << mSampleOffset << mVitcLine1 << mVitcLine2;
}

void CClipStoreChannelSetup::doLoad(XMLNode& node) {
    node >> mOutputLineRate >> mAspectConversion >> mStillMode >> mBarsTone >> mLineOffset >>
        mSampleOffset >> mVitcLine1 >> mVitcLine2;
}

// ---- CClipStoreConfig

CClipStoreConfig::CClipStoreConfig(CDeviceID did, ObjMap* map)
    : CFeature(did, "ClipStore", "1"),
      mInputLineRate(kPIDClipStoreInputLineRate, -1, -1, 3, ""),
      mInputAspectRatio(kPIDClipStoreInputAspectRatio, 0, 0, 2, ""),
      mTimecodeSource(kPIDClipStoreTimecodeSource, 0, 0, 7, ""),
      mRecMode(kPIDClipStoreRecMode, 0, 0, 4, ""),
      mpMap(map),
      mRegs(map, this) {
    mClassName = "CClipStoreConfig";
    for (CParam* p :
         {static_cast<CParam*>(&mInputLineRate), static_cast<CParam*>(&mInputAspectRatio),
          static_cast<CParam*>(&mTimecodeSource), static_cast<CParam*>(&mRecMode)})
        mRegs.direct(did, *p);
}

void CClipStoreConfig::setChannelConfig(CClipStoreChannelSetup* setup, unsigned short channel) {
    if (channel >= 1 && channel <= kNumChannels)
        mpChannels[channel - 1] = setup;
}

CClipStoreChannelSetup* CClipStoreConfig::getChannelConfig(unsigned short channel) const {
    return channel >= 1 && channel <= kNumChannels ? mpChannels[channel - 1] : nullptr;
}

bool CClipStoreConfig::featureTests(CMenuCallbacks* menu) {
    for (;;) {
        say(menu, "Clip Store Config Feature Tests\n");
        featureInfo(menu);
        say(menu, " [1]  Clip Store Setup ");
        say(menu, "\n");
        say(menu, " [  x] Exit\n");
        std::string answer;
        if (!ask(menu, "Select", answer) || isExit(answer))
            return true;
        if (answer == "1")
            debugSelectClipStoreSetup(menu);
    }
}

void CClipStoreConfig::debugSelectClipStoreSetup(CMenuCallbacks* menu) {
    std::string answer;
    const std::string prompt = "Select Setup[1.." + std::to_string(kNumChannels) + "]";
    long channel = 0;
    if (!ask(menu, prompt.c_str(), answer) || !toNumber(answer, channel) || channel < 1)
        return;
    if (channel > kNumChannels)
        channel = kNumChannels;
    if (CClipStoreChannelSetup* setup = getChannelConfig(static_cast<unsigned short>(channel)))
        setup->featureTests(menu);
}

void CClipStoreConfig::doSave(XMLNode& node) {
    node << mInputLineRate << mInputAspectRatio << mTimecodeSource << mRecMode;
    for (unsigned short c = 1; c <= kNumChannels; ++c)
        if (CClipStoreChannelSetup* setup = mpChannels[c - 1]) {
            setup->getFeatureFileOps().setTag(std::to_string(c));
            node << static_cast<CFileOpsSaveLoadXmlIF&>(*setup);
        }
}

void CClipStoreConfig::doLoad(XMLNode& node) {
    node >> mInputLineRate >> mInputAspectRatio >> mTimecodeSource >> mRecMode;
    for (unsigned short c = 1; c <= kNumChannels; ++c)
        if (CClipStoreChannelSetup* setup = mpChannels[c - 1]) {
            setup->getFeatureFileOps().setTag(std::to_string(c));
            node >> static_cast<CFileOpsSaveLoadXmlIF&>(*setup);
        }
}

// ---- CClipStoreSrcMachineConfig

CClipStoreSrcMachineConfig::CClipStoreSrcMachineConfig(CDeviceID did, ObjMap* map)
    : CSrcMachineConfig(did, map), mChannel(did, map) {
    mChannel.getFeatureFileOps().setTag(
        std::to_string(static_cast<int>(getMachineID()) - kFirstClipStore + 1));
    setEnabled(false);
}

void CClipStoreSrcMachineConfig::setDefaults() {
    CSrcMachineConfig::setDefaults();
    setEnabled(false);
}

void CClipStoreSrcMachineConfig::doLoad(XMLNode& node) {
    if (getMachineID() < kFirstClipStore + mInstalledChannels)
        loadMachine(node);
    else
        setDefaults();
}
