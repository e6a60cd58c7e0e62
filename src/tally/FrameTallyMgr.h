// The frame tally manager: once per field it clears the tally graph, lets
// the M/E slots and the output blocks add their edges, runs the six
// calculators, publishes the on-air sources and buses, drives the relays
// and the camera lights, and ends with the Ethernet tally step. It saves and loads "TallyMgr".
#pragma once

#include <memory>

#include "config/ConfigNotice.h"
#include "core/FeatureBase.h"
#include "tally/TallyGraph.h"

class ObjMap;
class CFileOpsFlags;
class CTallyFrameIF;
class CTallyFrame;
class CFrameTallyME;
class CFrameTallyCalc;
class CFrameTallyRelayBlk;
class CFrameTallyOutput;
class CFrameTallySS;
class CFrameTallyCameras;
class CEthernetTallyMgr;
class CETallyFrameIF;
class CFrameTallySerial;
class CContributionTallyConfig;
class CSerialPortParamIF;
class CMenuCallbacks;

class CFrameTallyMgr : public CFeature {
public:
    static constexpr int kNumMESlots = 9;
    static constexpr int kNumCalcs = 6;  // 1 to 6
    static constexpr int kNumRelayBlocks = 5;
    static constexpr int kNumOutputBlocks = 6;
    static constexpr int kNumSuites = 2;
    static constexpr int kNumAuxTribs = 192;
    static constexpr int kOnAirCalc[kNumSuites] = {1, 6};

    // Null frames: the running frame's. A negative Ethernet port builds no
    // Ethernet tally (tests of the calculation); 0 lets the host choose.
    CFrameTallyMgr(CDeviceID did, ObjMap* map, CFileOpsFlags& flags, CTallyFrameIF* frame = nullptr,
                   CETallyFrameIF* ethernetFrame = nullptr, int ethernetPort = 2012);
    ~CFrameTallyMgr() override;

    void tallyCalcEF();
    unsigned long getCalcCount() const { return mCalcs; }
    // Calculations that found every input as the last one used and kept
    // its graph, blocks and lists.
    unsigned long getKeptCount() const { return mKeptCalcs; }

    // The serial tally: its step (run after each calculation) and its port,
    // which the frame's serial port manager opens and closes through
    // processMsg. open answers CFrameTallySerial::open's result.
    void runSerialTally();
    int open(CSerialPortParamIF* params, int port);
    int close();
    CFrameTallySerial& getSerialTally() const { return *mpSerial; }
    // The serial tally port's configuration (external device 9, "Tally"):
    // a panel's SerialPortNum has the frame's port manager open the port.
    CContributionTallyConfig& getSerialTallyConfig() const { return *mpSerialConfig; }
    // At system ready the serial tally asks for the port its file gave.
    void notifySystemIOCReady();

    eIOCReturnType processMsg(CFrameMsg& msg) override;
    // The console test menu for one suite; the plain form is suite 0's.
    bool featureTests(CMenuCallbacks* menu, SuiteIDType suite);
    bool featureTests(CMenuCallbacks* menu) override;
    void doSave(XMLNode& node) override;
    void doLoad(XMLNode& node) override;
    ObjMap* getObjMapPtr() const { return mpMap; }
    // The "TallyMgr" section goes into the system configuration file: these
    // are its save and load notices.
    void attachToFile(CConfigNotice<XMLNode&>& save, CConfigNotice<XMLNode&>& load);

    void connectVertices(int from, int to) { mpGraph->connectVertices(from, to); }
    void removeVertices(int from, int to) { mpGraph->removeVertices(from, to); }
    CContributorList computeWBTally(int point);
    CContributorList computeWBBusIsoTally(int point);
    // The OR of the lists of every calculator that is on and enabled. With
    // a source the list stands while no calculator's list was calculated
    // again and the same calculators are taken.
    void populateContributorList(CContributorList& list, const bool* enables) const;
    void populateContributorList(CContributorList& list, const bool* enables,
                                 CContributorSource& from) const;

    // Points of a suite's M/E at a calculation level (0 to 4), 0 when none.
    int translateMEOutput(SuiteIDType suite, int level, int trib) const;
    int translateLookAhead(SuiteIDType suite, int level, int trib) const;
    int translateBusIso(SuiteIDType suite, int level, int trib) const;
    int remapLogicalTallyCalcLevelToPhysicalMEId(SuiteIDType suite, int level) const;
    int remappLogicalAux2WBAux(SuiteIDType suite, int trib) const;
    // Outside suites 0 and 1 or tributaries 0 to 191 nothing is written.
    void setAuxTributary(SuiteIDType suite, int trib, int point);

    bool isTallyPointOnAirTributary(int point, SuiteIDType suite) const;
    bool isAuxOutputOnAirTributary(int trib, SuiteIDType suite) const;
    void buildOnAirTributaryList();
    void setBusViews(const CContributorList& list, SuiteIDType suite);
    bool isSourceOnAir(int point) const;

    CFrameTallyME* getTallyME(int slot) const;
    CFrameTallyCalc* getCalc(int k) const;
    CFrameTallyRelayBlk* getRelayBlock(int b) const;
    CFrameTallyOutput* getOutputBlock(int b) const;
    CEthernetTallyMgr* getEthernetTallyMgr() const { return mpEthernet.get(); }
    CFrameTallyCameras* getTallyCameras() const { return mpCameras.get(); }
    // The camera a source (1 to 300) shows, for the camera tally.
    int setTallySrcToCam(unsigned short source, unsigned short camera, bool force);
    CTallyFrameIF& getFrame() const { return *mpFrame; }
    // The running frame's reader; null when the tally was given another.
    CTallyFrame* getRunningFrame() const { return mpOwnFrame.get(); }
    const CTallyGraph& getGraph() const { return *mpGraph; }

private:
    struct KeptInputs;
    // Reads what the calculation reads besides the slots and the outputs;
    // true when it differs from what the last calculation used.
    bool readOtherInputs();
    void calculate();

    int slotOfLevel(SuiteIDType suite, int level) const;
    // Queues a block whole and records it as sent; false when the FIFO
    // refused it (it stays unsent).
    template <class Block>
    bool queueBlock(Block& block);
    void queueChanges(bool& sent, unsigned long& bytes);
    bool queueBackGroundUpdate();
    void queueSourceName();

    ObjMap* mpMap;
    CFileOpsFlags& mFlags;
    std::unique_ptr<CTallyFrame> mpOwnFrame;
    CTallyFrameIF* mpFrame;
    std::unique_ptr<CTallyGraph> mpGraph;
    std::unique_ptr<CFrameTallyME> mpME[kNumMESlots];
    std::unique_ptr<CFrameTallyOutput> mpOutputs[kNumOutputBlocks];
    std::unique_ptr<CFrameTallySS> mpSS;
    std::unique_ptr<CFrameTallyCalc> mpCalc[kNumCalcs + 1];
    std::unique_ptr<CFrameTallyRelayBlk> mpRelays[kNumRelayBlocks];
    std::unique_ptr<CFrameTallyCameras> mpCameras;
    std::unique_ptr<CEthernetTallyMgr> mpEthernet;
    unsigned char mOnAir[kNumSuites][tallypt::kNumPoints];
    CTributaryList mTribs[kNumSuites];
    int mAuxTribs[kNumSuites][kNumAuxTribs];
    unsigned long mCalcs;
    unsigned long mKeptCalcs = 0;
    // Moves with every calculation, which alone writes the calculators' lists.
    unsigned long mCalculations = 0;
    std::unique_ptr<KeptInputs> mpReading;
    std::unique_ptr<KeptInputs> mpUsed;
    bool mCalculated = false;
    std::unique_ptr<CFrameTallySerial> mpSerial;
    std::unique_ptr<CContributionTallyConfig> mpSerialConfig;
    // The serial step's state.
    bool mFirstTransfer = true;
    long mChangeBudget = 0;
    unsigned short mNextSourceName = 1;
    unsigned short mBackgroundStep = 0;
    unsigned char mSourceNameBlock[21] = {};
    CConfigNotice<XMLNode&>::CSubscription mFileSave;
    CConfigNotice<XMLNode&>::CSubscription mFileLoad;
};
