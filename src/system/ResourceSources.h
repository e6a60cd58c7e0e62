// The resource manager's answers about sources, outputs and buses: which
// crosspoint bus feeds each frame output and whether it carries the cut or
// the fill, the suites' logical-to-physical source tables, the aux buses,
// and whether this field may take a source change.
#pragma once

#include <atomic>

#include "ids/FrameDimensions.h"
#include "ids/IdTypes.h"
#include "ids/SuiteID.h"

class CXptBus;
class CSuiteContainer;
class CSuiteSourceRemapping;
class CSourceAliases;
class CFrFeatureAuxVVKBus;
class CKeyedSourceConfigIF;
class CSystemConfig;
class IHalRGBVideoProcObjects;

// Where an output number points.
struct OutputRoute {
    enum eKind { kNone, kMapped, kKeyer, kBkgd };
    eKind kind;
    int physicalME;  // kKeyer, kBkgd
    int index;       // the keyer or background; the mapped output number
    int cutFill;     // 1 the cut (key) side, 0 the fill
};

class CResourceSources {
public:
    static constexpr int kNumSuites = ::kNumSuites;
    static constexpr unsigned short kLastMappedOutput = kNumMappedOutputs;
    static constexpr unsigned short kFirstMEOutput = 101;
    static constexpr unsigned short kOutputsPerME = 18;
    static constexpr unsigned short kKeyerOutputsPerME = 12;
    static constexpr unsigned short kLastMEOutput = 262;
    // 265 to 282 show physical M/E 4 again, laid out as 173 to 190.
    static constexpr unsigned short kFirstRepeatOutput = 265;
    static constexpr unsigned short kLastRepeatOutput = 282;
    static constexpr int kRepeatedME = 4;
    static constexpr int kNumAuxBuses = ::kNumAuxBuses;
    static constexpr int kImageStoreAuxBus1 = 96;
    static constexpr int kImageStoreAuxBus2 = 97;
    static constexpr unsigned short kFallbackSource = 304;

    // One table over every output number.
    static OutputRoute routeOfOutput(unsigned short output);
    // Video modes 0 to 3 and 7 to 14 are interlaced.
    static bool isInterlacedMode(int videoMode);
    // The field test behind every source change: n odd asks for the other
    // field.
    static bool dominantFieldOK(bool interlaced, int dominance, bool oddField, unsigned short n);

    // The suites' containers; made after this.
    void attach(CSuiteContainer* const (&suiteContainers)[kNumSuites],
                CKeyedSourceConfigIF* keyedConfig);
    void detach();
    // The configuration whose mapped outputs say what outputs 1 to 100
    // carry, and whose engineering sources are buses of their own.
    void setSystemConfig(CSystemConfig* config) { mpSystemConfig = config; }

    // Never null while a configuration is set: an output that resolves to
    // nothing shows system source 304.
    CXptBus* XptBusMappedToOutput(unsigned short output) const;
    // The image store bus of channel 1 (the first suite's) or 2 (the
    // second's); system source 304's bus when there is none.
    CXptBus* hcGetImageStoreBus(int channel) const;
    // The corrections the HAL applies to mapped output 1 to 100: an aux
    // bus's own (an aux pair's only on side A), a logical source's alias's;
    // null for any other.
    // aux, when given, takes the aux bus the corrections are (else null).
    const IHalRGBVideoProcObjects* getOutputVideoAdjust(unsigned short output,
                                                        CFrFeatureAuxVVKBus** aux = nullptr) const;
    unsigned short CutFillTypeMappedToOutput(unsigned short output) const;
    CXptBus* getXptBus(ePhysicalMEId me, KeyerIDType keyer) const;
    CXptBus* getXptBus(ePhysicalMEId me, BkgdIDType bkgd) const;
    CFrFeatureAuxVVKBus* hcGetAuxVVKBus(AuxVideoVideoKeyBusIDType bus, SuiteIDType suite) const;
    // That aux bus's setAuxBus; nothing for a bus hcGetAuxVVKBus refuses.
    void setAuxBus(AuxVideoVideoKeyBusIDType bus, SuiteIDType suite, unsigned short video,
                   unsigned short key, unsigned short transType, unsigned short rate,
                   bool fieldAccurate);

    // Suites outside 0 and 1 print the caller's error and use suite 0's.
    CSuiteSourceRemapping* getSuiteSourceRemapping(SuiteIDType suite, const char* caller) const;
    int getEngSrcForLogicalSource(int alias, SuiteIDType suite) const;
    // The suite profile's aliases of suite 0 or 1; null for any other.
    CSourceAliases* getSourceAliases(SuiteIDType suite) const;

    // Each mapping reaches both the suite's source remapping and its
    // aliases.
    void initWBSourceForLogicalSourceTable();
    void forceWBSourceForLogicalSourceTable(SuiteIDType suite, eLogicalMEId logical,
                                            ePhysicalMEId physical);
    // The logical M/E that holds the physical one now takes its outputs.
    void updateWBSourceForLogicalSourceTableForAssignment(SuiteIDType suite,
                                                          ePhysicalMEId physical);
    void updateWBSourceForLogicalSourceTableForAssignment(SuiteIDType suite,
                                                          eImageStoreOutputType logical,
                                                          eImageStoreOutputType physical);
    void updateWBSourceForLogicalSourceTableForAssignment(SuiteIDType suite, BkgdGenIDType logical,
                                                          BkgdGenIDType physical);
    void updateWBSourceForLogicalSourceTableForReleasing(eImageStoreOutputType physical);
    void updateWBSourceForLogicalSourceTableForReleasing(BkgdGenIDType physical);
    void updateWBSourceForLogicalSourceTableForReleasing(ePhysicalMEId physical);

    void setOutputMapChanged() { mOutputMapChanged.store(true); }
    bool getAndClearOutputMapChanged() { return mOutputMapChanged.exchange(false); }

private:
    template <class L, class P>
    void mapInSuite(SuiteIDType suite, L logical, P physical, const char* caller);
    template <class P>
    void unmapInBothSuites(P physical);

    // What a mapped output's origin names; null for nothing.
    CXptBus* busOfMappedOutput(unsigned short output) const;
    CXptBus* systemSourceBus(unsigned short source) const;

    CSuiteContainer* mpSuiteContainer[kNumSuites] = {};
    CSystemConfig* mpSystemConfig = nullptr;
    std::atomic<bool> mOutputMapChanged{true};
};
