// A whole bank of 1000 register files loaded into a suite's master E-MEM,
// as the file operations do at start or for a panel's load of a folder:
// each file is parsed from its text and handed to the master as a load of
// its register. Every file holds the master's section (a level enable, a
// name and a comment) and one keyframe of a sublevel that joined the suite
// through the master, as the macro manager's does.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "api/cpi/ObjMap.h"
#include "core/FrameMsg.h"
#include "emem/EMemSublevelKfs.h"
#include "emem/MasterEMem.h"
#include "emem/MasterEMemFiles.h"
#include "fileops/xml/FileOpsSystemInfo.h"
#include "fileops/xml/RegisterParamsSystemInfo.h"
#include "fileops/xml/XmlNode.h"
#include "../tests/emem/KfLevelRigCore.h"
#include "../tests/emem/ParamListFeature.h"

namespace {

const SuiteIDType kSuite = static_cast<SuiteIDType>(0);
constexpr uint32_t kRegisters = 1000;

class Rig {
public:
    Rig()
        : mDid(static_cast<eMacroMgr>(0), static_cast<short>(0), static_cast<eEMemLevel>(1)),
          mFeature(mDid, "TestFx"),
          mSublevel(mFeature, mDid, kSuite, &mMap, &mAgent),
          mMaster(CFrFeatureMasterEMem::masterDeviceID(), kSuite, &mMap, nullptr) {
        mSublevel.registerParams();
        mMaster.registerSublevelToSuite(&mSublevel);
        gFileOpsSystemInfo.setFileClassification(CFileOpsSystemInfo::kNVFile);
        // One register learned, its file text taken as every register's.
        const CEMemRegisterID reg(5);
        mMaster.getLevelEnableParam(static_cast<eEMemLevels>(13))->update(true);
        mMaster.regNameParam()[reg] = std::string("OPENER");
        mMaster.regCommentParam()[reg] = std::string("FIRST CUE");
        mFeature.mValue = 7.0f;
        CEMemSublevelAddKfCmd add;
        add.mCell = CKfCellID(5, 0);
        add.mTime = CEMemSnapTime(0.0f);
        mSublevel.addKf(add);
        CXmlDoc doc;
        std::ostringstream messages;
        doc.createDocument("Emem", messages);
        XMLNode root(doc);
        doc.getRootNode(root);
        doc.getRegisterParamInfo().setRegisterNumber(CKfCellID(5, 0));
        saveMasterEMemSection(root, mMaster, kEMemRegisterFileContext);
        mText = doc.toString();
    }
    ~Rig() { mMaster.unregisterSublevelFromSuite(&mSublevel); }

    // Parses the file of the register and loads it; false when refused.
    bool load(uint32_t reg) {
        CXmlDoc doc;
        std::ostringstream messages;
        if (!doc.parseDocument(mText, messages))
            return false;
        XMLNode root(doc);
        doc.getRootNode(root);
        doc.getRegisterParamInfo().setRegisterNumber(CKfCellID(static_cast<uint16_t>(reg), 0));
        CFrameMsg msg;
        msg.setOperationType(kIOCOpTypeNVLoad);
        msg.setParamVal1(static_cast<unsigned short>(0));
        msg.setParamVal2(static_cast<long>(reg));
        msg.setXmlNode(&root);
        mMaster.processMsg(msg);
        return msg.isOperationSuccess();
    }

    CDeviceID mDid;
    ObjMap mMap;
    CRigAgent mAgent;
    CValueFeature<CEMemRegDiskOpsIF> mFeature;
    CEMemSublevelKfs mSublevel;
    CFrFeatureMasterEMem mMaster;
    std::string mText;
};

void BM_MasterLoadsThousandRegisterFiles(benchmark::State& state) {
    Rig rig;
    long refused = 0;
    for (auto _ : state)
        for (uint32_t r = 0; r < kRegisters; ++r)
            refused += !rig.load(r);
    state.SetItemsProcessed(state.iterations() * kRegisters);
    state.counters["refused_files"] = static_cast<double>(refused);
}
BENCHMARK(BM_MasterLoadsThousandRegisterFiles)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
