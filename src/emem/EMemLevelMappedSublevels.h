// Define E-MEM: per level and per register, which of the system sublevels
// (aux buses, GPIs, peripheral devices, image-store outputs, part
// boundaries, level proxies ...) the level includes. One boolean header
// parameter per definable sublevel, addressed by panels through the object
// map, learned, recalled and saved with the level's registers. The map only
// stores the choice; the suite's master E-MEM moves the sublevels.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/FeatureBase.h"
#include "emem/Bitset.h"
#include "emem/EMemDiskOps.h"
#include "emem/EMemLevelTypes.h"
#include "emem/EMemSublevelIF.h"
#include "runtime/DeltaTime.h"

class ObjMap;
class CMenuCallbacks;

// Where a panel's define change goes: the suite's master E-MEM, which takes
// the sublevel from the level holding it and re-applies the definitions.
// The map does not wait for it.
class CSublevelDefinitionIF {
public:
    virtual ~CSublevelDefinitionIF() = default;
    virtual void updateSublevelDefinitions(const CDeviceID& mapDid, uint32_t sublevelDid,
                                           bool include, const CEMemRegisterID& reg,
                                           SuiteIDType suite) = 0;
};

class CEMemLevelMappedSublevels : public CFeatureBase, public CEMemRegDiskOpsIF {
public:
    // Listing indexes; the triggers (242-245) have none that lookups serve.
    static constexpr long kRMemStartIndex = 0, kRMemEndIndex = 0;
    static constexpr long kMacroStartIndex = 1, kMacroEndIndex = 1;
    static constexpr long kCueStartIndex = 2, kCueEndIndex = 2;
    static constexpr long kDveStartIndex = 3, kDveEndIndex = 4;
    static constexpr long kSSOutputStartIndex = 5, kSSOutputEndIndex = 24;
    static constexpr long kBkgdGenStartIndex = 25, kBkgdGenEndIndex = 26;
    static constexpr long kSolvexStartIndex = 27, kSolvexEndIndex = 68;
    static constexpr long kAuxStartIndex = 69, kAuxEndIndex = 164;
    static constexpr long kGPIStartIndex = 165, kGPIEndIndex = 196;
    static constexpr long kPBus2StartIndex = 197, kPBus2EndIndex = 220;
    static constexpr long kMatchDefStartIndex = 221, kMatchDefEndIndex = 221;
    static constexpr long kSetDefStartIndex = 222, kSetDefEndIndex = 222;
    static constexpr long kPartBoundryStartIndex = 223, kPartBoundryEndIndex = 227;
    static constexpr long kExtLevelProxyStartIndex = 228, kExtLevelProxyEndIndex = 239;
    static constexpr long kCameraStartIndex = 240, kCameraEndIndex = 240;
    static constexpr long kBusLinkStartIndex = 241, kBusLinkEndIndex = 241;
    static constexpr long kEmbedMacroStartIndex = 242, kEmbedMacroEndIndex = 245;
    static constexpr long kDefinableSublevelCount = 242;
    static constexpr int kIncludeFlagCount = 247;
    static constexpr unsigned short kPidInclude = 5026;

    CEMemLevelMappedSublevels(CDeviceID did, SuiteIDType suite, eEMemLevels level, ObjMap* map);
    ~CEMemLevelMappedSublevels() override;
    CEMemLevelMappedSublevels(const CEMemLevelMappedSublevels&) = delete;
    CEMemLevelMappedSublevels& operator=(const CEMemLevelMappedSublevels&) = delete;

    // Panel changes of an include flag are handed here; none drops them.
    void setDefinitionTarget(CSublevelDefinitionIF* target) { mpDefinitions = target; }

    SuiteIDType getSuiteID() const { return getFeatureSuiteID(); }
    const CEMemRegisterID& getCurrentReg() const { return mCurrentReg; }
    CEmptyBits& getAvailableRegisters() { return mAvailable; }

    // Sets the working value; true when it changed. No definition request.
    bool includeSublevel(eEMemSublevelType type, unsigned short id, bool include);
    bool includeSublevel(CDeviceID did, bool include);
    bool excludeSublevel(eEMemSublevelType type, unsigned short id);
    bool isIncluded(eEMemSublevelType type, unsigned short id);
    void setSubleveltoDefault(eEMemSublevelType type, unsigned short id);
    CRegParamBoolHdr* getSublevelParam(eEMemSublevelType type, unsigned short id);
    static bool decodeSublevelDID(CDeviceID did, eEMemSublevelType& type, unsigned short& id);
    CRegParamBoolHdr* getDefinableSublevelEnable(eEMemSublevelType& type, unsigned short& id);
    CRegParamBoolHdr* getIndexedSublevel(long index, eEMemSublevelType& type, unsigned short& id);
    bool indexedSublevelIncluded(long index, eEMemSublevelType& type, unsigned short& id);

    void interpolate(CInterpParams&) override {}
    void learnRegister(CKfLearnSubOp& op) override;
    void recallRegister(const CKfCellID& cell) override;
    void xferRegister(const CEMemRegisterID& from, const CEMemRegisterID& to) override;
    void undoRegister(const CKfCellID& cell) override;
    void undoCWB() override;
    void clearWorkBuffer(eClearWorkBuffer) override {}
    void clearRegister(const CEMemRegisterID& reg, bool diskLoad);
    void clearRegister(const CEMemRegisterID& first, const CEMemRegisterID& last);

    void doEMemSave(XMLNode& node) override;
    void doEMemLoad(XMLNode& node) override;

    // Each answers what the flag's own handler answered, -1 when the request
    // names no flag.
    short setAbs(CPISetData& msg) override;
    short setRel(CPISetData& msg) override;
    short setDetent(CPISetData& msg) override;
    short setToFactoryDefault(CPISetData& msg) override;
    short setToggle(CPISetData& msg) override;

    eIOCReturnType processMsg(CFrameMsg& msg) override;

    void displayAllSublevels(int includedOnly);
    void displayIncludedSublevels();
    static void displayIncludedSublevels(CEMemLevelMappedSublevels* map, bool includedOnly);
    bool getSublevelDisplayStr(long index, std::string& out, int includedOnly);
    int displayLastRecallTiming(CMenuCallbacks* callbacks);
    static bool unitTestEMemLevelMappedSublevel(CEMemLevelMappedSublevels* map,
                                                unsigned short selection);

private:
    struct sFlag {
        eEMemSublevelType type;
        unsigned short id;
        CRegParamBoolHdr* param;
        bool anyID;      // one flag answers for every ID of its type
        bool sharedTag;  // a level proxy: both partitions carry one tag
    };
    enum eSetKind { kSetAbs, kSetRel, kSetDetent, kSetDefault, kSetToggle };

    void addFlag(eEMemSublevelType type, unsigned short id, CRegParamBoolHdr* param,
                 const std::string& suffix, bool anyID, bool sharedTag);
    CDeviceID flagDid(eEMemSublevelType type, unsigned short id) const;
    short panelSet(CPISetData& msg, eSetKind kind);
    void changeSublevelDefinition(const CDeviceID& sublevel, bool include,
                                  const CEMemRegisterID& reg);
    void traceChange(const char* operation, eEMemSublevelType type, unsigned short id,
                     bool included);
    void traceRegisterOp(const char* operation, uint32_t first, uint32_t second);
    void saveProxyPair(XMLNode& node, const sFlag& p0, const sFlag& p1);
    void loadProxy(XMLNode& node, const sFlag& flag, unsigned long nth);
    void loadPlainFlags(XMLNode& node);

    ObjMap* mpObjMap;
    eEMemLevels mLevel;
    CEmptyBits mAvailable;
    CRegParamBoolHdr mEmptyMap;
    CRegParamBoolHdr mRMemFlag;
    CRegParamBoolHdr mMacroFlag;
    CRegParamBoolHdr mCueFlag;
    CEMemRegisterID mCurrentReg;
    CDeltaTimeLoop mRecallTimer;
    CDeltaTimeLoop mAuxRecallTimer;
    CDeltaTimeLoop mDevRecallTimer;
    CSublevelDefinitionIF* mpDefinitions = nullptr;
    std::vector<std::unique_ptr<CRegParamBoolHdr> > mOwned;
    // The flags (by index) of each file tag, but the level proxies'.
    std::unordered_map<std::string, std::vector<size_t> > mPlainFlagsByTag;
    std::vector<sFlag> mFlags;                          // in pass order
    std::array<int, kDefinableSublevelCount> mIndex{};  // listing index to mFlags
};
