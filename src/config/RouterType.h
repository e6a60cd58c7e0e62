// The router settings of one engineering source: the router destination
// that feeds it, its R-MEM preview name and destination error, and whether
// an external device is connected behind the router. All sources share the
// one connection to the logical router.
#pragma once

#include <string>

#include "api/cpi/ParamTypes.h"
#include "core/FeatureBase.h"

class CSources;
class ObjMap;

// What the sources ask of the external router. Until a router exists the
// sources talk to a null router that ignores every request.
class CRouterConnectionIF {
public:
    virtual ~CRouterConnectionIF() = default;
    virtual void updateDestinationStatus(const std::string& name) = 0;
    virtual void setDefined(unsigned short source, bool defined) = 0;
    virtual void acquireRouterSrc(unsigned short source, SuiteIDType suite) = 0;
    virtual void releaseRouterSrcAcquistion(unsigned short source) = 0;
};

class CRouterType : public CFeature {
public:
    CRouterType(CDeviceID did, ObjMap* map, CSources* owner);
    ~CRouterType() override;

    // Null puts the null router back.
    static void setRouterConnection(CRouterConnectionIF* router);
    static CRouterConnectionIF& getRouterConnection();

    short setAbs(CPISetData& msg) override;
    void setDestName(const std::string& name);
    std::string getDestName() const { return mDestName.hcGetVal(); }
    void updateDestinationStatus();
    std::string getRmemPvwName() const { return mRmemPvwName.hcGetVal(); }
    void setRmemPvwName(const std::string& name) { mRmemPvwName = name; }
    bool getDestError() const { return mDestError; }
    void setDestError(bool on) { mDestError = on; }
    bool getExtDevConnected() const { return mExtDevConnected; }
    void setExtDevConnected(bool on) { mExtDevConnected = on; }
    unsigned short getSourceID() const { return mSource; }

    void updateRouterSrcDefined(unsigned short source, bool defined);
    void acquireRouterSrc(unsigned short source, SuiteIDType suite);
    void releaseRouterSrcAcquistion(unsigned short source);

    void doSave(XMLNode& node) override;
    void doLoad(XMLNode& node) override;

private:
    CParamString mDestName;
    CParamString mRmemPvwName;
    CParamBool mDestError;
    CSources* mpOwner;
    ObjMap* mpMap;
    unsigned short mSource;
    bool mExtDevConnected;
};
