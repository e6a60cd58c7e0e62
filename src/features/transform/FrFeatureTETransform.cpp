/*
 * Holds a transform in two forms, the values panels set and the work-buffer values E-MEM
 * interpolates, and turns both into the record mInfo. A panel set stores its value and raises a
 * flag under mLock; the next writer folds flagged values into the work buffer and copies the parts
 * that moved into the record. Once the matrices in mRefInfo are current,
 * updateSourceTargetParameters computes the panel values back from the work buffer. Change marks
 * let both directions skip a field in which nothing moved. Z changes sign between panel values and
 * calculation vectors.
 */
#include "features/transform/FrFeatureTETransform.h"

#include <bit>
#include <cmath>
#include <limits>

#include "api/cpi/ObjMap.h"
#include "emem/EMemGroupOfLevels.h"
#include "emem/EMemSublevelKfs.h"
#include "emem/MasterEMem.h"
#include "fileops/xml/CopySwapRecords.h"
#include "fileops/xml/XmlNode.h"
#include "panellink/CPISetData.h"
#include "runtime/ReportLine.h"

namespace {

constexpr float kMax = std::numeric_limits<float>::max();
constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 2.0 * kPi;
// Goes into the top byte of the IDs that globalDeviceID builds.
constexpr unsigned long kKindGlobalPartitionTE = 161;
constexpr const char* kWBLocateTags[3] = {"Locate_X", "Locate_Y", "Locate_Z"};
constexpr const char* kWBAxisTags[3] = {"Locate_X_Axis", "Locate_Y_Axis", "Locate_Z_Axis"};
// The index is the group number used throughout: 0 locate, axis and size, 1 rotation, 2 to 7 the
// spins, 8 aspect, 9 perspective, 10 post. Copy and swap records are written and read under these
// names, so neither order nor spelling can change on its own.
constexpr const char* kGroupNames[CFrFeatureTETransform::kNumTEPathGroups] = {
    "Locate",      "Rotate",      "SpinXSource", "SpinYSource", "SpinZSource", "SpinXTarget",
    "SpinYTarget", "SpinZTarget", "Aspect",      "Perspective", "Post"};

// The summary group's value: 1 and 2 for the partitions, 3-8 keyers,
// 9-14 backgrounds; its M/E.
void summaryOf(CDeviceID owner, eLogicalMEId& me, int& value, int& partition) {
    // These values stand for an owner of another type, whose M/E stays as the caller preset it.
    // Partition 3 also stays for keyers and backgrounds, and getSublevelID later reports it.
    value = 0;
    partition = 3;
    switch (owner.decodeType()) {
        case kDIDMEPartition: {
            eMEPartitionType p{};
            eEMemLevel level{};
            owner.decode(me, p, level);
            partition = static_cast<int>(p);
            // Partition 0 gives 1 and partition 1 gives 2, which leaves 0 free for an owner that
            // is none of the three types.
            value = 1 + partition;
            break;
        }
        case kDIDMEKeyer: {
            KeyerIDType k{};
            eEMemLevel level{};
            owner.decode(me, k, level);
            value = 3 + static_cast<int>(k);
            break;
        }
        case kDIDMEBkgd: {
            BkgdIDType b{};
            eEMemLevel level{};
            owner.decode(me, b, level);
            value = 9 + static_cast<int>(b);
            break;
        }
        default:
            break;
    }
}

// With frameLifetime set the path groups are built without a map. The transform's own parameters
// still use the map it was given.
ObjMap* groupMap(const CFrFeatureTETransform::Owner& owner, ObjMap* map) {
    return owner.frameLifetime ? nullptr : map;
}

// Rebuilds the ID from the decoded M/E and unit plus the group number, dropping the E-MEM level,
// so owners that differ only in level share group IDs. An owner of another type has its whole ID
// combined with the group instead.
CDeviceID teGroupDID(CDeviceID owner, int group) {
    eLogicalMEId me = kLogicalMENone;
    const ePathGroupTE g = static_cast<ePathGroupTE>(group);
    switch (owner.decodeType()) {
        case kDIDMEPartition: {
            eMEPartitionType p{};
            eEMemLevel level{};
            owner.decode(me, p, level);
            return CDeviceID(me, p, g);
        }
        case kDIDMEKeyer: {
            KeyerIDType k{};
            eEMemLevel level{};
            owner.decode(me, k, level);
            return CDeviceID(me, k, g);
        }
        case kDIDMEBkgd: {
            BkgdIDType b{};
            eEMemLevel level{};
            owner.decode(me, b, level);
            return CDeviceID(me, b, g);
        }
        default:
            return CDeviceID(owner, g);
    }
}

// Only the M/E and the value go into the ID; the partition is computed along the way and dropped.
CDeviceID summaryDID(CDeviceID owner) {
    eLogicalMEId me = kLogicalMENone;
    int value = 0;
    int partition = 3;
    summaryOf(owner, me, value, partition);
    return CDeviceID(me, static_cast<ePathGroupMETE>(value));
}

// False for NaN and the infinities. One such value in a locate would spread through the matrix
// products, and a NaN never equals itself, so the comparisons that detect unchanged values would
// fail from then on.
bool finite(const CPISetData& msg) {
    return std::isfinite(msg.getVal(0.0f));
}

// The range spans twelve consecutive PIDs in blocks of three: locate source, locate target, axis
// source, axis target. locateParam divides by three and relies on exactly this layout.
bool isPanelLocate(unsigned short pid) {
    return pid >= CFrFeatureTETransform::kPIDLocateXSource &&
           pid <= CFrFeatureTETransform::kPIDAxisZTarget;
}

bool isRotate(unsigned short pid) {
    return pid >= CFrFeatureTETransform::kPIDRotateXSource &&
           pid <= CFrFeatureTETransform::kPIDRotateZTarget;
}

bool isSpin(unsigned short pid) {
    return pid >= CFrFeatureTETransform::kPIDSpinXSource &&
           pid <= CFrFeatureTETransform::kPIDSpinZTarget;
}

template <class P>
void add(P& p, float d) {
    p = p.getVal() + d;
}

// The panels' Z runs the other way from the calculation's.
CVectorF3 calc(float x, float y, float z) {
    return CVectorF3(x, y, -z);
}

}  // namespace

// The kind sits from bit 24 up, the partition in bits 4 to 7 and the M/E in bits 0 to 3. M/E value
// 2 with partition 1 gives 0xA1000012. The masks keep an oversized number from spilling into the
// neighbouring field.
CDeviceID CFrFeatureTETransform::globalDeviceID(eLogicalMEId me, int partition) {
    const unsigned long m = static_cast<unsigned long>(me) & 0xFul;
    const unsigned long p = static_cast<unsigned long>(partition) & 0xFul;
    return CDeviceID((kKindGlobalPartitionTE << 24) | (p << 4) | m);
}

// Groups 9, 0, 10, 8 and 1 are created inside the initializers of the first parameter that uses
// each, and the parameters after it refer to the same group. This needs mTEPathGroups to be
// constructed before them and the first user of a group to be initialized before its other users,
// so moving these members would dereference an empty pointer.
CFrFeatureTETransform::CFrFeatureTETransform(CDeviceID feature, CDeviceID fileID,
                                             const Owner& owner, SuiteIDType suite, ObjMap* map,
                                             CSublevelAssign* parent, CAgent* agent)
    : CFeatureBase(feature, suite, CtrlSurfaceIndex(0)),
      CEMemFeatureIF(fileID, kSection),
      mFileID(fileID),
      mOwner(owner),
      mpObjMap(map),
      mMETEPathGroup(summaryDID(owner.device), suite, groupMap(owner, map), 0, -32768, 32767,
                     owner.meFeature),
      mVanishingX(*(mTEPathGroups[9] = std::make_unique<CKfPathGroup>(
                        teGroupDID(owner.device, 9), suite, groupMap(owner, map), 0, -32768, 32767,
                        owner.meFeature)),
                  kPIDVanishingPointX, 0.0f, -kMax, kMax, 1.0f),
      mVanishingY(*mTEPathGroups[9], kPIDVanishingPointY, 0.0f, -kMax, kMax, 1.0f),
      mPerspective(*mTEPathGroups[9], kPIDPerspective, kPerspective4x3, kPerspective16x9, 1e-20f,
                   100.0f, 1e-20f, 100.0f),
      mSize(*(mTEPathGroups[0] = std::make_unique<CKfPathGroup>(teGroupDID(owner.device, 0), suite,
                                                                groupMap(owner, map), 0, -32768,
                                                                32767, owner.meFeature)),
            kPIDSize, 1.0f, 0.0f, 100.0f, 0.25f),
      mPostLocateX(*(mTEPathGroups[10] = std::make_unique<CKfPathGroup>(
                         teGroupDID(owner.device, 10), suite, groupMap(owner, map), 0, -32768,
                         32767, owner.meFeature)),
                   kPIDPostLocateX, 0.0f, -kMax, kMax, 1.0f),
      mPostLocateY(*mTEPathGroups[10], kPIDPostLocateY, 0.0f, -kMax, kMax, 1.0f),
      mPostScale(*mTEPathGroups[10], kPIDPostScale, 1.0f, 0.0f, 100.0f, 1.0f),
      mAspectX(*(mTEPathGroups[8] = std::make_unique<CKfPathGroup>(teGroupDID(owner.device, 8),
                                                                   suite, groupMap(owner, map), 0,
                                                                   -32768, 32767, owner.meFeature)),
               kPIDAspectX, 1.0f, 0.0f, 100.0f, 0.25f),
      mAspectY(*mTEPathGroups[8], kPIDAspectY, 1.0f, 0.0f, 100.0f, 0.25f),
      mAspectRatio(*mTEPathGroups[8], kPIDAspectRatio, 1.0f, 0.0f, 100.0f, 1.0f),
      mRotation(*(mTEPathGroups[1] = std::make_unique<CKfPathGroup>(
                      teGroupDID(owner.device, 1), suite, groupMap(owner, map), 0, -32768, 32767,
                      owner.meFeature)),
                0, static_cast<eCPLWritability>(1), defaultV4, minV4, maxV4) {
    mClassName = "CFrFeatureTETransform";
    // The spins are created further down in this body and take a reference to one of these groups
    // each, so the groups must exist first.
    for (int g = 2; g <= 7; ++g)
        mTEPathGroups[g] =
            std::make_unique<CKfPathGroup>(teGroupDID(owner.device, g), suite, groupMap(owner, map),
                                           0, -32768, 32767, owner.meFeature);
    for (int a = 0; a < 3; ++a) {
        const unsigned short n = static_cast<unsigned short>(a);
        // Only the Z components of the two locates get 25; both axes get 1 for all three
        // components.
        const float zStep = a == 2 ? 25.0f : 1.0f;
        mAxisSource[a] = std::make_unique<CParamScreenUnit>(kPIDAxisXSource + n, 0.0f, -kMax, kMax,
                                                            1.0f, nullptr);
        mAxisTarget[a] = std::make_unique<CParamScreenUnit>(kPIDAxisXSource + 3 + n, 0.0f, -kMax,
                                                            kMax, 1.0f, nullptr);
        mLocateSource[a] = std::make_unique<CParamScreenUnit>(kPIDLocateXSource + n, 0.0f, -kMax,
                                                              kMax, zStep, nullptr);
        mLocateTarget[a] = std::make_unique<CParamScreenUnit>(kPIDLocateXTarget + n, 0.0f, -kMax,
                                                              kMax, zStep, nullptr);
        mRotateSource[a] = std::make_unique<CParamFloat>(kPIDRotateXSource + n, 0.0f, -kMax, kMax,
                                                         0.125f, nullptr);
        mRotateTarget[a] = std::make_unique<CParamFloat>(kPIDRotateXTarget + n, 0.0f, -kMax, kMax,
                                                         0.125f, nullptr);
        // Work-buffer axis and location belong to group 0, carry PID 0 and are not registered in
        // the map, so panels cannot address them. The tags set below tell them apart.
        mWBAxis[a] =
            std::make_unique<CRegParamInterpScreenUnit>(*mTEPathGroups[0], 0, 0.0f, -kMax, kMax);
        mWBAxis[a]->getTag() = kWBAxisTags[a];
        mWBLocate[a] =
            std::make_unique<CRegParamInterpScreenUnit>(*mTEPathGroups[0], 0, 0.0f, -kMax, kMax);
        mWBLocate[a]->getTag() = kWBLocateTags[a];
    }
    // Each spin has a path group of its own: spin 3, the X target, uses group 5. The PIDs follow
    // the same running order, which lets ownParam index by PID.
    for (int s = 0; s < 6; ++s)
        mSpin[s] = std::make_unique<CRegParamInterpFloat>(
            *mTEPathGroups[2 + s], static_cast<unsigned short>(kPIDSpinXSource + s), 0.0f, -kMax,
            kMax, 0.125f);
    mRotation.getTag() = "Rotate";
    // Each work-buffer value carries the bit of the record's part it is
    // written into.
    const auto bit = [](InfoPart part) { return static_cast<uint8_t>(kInfoFirstBit + part); };
    using Params = std::initializer_list<CRegParamInterp*>;
    for (CRegParamInterp* p : Params{&mVanishingX, &mVanishingY})
        p->setChangeMark(&mRecordMark, bit(kInfoPerspective));
    mPerspective.setChangeMark(&mRecordMark, bit(kInfoPerspective));
    mSize.setChangeMark(&mRecordMark, bit(kInfoScale));
    for (CRegParamInterp* p : Params{&mPostLocateX, &mPostLocateY, &mPostScale})
        p->setChangeMark(&mRecordMark, bit(kInfoPost));
    for (CRegParamInterp* p : Params{&mAspectX, &mAspectY, &mAspectRatio})
        p->setChangeMark(&mRecordMark, bit(kInfoAspect));
    mRotation.setChangeMark(&mRecordMark, bit(kInfoRotation));
    // The first three spins are the source's and the last three the target's, and each trio fills
    // one vector of the record.
    for (int s = 0; s < 6; ++s)
        mSpin[s]->setChangeMark(&mRecordMark, bit(s < 3 ? kInfoSpinSource : kInfoSpinTarget));
    for (int a = 0; a < 3; ++a) {
        mWBAxis[a]->setChangeMark(&mRecordMark, bit(kInfoAxis));
        mWBLocate[a]->setChangeMark(&mRecordMark, bit(kInfoLocation));
        // The values shown on panels report to mShownMark, not to the record's mark: a store into
        // them leaves the record alone until a writer folds it in, but it does require them to be
        // shown again.
        for (auto* shown : {mAxisSource[a].get(), mAxisTarget[a].get(), mLocateSource[a].get(),
                            mLocateTarget[a].get()})
            shown->setChangeMark(&mShownMark);
        mRotateSource[a]->setChangeMark(&mShownMark);
        mRotateTarget[a]->setChangeMark(&mShownMark);
    }
    eLogicalMEId me = kLogicalMENone;
    int value = 0;
    // Only the partition is wanted here; the M/E and the value are thrown away.
    summaryOf(owner.device, me, value, mPartition);
    setCopySwapFileOpsInfo(getFeatureFileOps());
    mLockName = "TEMutex_" + std::to_string(feature.getID());
    // Without a parent level there is no sublevel, and the methods that use mpSublevel test for
    // that.
    if (parent)
        mpSublevel = std::make_unique<CEMemSublevelImplicitKfs>(
            *this, CDeviceID(feature, static_cast<eEMemLevel>(1)), suite, map, agent, *parent);
    // Selects the perspective's second set and loads its factory default, ahead of the
    // registration that makes the parameter reachable.
    changeAspectRatio(1, 2);
    registerAll();
    // Groups go in ahead of parameters, the order the other register operations use as well. The
    // run is filled only once, so these members must stay in place for the life of the object.
    forEachGroup([&](CEMemRegOpsIF& g) { mInterpRun.add(g); });
    forEachParam([&](CEMemRegOpsIF& v) { mInterpRun.add(v); });
    // Its interpolation is its run's walk alone (a keyer's transform
    // adds its own work and says so).
    if (mpSublevel)
        mpSublevel->setStandsByRuns(true);
}

// The sublevel goes first because it was built on this object; the parameters leave the map while
// they still exist. If leaveSuiteEMem has already been called, the second call does nothing.
CFrFeatureTETransform::~CFrFeatureTETransform() {
    leaveSuiteEMem();
    unregisterAll();
}

// The master, if the suite has one, and the level both drop the sublevel before it is freed, so
// neither is left with a pointer to it. The reset makes a repeated call return at once.
void CFrFeatureTETransform::leaveSuiteEMem() {
    if (!mpSublevel)
        return;
    if (CFrFeatureMasterEMem* master = CFrFeatureMasterEMem::getMaster(getFeatureSuiteID()))
        master->unregisterSublevelFromSuite(mpSublevel.get());
    mpSublevel->unregisterFromLevel();
    mpSublevel.reset();
}

// Searches locates and axes, then rotates, then the feature's other parameters, and returns null
// if none has the PID. The flag that locateParam hands out is ignored, so a lookup does not count
// as a set.
CParam* CFrFeatureTETransform::panelParam(unsigned short pid) {
    bool* flag = nullptr;
    if (CParamScreenUnit* p = locateParam(pid, flag))
        return p;
    if (CParamFloat* p = rotateParam(pid))
        return p;
    return ownParam(pid);
}

// Covers only locates, axes and rotates. Other PIDs answer 0, including spins and size, which
// panelParam does find.
float CFrFeatureTETransform::panelValue(unsigned short pid) {
    bool* flag = nullptr;
    if (CParamScreenUnit* p = locateParam(pid, flag))
        return p->getVal();
    if (CParamFloat* p = rotateParam(pid))
        return p->getVal();
    return 0.0f;
}

void CFrFeatureTETransform::registerAll() {
    if (mpObjMap == nullptr)
        return;
    // Entries are filed under the owner's device rather than this feature's ID, and unregisterAll
    // has to use the same one.
    const CDeviceID did = mOwner.device;
    for (int a = 0; a < 3; ++a)
        mpObjMap->registerAppObjRef(did, mAxisSource[a].get(), this);
    for (int a = 0; a < 3; ++a)
        mpObjMap->registerAppObjRef(did, mAxisTarget[a].get(), this);
    for (int a = 0; a < 3; ++a)
        mpObjMap->registerAppObjRef(did, mLocateSource[a].get(), this);
    for (int a = 0; a < 3; ++a)
        mpObjMap->registerAppObjRef(did, mLocateTarget[a].get(), this);
    for (int a = 0; a < 3; ++a)
        mpObjMap->registerAppObjRef(did, mRotateSource[a].get(), this);
    for (int a = 0; a < 3; ++a)
        mpObjMap->registerAppObjRef(did, mRotateTarget[a].get(), this);
    for (CParam* p : {static_cast<CParam*>(&mVanishingX), static_cast<CParam*>(&mVanishingY),
                      static_cast<CParam*>(&mPerspective), static_cast<CParam*>(&mSize),
                      static_cast<CParam*>(&mPostLocateX), static_cast<CParam*>(&mPostLocateY),
                      static_cast<CParam*>(&mPostScale), static_cast<CParam*>(&mAspectX),
                      static_cast<CParam*>(&mAspectY), static_cast<CParam*>(&mAspectRatio)})
        mpObjMap->registerParamRef(did, p, nullptr);
    for (auto& s : mSpin)
        mpObjMap->registerAppObjRef(did, s.get(), this);
}

// Works through PID ranges and a list instead of the objects: twelve locates and axes, six
// rotates, six spins and ten others. A parameter added to registerAll needs its PID covered here
// too. With frameLifetime set, nothing is taken out.
void CFrFeatureTETransform::unregisterAll() {
    if (mpObjMap == nullptr || mOwner.frameLifetime)
        return;
    const CDeviceID did = mOwner.device;
    for (unsigned short pid = kPIDLocateXSource; pid <= kPIDAxisZTarget; ++pid)
        mpObjMap->unregisterAppObjRef(pid, did);
    for (unsigned short pid = kPIDRotateXSource; pid <= kPIDRotateZTarget; ++pid)
        mpObjMap->unregisterAppObjRef(pid, did);
    for (unsigned short pid = kPIDSpinXSource; pid <= kPIDSpinZTarget; ++pid)
        mpObjMap->unregisterAppObjRef(pid, did);
    for (unsigned short pid :
         {kPIDVanishingPointX, kPIDVanishingPointY, kPIDPerspective, kPIDSize, kPIDPostLocateX,
          kPIDPostLocateY, kPIDPostScale, kPIDAspectX, kPIDAspectY, kPIDAspectRatio})
        mpObjMap->unregisterAppObjRef(pid, did);
}

// ---- panel parameters

CParamScreenUnit* CFrFeatureTETransform::locateParam(unsigned short pid, bool*& flag) {
    // On null the flag pointer is left untouched, so callers must test the result before writing
    // through the flag.
    if (!isPanelLocate(pid))
        return nullptr;
    // The quotient picks the block and the remainder the component. An offset of 7 gives block 2
    // and component 1, the Y of the axis source.
    const int n = pid - kPIDLocateXSource;
    const int a = n % 3;
    switch (n / 3) {
        case 0:
            flag = &mLocateSourceChanged;
            return mLocateSource[a].get();
        case 1:
            flag = &mLocateTargetChanged;
            return mLocateTarget[a].get();
        case 2:
            flag = &mAxisSourceChanged;
            return mAxisSource[a].get();
        default:
            flag = &mAxisTargetChanged;
            return mAxisTarget[a].get();
    }
}

CParamFloat* CFrFeatureTETransform::rotateParam(unsigned short pid) {
    // Offsets 0 to 2 are the source's angles and 3 to 5 the target's.
    if (!isRotate(pid))
        return nullptr;
    const int n = pid - kPIDRotateXSource;
    return n < 3 ? mRotateSource[n].get() : mRotateTarget[n - 3].get();
}

// The registered parameters a panel set reaches through the feature.
CParam* CFrFeatureTETransform::ownParam(unsigned short pid) {
    if (isSpin(pid))
        return mSpin[pid - kPIDSpinXSource].get();
    // Vanishing point, perspective and aspect PIDs fall through to null, so a set of one of them
    // sent to this feature is reported and answered as unsupported.
    switch (pid) {
        case kPIDSize:
            return &mSize;
        case kPIDPostLocateX:
            return &mPostLocateX;
        case kPIDPostLocateY:
            return &mPostLocateY;
        case kPIDPostScale:
            return &mPostScale;
        default:
            return nullptr;
    }
}

// The PID must already have passed isPanelLocate, since the parameter is used without a null test.
// Nothing reaches the work buffer here; the raised flag leaves that to the next writer.
short CFrFeatureTETransform::setLocate(CPISetData& msg, bool relative) {
    if (!finite(msg))
        return kCPLSetConstrained;
    bool* flag = nullptr;
    // Reading, adding, storing and flagging happen under one lock, so neither a writer nor a
    // second relative set can come in between and lose a step.
    const std::lock_guard<std::mutex> guard(mLock);
    CParamScreenUnit* p = locateParam(msg.getPID(), flag);
    const float wanted = relative ? p->getVal() + msg.getVal(0.0f) : msg.getVal(0.0f);
    *p = wanted;
    *flag = true;
    panelValueWaits();
    // Success means the parameter holds exactly the value asked for. If the store changed it, the
    // panel learns that it was constrained.
    return p->getVal() == wanted ? kCPLSetSuccess : kCPLSetConstrained;
}

short CFrFeatureTETransform::setAbsQ(CPISetData& msg) {
    if (!finite(msg))
        return kCPLSetConstrained;
    // Source and target share one set of angles, so both PIDs of a component lead to the same
    // entry: offset 4, the Y target, gives axis 1.
    const int axis = (msg.getPID() - kPIDRotateXSource) % 3;
    const std::lock_guard<std::mutex> guard(mLock);
    // Only the stored angle changes. The next writer builds the quaternion from all three angles,
    // and the panel parameters are refreshed from the resulting matrix, not here. Wrapping the
    // input still counts as success.
    mEuler[axis] = constrainQuatInput(msg.getVal(0.0f));
    mRotateEulerChanged = true;
    panelValueWaits();
    return kCPLSetSuccess;
}

// Turns the current quaternion directly instead of adding to an angle, so repeated small turns do
// not depend on how the rotation splits into three angles. No flag is needed, because the result
// goes straight into the work buffer.
short CFrFeatureTETransform::setRelQ(CPISetData& msg, bool source) {
    if (!finite(msg))
        return kCPLSetConstrained;
    const int axis = (msg.getPID() - kPIDRotateXSource) % 3;
    // Panel angles are in turns: 0.25 becomes about 1.5708 radians.
    const float r = static_cast<float>(static_cast<double>(msg.getVal(0.0f)) * kTwoPi);
    CVectorQuat d;
    // The panel's X angle turns about the calculation's Y axis and its Y angle about X, with the
    // sign reversed for Y and Z. convertEulersToQuat uses the same mapping.
    if (axis == 0)
        setFromEulerYRot(d, r);
    else if (axis == 1)
        setFromEulerXRot(d, -r);
    else
        setFromEulerZRot(d, -r);
    const std::lock_guard<std::mutex> guard(mLock);
    const CVectorQuat q = saneRotation();
    // The order of the product is all that separates a source turn from a target turn.
    CVectorQuat n = source ? q * d : d * q;
    // A quaternion and its negative are the same rotation. Keeping the last component, w, from
    // going negative settles on one of the two.
    if (n[3] < 0.0f)
        n = -n;
    mRotation = n;
    return kCPLSetSuccess;
}

// Locates and rotates only leave a value for the next writer, while the other parameters take the
// set at once. The finite test stands in front of each path.
short CFrFeatureTETransform::setAbs(CPISetData& msg) {
    const unsigned short pid = msg.getPID();
    if (isPanelLocate(pid))
        return setLocate(msg, false);
    if (isRotate(pid))
        return setAbsQ(msg);
    if (CParam* p = ownParam(pid))
        return finite(msg) ? p->setAbs(msg) : static_cast<short>(kCPLSetConstrained);
    reportLine(kReportError, "ERROR:CFrFeatureTETransform.setAbs call with device %lx PID=%u\n",
               getDevice().getID(), pid);
    return kCPLSetUnsupported;
}

short CFrFeatureTETransform::setRel(CPISetData& msg) {
    const unsigned short pid = msg.getPID();
    if (isPanelLocate(pid))
        return setLocate(msg, true);
    // The source PIDs come first in the rotate range, so this comparison alone picks the product
    // order.
    if (isRotate(pid))
        return setRelQ(msg, pid <= kPIDRotateZSource);
    if (CParam* p = ownParam(pid))
        return finite(msg) ? p->setRel(msg) : static_cast<short>(kCPLSetConstrained);
    reportLine(kReportError, "ERROR:CFrFeatureTETransform.setRel call with device %lu PID=%u\n",
               getDevice().getID(), pid);
    return kCPLSetUnsupported;
}

short CFrFeatureTETransform::setDetent(CPISetData& msg) {
    const unsigned short pid = msg.getPID();
    bool* flag = nullptr;
    // Held for all three cases. A std::mutex cannot be locked twice by one thread, so no method
    // that takes mLock itself may be called from here.
    const std::lock_guard<std::mutex> guard(mLock);
    if (CParamScreenUnit* p = locateParam(pid, flag)) {
        const short result = p->setDetent(msg);
        *flag = true;
        panelValueWaits();
        return result;
    }
    if (CParamFloat* p = rotateParam(pid)) {
        const short result = p->setDetent(msg);
        // The writer builds the quaternion from mEuler, not from the parameter, so the detent
        // value has to be copied across or it would have no effect.
        mEuler[(pid - kPIDRotateXSource) % 3] = p->getVal();
        mRotateEulerChanged = true;
        panelValueWaits();
        return result;
    }
    if (CParam* p = ownParam(pid))
        return p->setDetent(msg);
    reportLine(kReportError, "ERROR:CFrFeatureTETransform.setDetent call with device %lu PID=%u\n",
               getDevice().getID(), pid);
    return kCPLSetUnsupported;
}

// A default for a locate or axis goes straight into the work buffer and raises no flag; the panel
// values follow the next time they are shown.
short CFrFeatureTETransform::setToFactoryDefault(CPISetData& msg) {
    const unsigned short pid = msg.getPID();
    if (isPanelLocate(pid)) {
        const int n = pid - kPIDLocateXSource;
        const std::lock_guard<std::mutex> guard(mLock);
        // Source and target of a component both follow from the work buffer.
        if (n < 6)
            *mWBLocate[n % 3] = 0.0f;
        else
            *mWBAxis[n % 3] = 0.0f;
        return kCPLSetSuccess;
    }
    if (isRotate(pid)) {
        msg.setVal(0.0f);
        // setAbsQ takes mLock itself, which works because the guard above ends with its own block.
        return setAbsQ(msg);
    }
    if (CParam* p = ownParam(pid))
        return p->setToFactoryDefault(msg);
    reportLine(kReportError,
               "ERROR:CFrFeatureTETransform.setFactoryDefault call with device %lu PID=%u\n",
               getDevice().getID(), pid);
    return kCPLSetUnsupported;
}

short CFrFeatureTETransform::setToggle(CPISetData& msg) {
    reportLine(kReportError, "ERROR:CFrFeatureTETransform.setToggle call with device %lu PID=%u\n",
               getDevice().getID(), msg.getPID());
    return kCPLSetUnsupported;
}

// ---- rotation

float CFrFeatureTETransform::constrainQuatInput(float a) {
    // Wraps an angle in turns to within half a turn of zero. 0.75 becomes 1.25, then 0.25, then
    // -0.25; -0.75 ends at 0.25 in the same way.
    if (a > 0.5f) {
        a = a + 0.5f;
        a = a - std::trunc(a);
        a = a - 0.5f;
    } else if (a < -0.5f) {
        a = a - 0.5f;
        a = a - std::trunc(a);
        a = a + 0.5f;
    }
    // Half a turn forward and half a turn back are the same rotation, so the exact value is held
    // just inside the limit, where the sign still tells them apart. An input of 1.5 wraps to -0.5
    // and ends as -0.49998.
    if (a > 0.49998f && a <= 0.5f)
        a = 0.49998f;
    else if (a >= -0.5f && a < -0.49998f)
        a = -0.49998f;
    return a;
}

// Needs mLock held, because the angles and their flag are shared with the setters. Without a
// waiting set the quaternion stays untouched, so interpolated rotations are not run through
// angles.
void CFrFeatureTETransform::convertEulersToQuat() {
    if (!mRotateEulerChanged)
        return;
    // A quaternion uses half angles, and half of a turn times two pi is the turn times pi. With
    // angles 0.25, 0 and 0, hx is pi/4 and the result is y and w of 0.7071, a quarter turn about
    // Y.
    const double hx = mEuler[0] * kPi, hy = -mEuler[1] * kPi, hz = -mEuler[2] * kPi;
    const float cx = static_cast<float>(std::cos(hx)), sx = static_cast<float>(std::sin(hx));
    const float cy = static_cast<float>(std::cos(hy)), sy = static_cast<float>(std::sin(hy));
    const float cz = static_cast<float>(std::cos(hz)), sz = static_cast<float>(std::sin(hz));
    const float w = cx * cy * cz + sx * sy * sz;
    const float x = cx * sy * cz + sx * cy * sz;
    const float y = sx * cy * cz - cx * sy * sz;
    const float z = cx * cy * sz - sx * sy * cz;
    mRotation = CVectorQuat(x, y, z, w);
    mRotateEulerChanged = false;
}

// A zero or unreadable rotation (a bad file, a corrupt cell) is the
// identity, written back so that panels, E-MEM and the record agree.
CVectorQuat CFrFeatureTETransform::saneRotation() {
    const CVectorQuat q = mRotation.getVal();
    // This is the squared length, so the limit below means a length of about one millionth. An
    // infinite or NaN component makes it fail the finite test. A rotation that passes is returned
    // as stored, without being normalized.
    const float len2 = q % q;
    if (std::isfinite(len2) && len2 > 1e-12f)
        return q;
    mRotation = CVectorQuat();
    return CVectorQuat();
}

void CFrFeatureTETransform::updateEulers() {
    // The angles are worked out only for a new matrix. The flag is cleared at the end, and
    // shownStands refuses to skip a pass while it is set.
    if (!mRefInfo.mRotationMatrixChanged)
        return;
    const CMatrixF3x3& M = mRefInfo.mRotationMatrix;
    const float s = -M[1][2];
    float X = 0.0f, Y = 0.0f, Z = 0.0f;
    // At exactly plus or minus one, the matrix elements given to both atan2 calls are zero and X
    // and Z cannot be told apart, which is why the other branch fixes X at zero.
    if (s > -1.0f && s < 1.0f) {
        const float A = static_cast<float>(std::asin(s));
        const float B = static_cast<float>(std::atan2(M[0][2], M[2][2]));
        const float C = static_cast<float>(std::atan2(M[1][0], M[1][1]));
        const float A2 = static_cast<float>(A >= 0.0f ? kPi - A : -kPi - A);
        const float B2 = static_cast<float>(B >= 0.0f ? B - kPi : B + kPi);
        const float C2 = static_cast<float>(C >= 0.0f ? C - kPi : C + kPi);
        // Two sets of angles describe the same rotation, and the one with the smaller total is
        // shown. With A 0.1 and B and C 3.0 the total is 6.1; the second set is about 3.04, -0.14
        // and -0.14, total 3.32, and wins.
        const bool second = std::fabs(A) + std::fabs(B) + std::fabs(C) >
                            std::fabs(A2) + std::fabs(B2) + std::fabs(C2);
        X = static_cast<float>((second ? B2 : B) / kTwoPi);
        Y = static_cast<float>(-(second ? A2 : A) / kTwoPi);
        Z = static_cast<float>(-(second ? C2 : C) / kTwoPi);
    } else {
        Y = s > 0.0f ? 0.25f : -0.25f;
        X = 0.0f;
        Z = static_cast<float>(std::atan2(-M[0][1], M[0][0]) / kTwoPi);
    }
    mEuler[0] = X;
    mEuler[1] = Y;
    mEuler[2] = Z;
    for (int a = 0; a < 3; ++a)
        show(*mRotateTarget[a], mEuler[a]);
    for (int a = 0; a < 3; ++a)
        show(*mRotateSource[a], mEuler[a]);
    mRefInfo.mRotationMatrixChanged = false;
}

// Stores only a value that differs, so an unchanged pass makes no store and leaves mChanges at
// zero. updateSourceTargetParameters depends on that count to know when passes can be skipped.
template <class P>
void CFrFeatureTETransform::show(P& p, float v) {
    if (p.getVal() == v)
        return;
    p = v;
    ++mChanges;
}

// ---- source and target locate

CVectorF3 CFrFeatureTETransform::calcTranslationDueToAxisChange(const CVectorF3& oldAxis,
                                                                const CVectorF3& newAxis) {
    // Gives the shift of location that goes with a moved axis, using mInverseOrientation as the
    // last inverse call left it. If that is the identity the result is zero, so moving the axis of
    // an unturned transform does not shift its location.
    const CVectorF3 d = oldAxis - newAxis;
    return mInverseOrientation * d - d;
}

// Takes mLock itself, so callers must not hold it. The order of the steps settles conflicts: a
// waiting target set is applied and discards a waiting source set of the same kind, for the locate
// and for the axis alike.
void CFrFeatureTETransform::convertSourceTargetLocateToWBLocate() {
    const std::lock_guard<std::mutex> guard(mLock);
    const CMatrixF3x3& R = mRefInfo.mOrientationMatrix;
    const CMatrixF3x3& L = mRefInfo.mTransformMatrix;
    // These are functions rather than copies because the steps below change the work buffer, and a
    // later step has to see what an earlier one stored.
    auto P = [&] { return calc(*mWBLocate[0], *mWBLocate[1], *mWBLocate[2]); };
    auto a = [&] { return calc(*mWBAxis[0], *mWBAxis[1], *mWBAxis[2]); };
    auto T = [&] { return calc(*mLocateTarget[0], *mLocateTarget[1], mLocateTarget[2]->getVal()); };
    if (mLocateTargetChanged) {
        mInverseOrientation.inverse(R);
        const CVectorF3 minusA = a() * -1.0f;
        // e is the offset that rotating about the axis adds to the location; the target shown to
        // panels is location plus e. Without rotation e is zero, so a location of 2 and a wanted
        // target of 5 give a difference of 3 and a location of 5.
        const CVectorF3 e = R * minusA - minusA;
        const CVectorF3 d = T() - (P() + e);
        add(*mWBLocate[0], d.x);
        add(*mWBLocate[1], d.y);
        // d is in the calculation's direction of Z, so it is negated on the way back to the
        // panel's.
        add(*mWBLocate[2], -d.z);
        mLocateTargetChanged = false;
        mLocateSourceChanged = false;
    }
    if (mLocateSourceChanged) {
        mInverseOrientation.inverse(R);
        // When the transform could not be inverted, the source shown no longer follows from the
        // target, so a source set is dropped rather than applied.
        if (!mRefInfo.mInverseTransformMatrix.invalidInverseResult()) {
            const CVectorF3 S = calc(*mLocateSource[0], *mLocateSource[1], *mLocateSource[2]);
            const CVectorF3 minusA = a() * -1.0f;
            // L takes the source locate to its target, and removing the offset that the rotation
            // adds about the axis leaves the location.
            const CVectorF3 n = (L * S - R * minusA) + minusA;
            *mWBLocate[0] = n.x;
            *mWBLocate[1] = n.y;
            *mWBLocate[2] = -n.z;
        } else {
            // Nothing to convert through: the panels get back the value in use.
            for (int i = 0; i < 3; ++i)
                *mLocateSource[i] = mAppliedSource[i];
            reportLine(kReportError,
                       "ERROR: CFrFeatureTETransform source locate dropped on device %lx: the "
                       "transform is singular\n",
                       getDevice().getID());
        }
        mLocateSourceChanged = false;
    }
    if (mAxisTargetChanged) {
        mInverseOrientation.inverse(R);
        const CVectorF3 oldAxis = a();
        // The axis target on panels is location plus axis, so subtracting the location gives the
        // axis itself.
        const CVectorF3 newAxis(mAxisTarget[0]->getVal() - *mWBLocate[0],
                                mAxisTarget[1]->getVal() - *mWBLocate[1],
                                -(mAxisTarget[2]->getVal() - *mWBLocate[2]));
        const CVectorF3 c = calcTranslationDueToAxisChange(oldAxis, newAxis);
        add(*mWBLocate[0], c.x);
        add(*mWBLocate[1], c.y);
        add(*mWBLocate[2], -(c.z));
        // Must follow the shift of the location, so that the sum still equals the value asked for.
        // With a location of 2, a target of 5 and a shift of 0.5, the location is 2.5 and the axis
        // 2.5.
        for (int i = 0; i < 3; ++i)
            *mWBAxis[i] = mAxisTarget[i]->getVal() - *mWBLocate[i];
        mAxisTargetChanged = false;
        mAxisSourceChanged = false;
    }
    if (mAxisSourceChanged) {
        const CVectorF3 As = calc(*mAxisSource[0], *mAxisSource[1], *mAxisSource[2]);
        const CVectorF3 At = P() + a();
        // The position the source axis lands on: the target locate plus the transformed axis, in
        // the same terms as At, which is location plus axis.
        const CVectorF3 g = T() + L * As;
        const CVectorF3 c = calcTranslationDueToAxisChange(At, g);
        add(*mWBLocate[0], c.x);
        add(*mWBLocate[1], c.y);
        add(*mWBLocate[2], -(c.z));
        *mWBAxis[0] = g.x - *mWBLocate[0];
        *mWBAxis[1] = g.y - *mWBLocate[1];
        *mWBAxis[2] = -g.z - *mWBLocate[2];
        mAxisSourceChanged = false;
    }
}

CFrFeatureTETransform::ShownReference CFrFeatureTETransform::shownReference() const {
    ShownReference r;
    int n = 0;
    // Two 3x3 matrices give 18 entries. They are kept as bit patterns so that the comparison is
    // exact and an entry that is NaN still equals itself.
    for (const CMatrixF3x3* m : {&mRefInfo.mOrientationMatrix, &mRefInfo.mInverseTransformMatrix})
        for (short i = 0; i < 3; ++i)
            for (float v : {(*m)[i].x, (*m)[i].y, (*m)[i].z})
                r.bits[n++] = std::bit_cast<uint32_t>(v);
    r.invalidInverse = mRefInfo.mInverseTransformMatrix.invalidInverseResult();
    return r;
}

bool CFrFeatureTETransform::shownStands() {
    // The mark is taken before anything is read: a store meanwhile shows
    // them again next field.
    const bool shownMoved = mShownMark.take();
    // Every condition has to hold: a pass was kept, neither mark is raised, the take count is the
    // kept one, no new rotation matrix waits and both matrices match bit for bit. If one fails,
    // the caller does the full pass.
    return mKeepShown && mShownKept && !shownMoved && !mRecordMark.isMarked() &&
           mRecordTakes == mShownTakes && !mRefInfo.mRotationMatrixChanged &&
           shownReference() == mShownRef;
}

void CFrFeatureTETransform::updateSourceTargetParameters() {
    // Showing the same work buffer through the same matrices over the values
    // it showed changes nothing (and would take no rotation, the matrix
    // being unchanged): no lock is taken.
    if (shownStands()) {
        mLastUpdateChanges = 0;
        return;
    }
    const std::lock_guard<std::mutex> guard(mLock);
    mChanges = 0;
    // Read before any value is shown. If the count moves during the pass, the number kept below is
    // already out of date and the next field shows the values again.
    const uint32_t takes = mRecordTakes;
    bool shown = false;
    // A locate or axis set that came in after this field's writer is taken
    // into the work buffer by the next one; showing the work buffer now would
    // put the old value back over the set, and the set would be lost.
    if (!mLocateSourceChanged && !mLocateTargetChanged && !mAxisSourceChanged &&
        !mAxisTargetChanged) {
        showLocatesFromWorkBuffer();
        shown = true;
        ++mLocatesShown;
    }
    // Likewise a rotate set waiting for the next writer: the angles from this
    // field's matrix would replace the ones it set.
    if (!mRotateEulerChanged)
        updateEulers();
    mLastUpdateChanges = mChanges;
    // Kept only once a pass showed nothing new: its own stores are then
    // none, and the next pass with these inputs would show the same.
    mShownKept = shown && mChanges == 0 && !mRefInfo.mRotationMatrixChanged;
    // Only a pass that showed the locates and stored nothing new is remembered, so after a change
    // at least one more full pass runs before skipping starts.
    if (mShownKept) {
        mShownTakes = takes;
        mShownRef = shownReference();
    }
}

// Needs mLock held. Works in the opposite direction to convertSourceTargetLocateToWBLocate, and
// the two must keep using the same relations, or a set value would drift once it is shown back.
void CFrFeatureTETransform::showLocatesFromWorkBuffer() {
    const CMatrixF3x3& R = mRefInfo.mOrientationMatrix;
    const CMatrixF3x3& Linv = mRefInfo.mInverseTransformMatrix;
    const bool valid = !Linv.invalidInverseResult();
    mInverseOrientation.inverse(R);
    const CVectorF3 a = calc(*mWBAxis[0], *mWBAxis[1], *mWBAxis[2]);
    const CVectorF3 minusA = a * -1.0f;
    const CVectorF3 e = R * minusA - minusA;
    show(*mLocateTarget[0], *mWBLocate[0] + e.x);
    show(*mLocateTarget[1], *mWBLocate[1] + e.y);
    // e.z is in the calculation's direction, hence the minus where X and Y have a plus.
    show(*mLocateTarget[2], *mWBLocate[2] - e.z);
    // The target must be shown before this point, because the source is computed from it. With a
    // singular transform the sources keep their last values.
    if (valid) {
        const CVectorF3 T = calc(*mLocateTarget[0], *mLocateTarget[1], mLocateTarget[2]->getVal());
        const CVectorF3 s = Linv * T;
        show(*mLocateSource[0], s.x);
        show(*mLocateSource[1], s.y);
        show(*mLocateSource[2], -s.z);
    }
    // Remembers the source in use, which is what panels get back if a later source set has to be
    // dropped.
    for (int i = 0; i < 3; ++i)
        mAppliedSource[i] = mLocateSource[i]->getVal();
    for (int i = 0; i < 3; ++i)
        show(*mAxisTarget[i], *mWBLocate[i] + *mWBAxis[i]);
    if (valid) {
        // The rotated axis taken back through the inverse transform, the reverse of the step that
        // folds in an axis source set.
        const CVectorF3 v = Linv * (R * a);
        show(*mAxisSource[0], v.x);
        show(*mAxisSource[1], v.y);
        show(*mAxisSource[2], -v.z);
    }
}

// ---- per-field writers

void CFrFeatureTETransform::writeValsToTransInfo() {
    // Sets one bit for each part, so the whole record is written whatever has moved.
    writeInfoParts((1u << kNumInfoParts) - 1);
}

void CFrFeatureTETransform::writeValsToTransInfo(const uint64_t (&moved)[2]) {
    // Starts from all parts and narrows to the moved ones only if the record already holds values
    // from this writer. After the neutral record every part is out of date. The shift reads a
    // single 64-bit word, so the part bits must not run across a word boundary.
    unsigned parts = (1u << kNumInfoParts) - 1;
    if (mInfoHolds == InfoHolds::kValues && sKeepInfo.load(std::memory_order_relaxed))
        parts &= static_cast<unsigned>(moved[kInfoFirstBit / 64] >> (kInfoFirstBit % 64));
    writeInfoParts(parts);
}

void CFrFeatureTETransform::writeInfoParts(unsigned parts) {
    const auto has = [&](InfoPart part) { return ((parts >> part) & 1u) != 0; };
    // A panel's value folded into the work buffer moves the location, the
    // axis or the rotation. Nothing waits while the flag is clear (it is
    // set under the lock with every panel flag), and no lock is taken.
    if (mPanelPending.load(std::memory_order_acquire) ||
        !sKeepInfo.load(std::memory_order_relaxed)) {
        convertSourceTargetLocateToWBLocate();
        // The fold may have changed these parts after the caller worked out what moved, so they
        // are added to the set.
        parts |= (1u << kInfoAxis) | (1u << kInfoLocation) | (1u << kInfoRotation);
    }
    mInfoHolds = InfoHolds::kValues;
    CTETransformInfo& t = mInfo;
    if (has(kInfoAxis))
        t.mAxisOffset.set(*mWBAxis[0], *mWBAxis[1], -*mWBAxis[2]);
    if (has(kInfoLocation))
        t.mLocation.set(*mWBLocate[0], *mWBLocate[1], -*mWBLocate[2]);
    if (has(kInfoPerspective))
        t.mPerspective.set(mVanishingX, mVanishingY, mPerspective.getVal());
    if (has(kInfoScale)) {
        // One size drives all three components of the scale.
        const float s = mSize;
        t.mScale.set(s, s, s);
    }
    if (has(kInfoPost))
        t.mPostTransform.set(mPostLocateX, mPostLocateY, mPostScale);
    if (has(kInfoAspect))
        t.mAspectScale.set(mAspectX, mAspectY, mAspectRatio);
    if (has(kInfoSpinSource))
        t.mSpinSource.set(*mSpin[0], *mSpin[1], *mSpin[2]);
    if (has(kInfoSpinTarget))
        t.mSpinTarget.set(*mSpin[3], *mSpin[4], *mSpin[5]);
    if (!has(kInfoRotation))
        return;
    // Taken only now because the fold above locks the same mutex itself. Waiting angles are
    // converted first, so that the check sees the rotation the panel asked for.
    const std::lock_guard<std::mutex> guard(mLock);
    convertEulersToQuat();
    const CVectorQuat q = saneRotation();
    // The flag is raised only for a different quaternion and is not lowered here, so an equal
    // rotation does not erase a change that is still to be picked up.
    if (q != t.mRotation) {
        t.mRotationChanged = true;
        t.mRotation = q;
    }
}

bool CFrFeatureTETransform::writeMovedValsToTransInfo() {
    // The mark is taken before the values are read: a store meanwhile
    // builds it again next field.
    const bool moved = takeRecordMark();
    // Three things force a write: a moved value, a record not built yet or a panel value still
    // waiting. The false return tells the caller that the record is the same as last field.
    if (!moved && mTransInfoBuilt && !panelValuesPending())
        return false;
    uint64_t movedValues[2] = {0, 0};
    takeMovedValues(movedValues);
    writeValsToTransInfo(movedValues);
    mTransInfoBuilt = true;
    return true;
}

bool CFrFeatureTETransform::panelValuesPending() {
    // mPanelPending is a cheap hint that avoids the lock in the usual case; the five flags decide.
    // It can stay raised after a writer has folded everything, and the next call here then lowers
    // it.
    if (!mPanelPending.load(std::memory_order_acquire))
        return false;
    const std::lock_guard<std::mutex> guard(mLock);
    const bool pending = mLocateSourceChanged || mLocateTargetChanged || mAxisSourceChanged ||
                         mAxisTargetChanged || mRotateEulerChanged;
    // Cleared under the lock every setter holds, so no flag is lost.
    if (!pending)
        mPanelPending.store(false, std::memory_order_relaxed);
    return pending;
}

void CFrFeatureTETransform::writeConstToTransInfo() {
    static const CVectorQuat kIdentity(0.0f, 0.0f, 0.0f, 1.0f);
    const bool keep = sKeepInfo.load(std::memory_order_relaxed);
    // Waiting locate and axis sets still go into the work buffer while the record is neutral, so
    // they are not lost. A rotate set keeps its flag until a writer of real values converts it.
    if (mPanelPending.load(std::memory_order_acquire) || !keep)
        convertSourceTargetLocateToWBLocate();
    // Nothing but a writer stores into the neutral record.
    if (mInfoHolds == InfoHolds::kConst && keep)
        return;
    // This also makes the next writer of real values fill in every part, moved or not.
    mInfoHolds = InfoHolds::kConst;
    CTETransformInfo& t = mInfo;
    t.mAxisOffset.set(0, 0, 0);
    t.mLocation.set(0, 0, 0);
    t.mPerspective.set(0, 0, 1);
    t.mScale.set(1, 1, 1);
    t.mPostTransform.set(0, 0, 1);
    t.mAspectScale.set(1, 1, 1);
    t.mSpinSource.set(0, 0, 0);
    t.mSpinTarget.set(0, 0, 0);
    if (t.mRotation != kIdentity) {
        t.mRotationChanged = true;
        t.mRotation = kIdentity;
    }
}

// ---- identity, visibility and acquisition

bool CFrFeatureTETransform::isVisible() const {
    // A size this small hides the transform whatever the matrices say. The comparison is made in
    // double, where a float set to 0.0001 is slightly below the limit and so counts as hidden.
    if (static_cast<double>(mSize.getVal()) <= 0.0001)
        return false;
    return mRefInfo.mVisible;
}

// The slot is recorded even without a sublevel; with one, the suite assignment follows.
void CFrFeatureTETransform::physicalAcquired(ePhysicalMEId slot) {
    mSlot = slot;
    if (mpSublevel)
        mpSublevel->suiteAssign(getFeatureSuiteID());
}

void CFrFeatureTETransform::physicalReleased() {
    mSlot = kMESlotNone;
    if (mpSublevel)
        mpSublevel->suiteRelease(getFeatureSuiteID());
}

void CFrFeatureTETransform::updateLevel() {
    // A sublevel that is not acquired is left alone.
    if (mpSublevel && mpSublevel->isSublevelAcquired())
        mpSublevel->updateLevelPtr(getFeatureSuiteID());
}

bool CFrFeatureTETransform::joinSuiteEMem() {
    return mpSublevel && CFrFeatureMasterEMem::registerSublevel(*mpSublevel, getFeatureSuiteID());
}

CEMemSublevel* CFrFeatureTETransform::getEMemObject() {
    return mpSublevel.get();
}

eEMemSublevelType CFrFeatureTETransform::getSublevelType() {
    const int me = static_cast<int>(mOwner.me);
    // Types are spaced 16 apart: M/E 0 gives 130, 1 gives 146 and 4 gives 194.
    if (me >= 0 && me <= 4)
        return static_cast<eEMemSublevelType>(130 + 16 * me);
    if (mOwner.me == kLogicalMEeDPM)
        return static_cast<eEMemSublevelType>(210);
    return static_cast<eEMemSublevelType>(255);
}

unsigned short CFrFeatureTETransform::getSublevelID() {
    // Only a partition owner can report 0 or 1; keyers, backgrounds and other owners report 3.
    return mPartition == 0 || mPartition == 1 ? static_cast<unsigned short>(mPartition) : 3;
}

eEMemPortals CFrFeatureTETransform::getHomePortalID() {
    return static_cast<eEMemPortals>(CEMemGroupOfLevels::translate(mOwner.me));
}

// ---- path summary

void CFrFeatureTETransform::updatePathGroupChanges(const bool& hold) {
    if (hold)
        updatePathOnHold();
    else
        updatePathType();
}

void CFrFeatureTETransform::updatePathType() {
    // The summary takes the type the groups share, or 4 as soon as one differs from group 0.
    eKfPathType t = mTEPathGroups[0]->getPathType();
    for (int g = 1; g < kNumTEPathGroups; ++g)
        if (mTEPathGroups[g]->getPathType() != t) {
            t = static_cast<eKfPathType>(4);
            break;
        }
    const eKfPathType before = mMETEPathGroup.getPathType();
    mMETEPathGroup.setPathType(t);
    // The stored type decides (its state holds no 4, mixed).
    if (mMETEPathGroup.getPathType() != before && mOwner.notifyMEPath)
        mOwner.notifyMEPath(false);
}

void CFrFeatureTETransform::updatePathOnHold() {
    // Groups that disagree count as not on hold, so the summary is on only when all of them are.
    bool h = mTEPathGroups[0]->isHoldOn();
    for (int g = 1; g < kNumTEPathGroups; ++g)
        if (mTEPathGroups[g]->isHoldOn() != h) {
            h = false;
            break;
        }
    const bool before = mMETEPathGroup.isHoldOn();
    mMETEPathGroup.setPathOnHold(h);
    // Unlike the path type, the computed state is compared here, not the one read back from the
    // group.
    if (h != before && mOwner.notifyMEPath)
        mOwner.notifyMEPath(true);
}

// ---- E-MEM, files and copy/swap

template <class F>
void CFrFeatureTETransform::forEachGroup(F&& f) {
    f(mMETEPathGroup);
    for (auto& g : mTEPathGroups)
        f(*g);
}

// This order is also the order of the values in files and copy records, so save and load stay
// matched by both using it. Each member is passed with its own type, which lets the generic
// lambdas of the file methods pick the stream operator for that type.
template <class F>
void CFrFeatureTETransform::forEachParam(F&& f) {
    for (auto& p : mWBAxis)
        f(*p);
    for (auto& p : mWBLocate)
        f(*p);
    f(mVanishingX);
    f(mVanishingY);
    f(mPerspective);
    f(mSize);
    f(mPostLocateX);
    f(mPostLocateY);
    f(mPostScale);
    f(mAspectX);
    f(mAspectY);
    f(mAspectRatio);
    for (auto& p : mSpin)
        f(*p);
    f(mRotation);
}

void CFrFeatureTETransform::interpolate(CInterpParams& p) {
    mInterpRun.interpolate(p);
}

void CFrFeatureTETransform::learnRegister(CKfLearnSubOp& op) {
    forEachGroup([&](CEMemRegOpsIF& g) { g.learnRegister(op); });
    forEachParam([&](CEMemRegOpsIF& v) { v.learnRegister(op); });
}

void CFrFeatureTETransform::recallRegister(const CKfCellID& cell) {
    forEachGroup([&](CEMemRegOpsIF& g) { g.recallRegister(cell); });
    forEachParam([&](CEMemRegOpsIF& v) { v.recallRegister(cell); });
}

void CFrFeatureTETransform::xferRegister(const CEMemRegisterID& from, const CEMemRegisterID& to) {
    forEachGroup([&](CEMemRegOpsIF& g) { g.xferRegister(from, to); });
    forEachParam([&](CEMemRegOpsIF& v) { v.xferRegister(from, to); });
}

void CFrFeatureTETransform::undoRegister(const CKfCellID& cell) {
    forEachGroup([&](CEMemRegOpsIF& g) { g.undoRegister(cell); });
    forEachParam([&](CEMemRegOpsIF& v) { v.undoRegister(cell); });
}

void CFrFeatureTETransform::undoCWB() {
    forEachGroup([](CEMemRegOpsIF& g) { g.undoCWB(); });
    forEachParam([](CEMemRegOpsIF& v) { v.undoCWB(); });
}

void CFrFeatureTETransform::clearWorkBuffer(eClearWorkBuffer mode) {
    forEachGroup([&](CEMemRegOpsIF& g) { g.clearWorkBuffer(mode); });
    forEachParam([&](CEMemRegOpsIF& v) { v.clearWorkBuffer(mode); });
    const int m = static_cast<int>(mode);
    // These modes also zero the panel angles. Otherwise a set of one angle before the next display
    // would rebuild the quaternion from the other two old angles. The lock keeps a panel set from
    // landing in the middle of the loop.
    if (m == 2 || m == 5 || m == 8 || m == 9) {
        const std::lock_guard<std::mutex> guard(mLock);
        for (int a = 0; a < 3; ++a) {
            mEuler[a] = 0.0f;
            *mRotateSource[a] = 0.0f;
            *mRotateTarget[a] = 0.0f;
        }
    }
}

// Values come first, then the numbered groups, and the summary last, which differs from the
// register operations, where groups lead. doEMemLoad follows the same sequence.
void CFrFeatureTETransform::doEMemSave(XMLNode& node) {
    forEachParam([&](auto& v) { node << v; });
    for (auto& g : mTEPathGroups)
        node << static_cast<CEMemRegDiskOpsIF&>(*g);
    node << static_cast<CEMemRegDiskOpsIF&>(mMETEPathGroup);
}

void CFrFeatureTETransform::doEMemLoad(XMLNode& node) {
    forEachParam([&](auto& v) { node >> v; });
    for (auto& g : mTEPathGroups)
        node >> static_cast<CEMemRegDiskOpsIF&>(*g);
    node >> static_cast<CEMemRegDiskOpsIF&>(mMETEPathGroup);
}

// Same sequence as the register file, with each group wrapped in a record named from kGroupNames.
void CFrFeatureTETransform::doCopySwapSave(XMLNode& node) {
    forEachParam([&](auto& v) { node << v; });
    for (int g = 0; g < kNumTEPathGroups; ++g) {
        CopySwap section(*mTEPathGroups[g], kGroupNames[g], getCopySwapInfo());
        node << section;
    }
    CopySwap summary(mMETEPathGroup, "METEPathGroup", getCopySwapInfo());
    node << summary;
}

void CFrFeatureTETransform::doCopySwapLoad(XMLNode& node) {
    forEachParam([&](auto& v) { node >> v; });
    for (int g = 0; g < kNumTEPathGroups; ++g) {
        // Wraps the live group under the name it was saved with, so the record fills the group
        // directly.
        CopySwap section(*mTEPathGroups[g], kGroupNames[g], getCopySwapInfo());
        node >> section;
    }
    CopySwap summary(mMETEPathGroup, "METEPathGroup", getCopySwapInfo());
    node >> summary;
}

// The set is chosen before the change type is looked at, so it switches even when the type is
// illegal and reported. Type 2 also loads the default of the chosen set, while 0 and 1 assign no
// new value.
void CFrFeatureTETransform::changeAspectRatio(int aspect, int change) {
    mPerspective.set2Selected(aspect == 1);
    if (change == 2) {
        mPerspective = mPerspective.getFactoryDefault();
    } else if (change < 0 || change > 2) {
        reportLine(kReportError,
                   "CFrFeatureTETransform::changeAspectRatio(): illegal aspect ratio change type "
                   "'%d'!\n",
                   change);
    }
}
