/*
 * Feeds masks of closed inputs to CGpiInputs and checks, as an ordered text log, what the
 * configured inputs then ask of their suite. Settings go in as panel sets through the object map;
 * queueGPIInCmds() stores a mask and procGPIInCmds() carries out the actions, which call the
 * recording host. The inputs own the host, but the log belongs to the fixture, so it can be read
 * after the inputs are gone. The host's flags decide which side of a bus counts as selected and
 * how soon a recall completes. The last tests cover the queue limit, the second suite and saving
 * through the profile.
 */
#include "config/GpiInputs.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "SuiteProfileTestSupport.h"
#include "ids/PIDType.h"
#include "panellink/CpiEventData.h"

namespace gpi_inputs_test {

using namespace profile_test;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

// Records what the inputs ask of their suite, as text, in order.
class RecordingHost : public CGpiActionsIF {
public:
    // Keeps a reference, so the log has to outlive the host.
    explicit RecordingHost(std::vector<std::string>& log) : mLog(log) {}
    short setParam(CPISetData& msg) override {
        mLog.push_back("set " + std::to_string(msg.getPID()) + " " +
                       std::to_string(msg.getDevice()) + " " +
                       std::to_string(msg.getVal(static_cast<unsigned short>(0))) + " cp" +
                       std::to_string(msg.getControlPointID()));
        return 0;
    }
    void sendEvent(CpiEventData& event) override {
        mLog.push_back("event " + std::to_string(event.getEid()) + " " +
                       std::to_string(event.getDevice()) + " cp" +
                       std::to_string(event.getControlPointID()));
    }
    // Gives the test's flag for any bus it is asked about.
    bool isBackSourceSelected(unsigned long) override { return mBackSelected; }
    bool hasMasterEMem() const override { return true; }
    // Taking and releasing the lock are log entries too, so a test sees that a recall lies between
    // them.
    void takeEMemCmdMutex() override { mLog.push_back("lock"); }
    void releaseEMemCmdMutex() override { mLog.push_back("unlock"); }
    void masterRecall(unsigned short reg, bool autoRun) override {
        mLog.push_back("master recall " + std::to_string(reg) + (autoRun ? " run" : ""));
    }
    void masterRunEffect() override { mLog.push_back("master run"); }
    // Writes the numbers of the chosen levels after the register, so a log line shows how the
    // enable mask was translated. The wait count restarts here and therefore belongs to one
    // recall.
    void groupRecall(int gpi, unsigned short reg, const Levels& levels, bool) override {
        std::string on;
        for (int l = 0; l < kNumLevels; ++l)
            if (levels[l])
                on += " " + std::to_string(l);
        mLog.push_back("group " + std::to_string(gpi) + " recall " + std::to_string(reg) + on);
        mWaits = 0;
    }
    // With the default of 1 the first question gets no, one wait follows, and the next gets yes.
    bool groupComplete(int) override { return mWaits >= mWaitsToComplete; }
    // Counts and returns at once, so a recall that never completes costs the test no real time.
    void waitForSync(long) override { ++mWaits; }
    void playMacro(int number, short cpid) override {
        mLog.push_back("macro " + std::to_string(number) + " cp" + std::to_string(cpid));
    }

    std::vector<std::string>& mLog;
    bool mBackSelected = false;
    int mWaits = 0;
    int mWaitsToComplete = 1;
};

CDeviceID gpiDID(int n) {
    return CDeviceID(static_cast<GPINumberType>(n));
}

// Only the selector varies; the bus itself is fixed, so results for different selectors can be
// compared.
CDeviceID auxBus(int selector) {
    return CDeviceID(static_cast<AuxVideoVideoKeyBusIDType>(3), static_cast<BusIDType>(0),
                     static_cast<eFrontBackType>(selector));
}

// The device kind sits in the top byte, above the rest of the ID. The cast comes before the shift
// so that the shift is done in unsigned long.
const unsigned long kBkgd = (static_cast<unsigned long>(kDIDMEBkgd) << 24) | 0x10;
const unsigned long kKeyer = (static_cast<unsigned long>(kDIDMEKeyer) << 24) | 0x10;

class GpiInputsTest : public ProfileFixture {
protected:
    // The raw pointer is taken before the host is moved into the inputs. It stays valid only as
    // long as those inputs exist.
    void make(SuiteIDType suite = kSuite1) {
        auto host = std::make_unique<RecordingHost>(mLog);
        mpHost = host.get();
        mInputs = std::make_unique<CGpiInputs>(std::move(host), profileDID(), suite, &mMap,
                                               mProfile.get(), false);
    }
    void SetUp() override {
        ProfileFixture::SetUp();
        make();
    }
    // The inputs hold pointers to the profile and the map, so they are destroyed first.
    void TearDown() override {
        mInputs.reset();
        ProfileFixture::TearDown();
    }
    template <class T>
    void configure(int gpi, unsigned short pid, T value) {
        // Checking here catches a refused setting, which would otherwise show up later as a
        // puzzling log.
        ASSERT_EQ(set(pid, gpiDID(gpi), value), 0) << pid;
    }
    // Bit n of the mask closes input n. The log is cleared first, so the result holds only what
    // this mask caused.
    std::vector<std::string> fire(unsigned long long mask) {
        mLog.clear();
        mInputs->queueGPIInCmds(mask);
        mInputs->procGPIInCmds();
        return mLog;
    }

    std::vector<std::string> mLog;
    RecordingHost* mpHost = nullptr;
    std::unique_ptr<CGpiInputs> mInputs;
};

using Log = std::vector<std::string>;

// Actions 0, 4, 5 and 7 do nothing. Each row is fired enabled and then disabled, and enabled again
// at the end so that the next row can act.
TEST_F(GpiInputsTest, EachActionAsTheTableGivesIt) {
    const std::string bkgd = std::to_string(kBkgd);
    const std::string keyer = std::to_string(kKeyer);
    const std::string me1 = std::to_string(0x05000001ul);
    struct Case {
        short action;
        unsigned long resource;
        Log expected;
    };
    const Case cases[] = {
        {0, 0, {}},
        {4, 0, {}},
        {5, 0, {}},
        {7, 0, {}},
        {1, kBkgd, {"set 4170 " + bkgd + " 12 cp2", "set 4171 " + bkgd + " 12 cp2"}},
        {1, kKeyer, {"set 4154 " + keyer + " 12 cp2", "set 4155 " + keyer + " 12 cp2"}},
        {1, 0x05000001ul, {}},  // not a bus owner
        {2, 0, {"lock", "master recall 5", "unlock"}},
        {3, 0x05000001ul, {"event 68 " + me1 + " cp2"}},
        {6, 0, {"macro 9 cp2"}},
        {8, 0, {"lock", "master run", "unlock"}},
    };
    configure(0, kPIDGpiInSelectSourceInput, 12ul);
    configure(0, kPIDGpiInRecallEmemRegister, static_cast<unsigned short>(5));
    // 0x4000 is bit 14, which asks for a master recall instead of naming a level.
    configure(0, kPIDRegEnabledLevels, 0x4000ul);
    configure(0, kPIDGpiInRecallMacroRegister, static_cast<unsigned short>(9));
    for (const Case& c : cases) {
        configure(0, kPIDGpiInAction, c.action);
        // Both resource settings get the row's ID, since action 1 reads one and action 3 the
        // other.
        configure(0, kPIDGpiInSelectSourceResource, c.resource);
        configure(0, kPIDGpiInTriggerTransResource, c.resource);
        EXPECT_EQ(fire(1), c.expected) << "action " << c.action;
        // Disabled, no action acts.
        configure(0, kPIDGpiInEnable, false);
        EXPECT_EQ(fire(1), Log{}) << "action " << c.action;
        configure(0, kPIDGpiInEnable, true);
    }
    configure(0, kPIDGpiInAction, static_cast<short>(3));
    configure(0, kPIDGpiInTriggerTransResource, 0x05000001ul);
    // The transition action picks the event: 1 sends 67, while the untouched setting in the table
    // above sent 68.
    configure(0, kPIDGpiInTriggerTransAction, static_cast<short>(1));
    EXPECT_EQ(fire(1), Log{"event 67 " + me1 + " cp2"});
}

TEST_F(GpiInputsTest, AuxSelectorsFollowTheSelectedSide) {
    // The sets are expected on the bus with selector 0 whatever selector was configured, so the
    // selector is taken out of the ID before sending.
    const std::string d0 = std::to_string(auxBus(0).getID());
    configure(2, kPIDGpiInAction, static_cast<short>(1));
    configure(2, kPIDGpiInSelectSourceInput, 40ul);
    struct Case {
        int selector;
        bool back;
        Log expected;
    };
    // Selector 1 follows the selected side: PID 4170 normally and 4171 when the back is selected.
    // Selector 2 does the reverse, 3 sets both and 0 sets nothing.
    const Case cases[] = {
        {1, false, {"set 4170 " + d0 + " 40 cp2"}},
        {1, true, {"set 4171 " + d0 + " 40 cp2"}},
        {2, false, {"set 4171 " + d0 + " 40 cp2"}},
        {2, true, {"set 4170 " + d0 + " 40 cp2"}},
        {3, true, {"set 4170 " + d0 + " 40 cp2", "set 4171 " + d0 + " 40 cp2"}},
        {0, false, {}},
    };
    for (const Case& c : cases) {
        configure(2, kPIDGpiInSelectSourceResource, auxBus(c.selector).getID());
        mpHost->mBackSelected = c.back;
        EXPECT_EQ(fire(1u << 2), c.expected) << c.selector << " " << c.back;
    }
}

TEST_F(GpiInputsTest, RecallLevelsFromTheEnableMask) {
    configure(1, kPIDGpiInAction, static_cast<short>(2));
    configure(1, kPIDGpiInRecallEmemRegister, static_cast<unsigned short>(7));
    configure(1, kPIDGpiInRecallEmemAutoRunOn, true);
    // Bits 14 and 0 are both set, and the master bit wins: no group recall is made for level 0.
    configure(1, kPIDRegEnabledLevels, 0x4001ul);
    EXPECT_EQ(fire(2), (Log{"lock", "master recall 7 run", "unlock"}));
    // Bit 5 does not mean level 5; it stands for level 31.
    configure(1, kPIDRegEnabledLevels, 0x20ul);
    EXPECT_EQ(fire(2), (Log{"lock", "group 1 recall 7 31", "unlock"}));
    // Bits 0 and 6 keep their numbers, bit 15 becomes level 14 and bit 31 becomes level 32.
    configure(1, kPIDRegEnabledLevels, 0x80008041ul);
    EXPECT_EQ(fire(2), (Log{"lock", "group 1 recall 7 0 6 14 32", "unlock"}));
    // No bit reaches the eDPM levels 5 and 30.
    const auto all = CGpiInput::levelsOf(0xFFFFFFFFul);
    EXPECT_FALSE(all[5]);
    EXPECT_FALSE(all[30]);
    // The master bit has no level of its own, so it gives -1.
    EXPECT_EQ(CGpiInput::levelOfBit(14), -1);
}

TEST_F(GpiInputsTest, ARecallWhoseLevelsNeverFinishFreesTheThreadReported) {
    configure(0, kPIDGpiInAction, static_cast<short>(2));
    configure(0, kPIDRegEnabledLevels, 1ul);
    configure(3, kPIDGpiInAction, static_cast<short>(6));
    // Far more waits than the input is willing to make, so the recall has to give up.
    mpHost->mWaitsToComplete = 1000000;
    CaptureStdout();
    const Log log = fire(1 | (1u << 3));
    const std::string out = GetCapturedStdout();
    // The input stops after exactly kGroupWaits waits.
    EXPECT_EQ(mpHost->mWaits, CGpiInput::kGroupWaits);
    EXPECT_NE(out.find("ERROR: CGPIInput::recallRegCmd() GPI 0"), std::string::npos) << out;
    // The lock is given back and the next input still acts.
    EXPECT_EQ(log, (Log{"lock", "group 0 recall 0 0", "unlock", "macro 0 cp2"}));
    // Afterwards the input itself remembers that its recall was not completed.
    EXPECT_FALSE(mInputs->getInput(0)->lastRecallCompleted());
}

TEST_F(GpiInputsTest, MasksRunInInputOrderAndOnlyRealClosuresQueue) {
    configure(0, kPIDGpiInAction, static_cast<short>(6));
    configure(5, kPIDGpiInAction, static_cast<short>(6));
    configure(0, kPIDGpiInRecallMacroRegister, static_cast<unsigned short>(10));
    configure(5, kPIDGpiInRecallMacroRegister, static_cast<unsigned short>(15));
    // 0x21 has bits 0 and 5 set, and the lower input acts first.
    EXPECT_EQ(fire(0x21), (Log{"macro 10 cp2", "macro 15 cp2"}));
    mInputs->queueGPIInCmds(0);
    // Only the low 32 bits stand for inputs. This mask has bits only above them and is dropped
    // like an empty one, while the next one also has bit 0 and is queued.
    mInputs->queueGPIInCmds(0xFFFFFFFF00000000ull);
    EXPECT_EQ(mInputs->queuedCount(), 0u);
    mInputs->queueGPIInCmds(0x100000001ull);
    EXPECT_EQ(mInputs->queuedCount(), 1u);
}

TEST_F(GpiInputsTest, TheTwentyFirstMaskIsDropped) {
    // Nothing processes the queue here, so it fills to its limit.
    for (size_t i = 0; i < CGpiInputs::kQueueLimit; ++i)
        mInputs->queueGPIInCmds(1);
    CaptureStdout();
    mInputs->queueGPIInCmds(2);
    EXPECT_EQ(GetCapturedStdout(), "CGpiInputs::queueGPIInCmds() queue is full)!\n");
    // The masks already waiting are kept and the new one is lost.
    EXPECT_EQ(mInputs->queuedCount(), CGpiInputs::kQueueLimit);
}

TEST_F(GpiInputsTest, SuiteTwoSendsWithItsOwnControlPoint) {
    // The old inputs go first; make() alone would build the new ones while the old were still
    // registered for the same IDs.
    mInputs.reset();
    make(kSuite2);
    configure(4, kPIDGpiInAction, static_cast<short>(3));
    configure(4, kPIDGpiInTriggerTransResource, 0x05000001ul);
    EXPECT_EQ(fire(1u << 4), Log{"event 68 " + std::to_string(0x05000001ul) + " cp4"});
    EXPECT_EQ(mInputs->getInput(4)->getControlPointID(), 4);
}

TEST_F(GpiInputsTest, SetsMarkTheFileAndADetentIsAnAbsoluteSet) {
    // The value sent as a detent is read back below as 321, so it is stored as given and not
    // treated as a step.
    EXPECT_EQ(
        set(kPIDGpiInRecallEmemRegister, gpiDID(6), static_cast<unsigned short>(321), kCpl2Detent),
        0);
    EXPECT_TRUE(poll());
    CPISetData probe(static_cast<PIDType>(kPIDGpiInRecallEmemRegister), gpiDID(6).getID(),
                     kCpl2Absolute, true);
    // Reads the register back through the map, the way a panel would.
    ASSERT_EQ(mMap.getParamValue(probe), 0);
    EXPECT_EQ(probe.getVal(static_cast<unsigned short>(0)), 321);
    // Out of range is the parameter's to refuse.
    EXPECT_NE(set(kPIDGpiInRecallEmemRegister, gpiDID(6), static_cast<unsigned short>(1000)), 0);
}

TEST_F(GpiInputsTest, TheSettingsComeBackFromTheProfileSection) {
    // The profile is about to create its own inputs for the same IDs on the same map, so the
    // fixture's must be gone. From here mpHost no longer points to a live host, and fire() cannot
    // be used because mInputs is empty.
    mInputs.reset();
    mProfile->createGpiInputs(std::make_unique<RecordingHost>(mLog), false);
    configure(31, kPIDGpiInAction, static_cast<short>(8));
    configure(31, kPIDGpiInTriggerName, std::string("door"));
    const std::string text = saveText(*mProfile);
    EXPECT_NE(text.find("<GpiInput ID=\"0\""), std::string::npos) << text;
    // IDs in the section count from 0 and appear in input order.
    EXPECT_LT(text.find("<GpiInput ID=\"30\""), text.find("<GpiInput ID=\"31\""));
    EXPECT_TRUE(std::regex_search(text, std::regex("GpiInTriggerName[^<]*>door<")));
    // Changing the action after saving makes sure that the master run below comes from the loaded
    // text.
    configure(31, kPIDGpiInAction, static_cast<short>(0));
    ASSERT_TRUE(loadText(*mProfile, text));
    mLog.clear();
    // Input 31 is the highest one, and the mask now enters through the profile instead of the
    // inputs directly.
    mProfile->queueGPIInCmds(1ull << 31);
    mProfile->getGpiInputs()->procGPIInCmds();
    EXPECT_EQ(mLog, (Log{"lock", "master run", "unlock"}));
}

}  // namespace

}  // namespace gpi_inputs_test
