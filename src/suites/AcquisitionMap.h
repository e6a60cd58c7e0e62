// The acquisition maps: one per kind of shared physical resource. A map
// indexes its resources' acquisition states by physical device ID, applies
// the acquisition rules, keeps the lists the panels subscribe to (the
// acquisitions of each group, the logical and the physical groups), tells
// the logical device when its resource is acquired or released, and saves
// and loads the acquisitions. The acquisition manager reaches every map
// through CAcquisitionMapIF.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "core/FeatureBase.h"
#include "suites/AcquisitionState.h"

class ObjMap;
class CParamList;
class XMLNode;

class CAcquisitionMapIF {
public:
    virtual ~CAcquisitionMapIF() {}
    virtual void initialize() = 0;
    virtual bool acquireResource(const CDeviceID& logical, SuiteIDType suite,
                                 const CDeviceID& physical) = 0;
    virtual bool acquireAllInGroup(SuiteIDType suite, const CDeviceID& group) = 0;
    virtual bool acquireAllInSuite(SuiteIDType suite) = 0;
    virtual bool releaseResource(const CDeviceID& logical, SuiteIDType suite,
                                 const CDeviceID& physical) = 0;
    virtual bool releaseAllInGroup(SuiteIDType suite, const CDeviceID& group) = 0;
    virtual bool releaseAllInSuite(SuiteIDType suite) = 0;
    virtual unsigned long getResourceDeviceID(const CDeviceID& logical, SuiteIDType suite) = 0;
    virtual bool getLogicalDeviceIDSuite(const CDeviceID& physical, CDeviceID& logical,
                                         SuiteIDType& suite) = 0;
    virtual bool addLogicalGroupInfoItem(unsigned long did, eAcqisitionListSelector selector) = 0;
    virtual void NVSave(XMLNode& node) = 0;
    virtual void NVLoad(XMLNode& node) = 0;
    virtual void registerWithAcquisitionMgr() = 0;
    virtual bool setAcquirability(const CDeviceID& physical, bool acquirable) = 0;

    // Hands the map to the acquisition manager under its encoding type.
    static void registerAcquisitionMap(EncodingType type, CAcquisitionMapIF* map);
};

class CAcquisitionMap : public CFeature, public CAcquisitionMapIF {
public:
    static constexpr unsigned long kNoDevice = 0xFFFFFFFFul;
    static constexpr int kNumGroups = 3;

    // A list device of 0 means the map's own; 0xFFFFFFFF leaves the list
    // out of the object map. The groups lists both take the fourth.
    CAcquisitionMap(CDeviceID own, ObjMap* map, EncodingType type, const std::string& name,
                    CDeviceID list1, CDeviceID list2, CDeviceID list3, CDeviceID groups);
    ~CAcquisitionMap() override;

    void initialize() override {}
    virtual bool addAcquisitionElement(CAcquisitionState* state, bool physicalGroupItem);
    virtual bool insertAcquisitionElement(CAcquisitionState* state, bool physicalGroupItem);
    bool addLogicalGroupInfoItem(unsigned long did, eAcqisitionListSelector selector) override;
    virtual bool addPhysicalGroupInfoItem(unsigned long did, eAcqisitionListSelector selector);
    bool acquireResource(const CDeviceID& logical, SuiteIDType suite,
                         const CDeviceID& physical) override;
    bool acquireAllInSuite(SuiteIDType suite) override;
    bool acquireAllInGroup(SuiteIDType suite, const CDeviceID& group) override;
    virtual bool acquireAllInGroup(SuiteIDType suite, eAcqisitionListSelector selector);
    bool releaseResource(const CDeviceID& logical, SuiteIDType suite,
                         const CDeviceID& physical) override;
    bool releaseAllInSuite(SuiteIDType suite) override;
    bool releaseAllInGroup(SuiteIDType suite, const CDeviceID& group) override;
    virtual bool releaseAllInGroup(SuiteIDType suite, eAcqisitionListSelector selector);
    unsigned long getResourceDeviceID(const CDeviceID& logical, SuiteIDType suite) override;
    virtual CAcquisitionState* getResourceObjectPtr(const CDeviceID& physical);
    virtual const CAcquisitionState* getResourceObjectPtr(const CDeviceID& physical) const;
    bool getLogicalDeviceIDSuite(const CDeviceID& physical, CDeviceID& logical,
                                 SuiteIDType& suite) override;
    void NVSave(XMLNode& node) override;
    void NVLoad(XMLNode& node) override;
    virtual void showAcquisitions();
    virtual void showAcquisitionList(unsigned short listNumber);
    virtual void showLogicalGroupsList();
    virtual void showPhysicalGroupsList();
    virtual bool removeAcquisitionElement(CAcquisitionState* state);
    void registerWithAcquisitionMgr() override;
    virtual bool isOkToAcquire(const CDeviceID& logical, const CDeviceID& physical,
                               SuiteIDType suite);
    bool setAcquirability(const CDeviceID& physical, bool acquirable) override;
    virtual ObjMap* getObjMapPtr() const { return mpObjMap; }
    virtual unsigned long getFirstUnassignedLogicalDeviceID(eAcqisitionListSelector selector,
                                                            SuiteIDType suite);
    virtual void notifyPhysicalAcquired(const CDeviceID& logical, SuiteIDType suite,
                                        unsigned long physical, CAcquisitionState* state);
    virtual void notifyPhysicalReleased(const CDeviceID& logical, SuiteIDType suite);

    static std::string getSuiteName(SuiteIDType suite);
    static unsigned short getListNumber(eAcqisitionListSelector selector);
    CParamList* getAcquistionList(eAcqisitionListSelector selector) const;
    CParamList* getLogicalGroupsList() const { return mpLogicalGroups; }
    CParamList* getPhysicalGroupsList() const { return mpPhysicalGroups; }
    void forceIssueOfAcquisitionsList(eAcqisitionListSelector selector);
    EncodingType getEncodingType() const { return mEncodingType; }

protected:
    using States = std::map<unsigned long, CAcquisitionState*>;
    const States& getStates() const { return mStates; }
    // Sends operation 37 or 38 to the logical device in its suite; false
    // when it was neither handled nor turned down as unsupported.
    static bool deliverToLogical(CFrameMsg& msg, SuiteIDType suite);
    void addAcquisitionInfoItem(CAcquisitionState* state, bool insertSorted);
    void removeAcquisitionInfoItem(CAcquisitionState* state);
    void updateAcquisitionInfoItem(unsigned long physical, SuiteIDType suite, unsigned long logical,
                                   eAcqisitionListSelector selector);
    void updateAcquisitionInfoItem(const CAcquisitionState& state);

private:
    // One step per resource of a group, in list order, under the list's
    // lock: it may set the result and answers false to end the walk.
    using GroupStep =
        std::function<bool(const CAcquisitionState&, const CDeviceID& physical, bool& result)>;
    bool walkGroup(eAcqisitionListSelector selector, const GroupStep& step);
    bool addElement(CAcquisitionState* state, bool physicalGroupItem, bool insertSorted);
    static bool addGroupInfoItem(CParamList* list, unsigned long did,
                                 eAcqisitionListSelector selector, const char* errorText);
    void registerList(CParamList* list, const CDeviceID& given);
    static void showList(CParamList* list, const char* title, const char* value1);

    States mStates;
    ObjMap* mpObjMap;
    EncodingType mEncodingType;
    CParamList* mpLists[kNumGroups];
    CParamList* mpLogicalGroups;
    CParamList* mpPhysicalGroups;
};
