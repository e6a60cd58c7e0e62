// Keyers in E-MEM and in source memory. One field of an effect on every
// keyer of both suites' M/Es (two keyframes of register 5 with a changed
// gain, opacity, size and colour), counting the heap allocations per field;
// and the source-memory file of one keyer with all 816 slots learned,
// saved and loaded, with the size of the document.
#include <benchmark/benchmark.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "BenchMEResources.h"
#include "core/ServiceRegistry.h"
#include "emem/EMemParams.h"
#include "emem/EMemSublevel.h"
#include "features/keyer/FrFeatureKeyer.h"
#include "features/keyer/KeyerColourUnits.h"
#include "features/me/FrFeatureME.h"
#include "features/me/MEResourcesIF.h"
#include "fileops/xml/XmlNode.h"
#include "suites/PhysicalME.h"
#include "suites/SuiteSourceRemapping.h"

namespace {

// Both keyframes live in this one register; cellOf() tells them apart by the keyframe number
// alone. The learning and the interpolation have to use the same cells.
constexpr uint16_t kRegister = 5;
// The step by which effect time advances per field. At 2 seconds of effect, one run from start to
// end takes about 120 fields.
constexpr float kFieldSeconds = 1.0f / 60.0f;
constexpr float kEffectSeconds = 2.0f;

CKfCellID cellOf(int k) {
    return CKfCellID(kRegister, static_cast<uint8_t>(k));
}

// Changes a keyer parameter through an absolute set addressed to the keyer's own device, instead
// of writing the field directly. The flag and the value have to be in the message before setAbs()
// is called with it.
void setKeyer(CFrFeatureKeyer& k, unsigned short pid, float v) {
    CPISetData set(static_cast<PIDType>(pid), k.getDevice().getID(), kCpl2Absolute, false);
    set.setFieldAccurate(true);
    set.setVal(v);
    k.setAbs(set);
}

// Both suites' M/Es, acquired, each keyer with two keyframes learnt.
struct Frame {
    // Works in two passes: first every M/E is built and acquired and its keyers collected, then
    // each keyer learns its keyframes.
    Frame() {
        int slot = 0;
        for (int s = 0; s < kNumSuites; ++s)
            for (int i = 0; i < kNumSuiteMEsAndEDPM; ++i) {
                const eLogicalMEId logical = i == 5 ? kLogicalMEeDPM : static_cast<eLogicalMEId>(i);
                mMEs.push_back(std::make_unique<CFrFeatureME>(CPhysicalME::logicalMEDevice(logical),
                                                              static_cast<SuiteIDType>(s), nullptr,
                                                              logical));
                // The slot counts on across both suites, and the modulo keeps the physical id
                // within 0 to 8: slot 8 gets id 8, slot 9 would get id 0 again.
                mMEs.back()->physicalAcquired(static_cast<ePhysicalMEId>(slot++ % 9));
                for (unsigned short k = 0; k < kNumKeyersPerME; ++k)
                    if (CFrFeatureKeyer* keyer = mMEs.back()->hcGetKeyer(k))
                        mKeyers.push_back(keyer);
            }
        for (CFrFeatureKeyer* keyer : mKeyers)
            for (int k = 0; k < 2; ++k) {
                // The live state is set first and then learnt into the cell. Gain goes from 0.5 to
                // 1.5, opacity from 1.0 to 0.25 and Cb gain from 1.0 to 1.5, so the two keyframes
                // differ in each of them.
                setKeyer(*keyer, CFrFeatureKeyer::kPIDKeyerGain, k ? 1.5f : 0.5f);
                setKeyer(*keyer, CFrFeatureKeyer::kPIDKeyerOpacity, k ? 0.25f : 1.0f);
                keyer->getColourUnits().videoProc().params().mCbGain = k ? 1.5f : 1.0f;
                // The cell gets its page before the learn below. A keyer without an E-MEM object
                // skips this step but is still told to learn.
                if (CEMemSublevel* sub = keyer->getEMemObject())
                    sub->addPage(cellOf(k));
                CKfLearnSubOp op(CKfLearnSubOp::kSubOpLearn, cellOf(k), false, false,
                                 CKfCellID::mUnspecified);
                // Keyframe 0 is learnt as the only one of the effect, keyframe 1 as the last with
                // keyframe 0 as its predecessor. The loop therefore has to run in this order.
                op.setKfPosition(k == 0 ? CKfLearnSubOp::kKfPositionOnly
                                        : CKfLearnSubOp::kKfPositionLast);
                if (k > 0)
                    op.setPrevReg(cellOf(0));
                keyer->learnRegister(op);
            }
    }
    // Declared first, so it is constructed before the M/Es and destroyed after them.
    CBenchMEResources mResources;
    std::vector<std::unique_ptr<CFrFeatureME>> mMEs;
    // Plain pointers to keyers that belong to the M/Es in mMEs; they are valid only as long as
    // those are.
    std::vector<CFrFeatureKeyer*> mKeyers;
};

void BM_KeyerEMemInterpolateField(benchmark::State& state) {
    Frame frame;
    CInterpParams p;
    float t = 0.0f;
    // The run and the basis are worked out once per field and shared by all keyers. At t = 0.5 s
    // the basis is taken at 0.5 / 2 = 0.25. Once t passes the end it returns to 0, so the argument
    // stays within 0 to 1.
    auto field = [&] {
        p.initEffRun(cellOf(0), cellOf(1));
        p.calcHermiteBasis(t / kEffectSeconds);
        for (CFrFeatureKeyer* keyer : frame.mKeyers)
            keyer->interpolate(p);
        t += kFieldSeconds;
        if (t > kEffectSeconds)
            t = 0.0f;
    };
    // One field outside the measurement, so that allocations made only on first use are not
    // counted.
    field();
    const long before = gAllocations.load();
    for (auto _ : state) {
        field();
        benchmark::DoNotOptimize(frame.mKeyers.front()->hcKeyerGainVal());
    }
    state.counters["allocs_per_field"] =
        static_cast<double>(gAllocations.load() - before) / static_cast<double>(state.iterations());
    state.counters["keyers"] = static_cast<double>(frame.mKeyers.size());
    state.SetLabel("per field");
}
BENCHMARK(BM_KeyerEMemInterpolateField);

// A source-memory document of one keyer with every slot 1 to 816 learnt.
std::string fullSourceMemory() {
    CFrFeatureKeyer keyer(
        CDeviceID(kLogicalME1, static_cast<KeyerIDType>(0), static_cast<eEMemLevel>(0)), kSuite1,
        nullptr, kLogicalME1, static_cast<KeyerIDType>(0));
    std::string doc = "<Root>";
    // Slots count from 1 and 816 is included. Each adds four elements under the root, two flags
    // and two states, which makes 3264 in all. The slot number is part of the names: slot 7 has
    // SrcMemKeySaved7 and KeyStateSM7.
    for (unsigned slot = 1; slot <= 816; ++slot) {
        const std::string n = std::to_string(slot);
        doc += "<param name=\"SrcMemKeySaved" + n + "\" datatype=\"adtParam\">true</param>";
        doc += "<KeyerState ID=\"KeyStateSM" + n +
               "\" nType=\"obj\"><param name=\"Keyer_Opacity\" datatype=\"adtParam\">0.5</param>"
               "<KeyModeState ID=\"SavedKeyState\" nType=\"obj\"><param "
               "name=\"KeyerMode_Gain\" datatype=\"adtParam\">1.25</param></KeyModeState>"
               "</KeyerState>";
        doc += "<param name=\"SrcMemVPRGBSaved" + n + "\" datatype=\"adtParam\">true</param>";
        doc += "<VidProcRGBState ID=\"VidProcRgbSM" + n +
               "\" nType=\"obj\"><VidProcState ID=\"VideoProc\" nType=\"obj\"><param "
               "name=\"Cb_Gain\" datatype=\"adtParam\">1.5</param></VidProcState>"
               "</VidProcRGBState>";
    }
    return doc + "</Root>";
}

// Loads the full document on construction, so a save straight afterwards has learnt slots to
// write.
struct LoadedKeyer {
    LoadedKeyer()
        : keyer(CDeviceID(kLogicalME1, static_cast<KeyerIDType>(1), static_cast<eEMemLevel>(0)),
                kSuite1, nullptr, kLogicalME1, static_cast<KeyerIDType>(1)) {
        load(fullSourceMemory());
    }
    // Parses the text into a new document each time, so the load benchmark measures the parsing as
    // well as the keyer's own load.
    void load(const std::string& text) {
        CXmlDoc doc;
        std::ostringstream messages;
        doc.parseDocument(text, messages);
        XMLNode root(doc);
        doc.getRootNode(root);
        keyer.doKeyerSourceMemLoad(root);
    }
    // Builds a new document whose root has the same name as in fullSourceMemory() and returns it
    // as text, which load() can read again. The time of a save includes the conversion to text.
    std::string save() {
        CXmlDoc doc;
        std::ostringstream messages;
        doc.createDocument("Root", messages);
        XMLNode root(doc);
        doc.getRootNode(root);
        keyer.doKeyerSourceMemSave(root);
        return doc.toString();
    }
    CFrFeatureKeyer keyer;
};

void BM_KeyerSourceMemorySave816(benchmark::State& state) {
    LoadedKeyer loaded;
    size_t bytes = 0;
    for (auto _ : state) {
        const std::string text = loaded.save();
        bytes = text.size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["document_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_KeyerSourceMemorySave816)->Unit(benchmark::kMillisecond);

void BM_KeyerSourceMemoryLoad816(benchmark::State& state) {
    LoadedKeyer loaded;
    // The text comes from a save, not from the hand-built string, so the load reads what the keyer
    // itself writes. It is made before the loop and costs no measured time.
    const std::string text = loaded.save();
    for (auto _ : state)
        loaded.load(text);
    state.counters["document_bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_KeyerSourceMemoryLoad816)->Unit(benchmark::kMillisecond);

}  // namespace
