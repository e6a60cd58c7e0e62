// The suite's image store channels (machines 33 to 42) with their record
// input and outputs, against a fake logical manager and a fake engine
// channel: names, record lengths, the transport mode that ends a
// recording, record and keep, the fence, the input's dirty test, the
// output's display and E-E rules and its E-MEM run.
#include "frame/api/DDRControl/logicaldevice/LogicalImageStoreChannel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "core/FrameMsg.h"
#include "core/ServiceRegistry.h"
#include "fileops/xml/XmlNode.h"
#include "frame/api/DDRControl/MachinesRig.h"
#include "frame/api/DDRControl/cue/Cue.h"
#include "frame/api/DDRControl/physicaldevice/MachineAcquisitionMap.h"
#include "frame/api/DDRControl/physicaldevice/PhysicalImageStoreMachine.h"
#include "frame/api/vorquillaBoards/VideoReference.h"
#include "ids/PIDType.h"
#include "imagestore/LogicalImageStoreManager.h"
#include "panellink/CPISetData.h"
#include "panellink/CpiEventData.h"
#include "runtime/FieldTimer.h"

namespace logical_image_store_channel_test {

using machines_rig::MachinesRig;

namespace {

class FakeManager : public CLogicalImageStoreManagerIF {
public:
    bool copyImage(unsigned long id, CImageMetadataItem& out) override {
        auto at = mImages.find(id);
        if (at == mImages.end())
            return false;
        out = at->second;
        return true;
    }
    bool hasImage(unsigned long id) override { return mImages.count(id) != 0; }
    bool hasItem(unsigned long item) override {
        for (auto& [id, image] : mImages)
            if (image.getItemID() == item)
                return true;
        return false;
    }
    bool newImage(CImageMetadataItem* item) override {
        ++mNewImages;
        unsigned long id = 9999;
        while (hasImage(id))
            --id;
        item->setImageID(id);
        item->setItemID(++mItems);
        mImages.emplace(id, *item);
        return true;
    }
    bool updateImage(const CImageMetadataItem* item) override {
        auto at = mImages.find(item->getImageID());
        if (at == mImages.end())
            return false;
        at->second = *item;
        return true;
    }
    bool keepImage(unsigned long item, unsigned long id, const std::string& text) override {
        mKept.push_back(std::to_string(id) + ":" + text);
        if (hasImage(id))
            return false;
        for (auto at = mImages.begin(); at != mImages.end(); ++at)
            if (at->second.getItemID() == item) {
                CImageMetadataItem moved = at->second;
                moved.setImageID(id);
                mImages.erase(at);
                mImages.emplace(id, moved);
                return true;
            }
        return false;
    }
    unsigned long getFramesRemaining() const override { return mRemaining; }
    void deleteImage(unsigned long id) override {
        mDeleted.push_back(id);
        mImages.erase(id);
    }
    void channelGone(const CLogicalImageStoreChannelIF*) override {}
    void addStill(unsigned long id) {
        CImageMetadataItem still(kRefType1080, 60);
        still.setImageID(id);
        still.setItemID(++mItems);
        still.setClipLength(1);
        still.setMarkIn(1);
        still.setMarkOut(1);
        mImages.emplace(id, still);
    }

    std::map<unsigned long, CImageMetadataItem> mImages;
    std::vector<std::string> mKept;
    std::vector<unsigned long> mDeleted;
    unsigned long mRemaining = 1000;
    unsigned long mItems = 100;
    int mNewImages = 0;
};

class FakeEngine : public CImageStoreEngineChannelIF {
public:
    void attach(CImageStoreLogicalChannelIF* m) override { mpMachine = m; }
    CImageStoreLogicalChannelIF* getAttached() const override { return mpMachine; }
    void link(CImageStoreLogicalChannelIF* m) override { mLinked.push_back(m); }
    void unlink(CImageStoreLogicalChannelIF* m) override {
        mLinked.erase(std::remove(mLinked.begin(), mLinked.end(), m), mLinked.end());
    }
    void setOwner(CImageStoreChannelOwnerIF* owner) override { mpOwner = owner; }
    void setSuite(SuiteIDType suite) override { mSuite = static_cast<int>(suite); }
    unsigned short getChannelNumber() const override { return 3; }
    int open() override {
        mOpen = true;
        return 1;
    }
    void close() override { mOpen = false; }
    bool isOpen() const override { return mOpen; }
    int ejectClip(unsigned short) override { return note("eject"); }
    int stopClip() override { return note("stop"); }
    int showEE() override { return note("ee"); }
    int playClip() override { return note("play"); }
    int playClip(float s) override { return note("play " + std::to_string(s)); }
    int jogForward() override { return note("jog+"); }
    int jogReverse() override { return note("jog-"); }
    int record(unsigned long d) override { return note("record " + std::to_string(d)); }
    void setRecordElements(unsigned long e) override { note("elements " + std::to_string(e)); }
    bool setFreezeMode(unsigned short m) override {
        note("freeze " + std::to_string(m));
        return true;
    }
    int setLoop(bool on) override { return note(on ? "loop" : "noloop"); }
    int setBounce(bool on) override { return note(on ? "bounce" : "nobounce"); }
    void setInput(unsigned long i) override { note("input " + std::to_string(i)); }
    int nopTest() override { return note("nop"); }
    int cueToTimeCode(unsigned long f) override { return note("cue " + std::to_string(f)); }
    int cueToTimeCodeMarkIn(unsigned long f) override { return note("cuein " + std::to_string(f)); }
    int setMarkInTimeCode(unsigned long f) override { return note("in " + std::to_string(f)); }
    int setMarkOutTimeCode(unsigned long f) override { return note("out " + std::to_string(f)); }
    int loadAndCueClip(const char* name, unsigned long f, bool) override {
        return note(std::string("load ") + name + " " + std::to_string(f));
    }
    int loadAndCueClipForRecord(const char* name, unsigned long) override {
        return note(std::string("forrecord ") + name);
    }
    void refreshStatus() override { note("refresh"); }
    void refreshClipList() override { note("clips"); }

    int note(const std::string& what) {
        mCalls.push_back(what);
        return 0;
    }
    bool saw(const std::string& what) const {
        for (const std::string& c : mCalls)
            if (c == what)
                return true;
        return false;
    }
    bool sawStart(const std::string& what) const {
        for (const std::string& c : mCalls)
            if (c.rfind(what, 0) == 0)
                return true;
        return false;
    }

    CImageStoreLogicalChannelIF* mpMachine = nullptr;
    CImageStoreChannelOwnerIF* mpOwner = nullptr;
    std::vector<CImageStoreLogicalChannelIF*> mLinked;
    std::vector<std::string> mCalls;
    int mSuite = -1;
    bool mOpen = true;
};

class FakeBus : public CImageStoreBusIF {
public:
    void setVideoKeyMode(bool on) override { mVideoKey = on; }
    void setSourceAliasSuite(SuiteIDType) override {}
    bool isDirty() const override { return mDirty; }
    void clearDirty() override { mDirty = false; }
    void doSave(XMLNode&) override { ++mSaves; }
    void doLoad(XMLNode&) override {}
    bool isFillShaped() const override { return false; }
    void update() override { ++mUpdates; }

    bool mVideoKey = false;
    bool mDirty = false;
    int mSaves = 0;
    int mUpdates = 0;
};

class ImageStoreChannelRig : public MachinesRig {
protected:
    void SetUp() override {
        MachinesRig::SetUp();
        hold(35);
        channel().setManagerPtr(&mLogical);
        channel().setEngineChannel(&mEngine);
    }
    void TearDown() override {
        if (mSuite) {
            channel().setEngineChannel(nullptr);
            channel().setManagerPtr(nullptr);
        }
        MachinesRig::TearDown();
    }
    CLogicalImageStoreChannel& channel(unsigned short n = 35) {
        return *dynamic_cast<CLogicalImageStoreChannel*>(logical(n));
    }
    CLogicalImageStoreInput& input() { return channel().getInput(); }
    CLogicalImageStoreEMemOutput& output() { return channel().getEMemOutput(); }
    void event(CAppObj& to, unsigned short eid, const std::vector<unsigned char>& data = {}) {
        CpiEventData e(eid, 0ul);
        if (!data.empty())
            e.setExtraData(data.data(), data.size());
        to.enjoyEvent(e);
    }
    template <class T>
    void setOn(CAppObj& to, unsigned short pid, T value) {
        CPISetData msg(static_cast<PIDType>(pid), 0, kCpl2Absolute, true);
        msg.setVal(value);
        to.setAbs(msg);
    }
    void fields(int n) {
        for (int i = 0; i < n; ++i)
            channel().doFieldRateCalc();
    }
    // Configured and open, as the frame leaves a held machine: enabled.
    void enable() {
        CFieldTimer::init(nullptr);
        CFieldTimer::enable();
        auto* m = dynamic_cast<CPhysicalImageStoreMachine*>(physical(35));
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->attach(CPhysicalInternalSrcMachine::kTypeImageStoreOutput, &mEngine), 0);
        configure(35, 3, "Stills");
        mEngine.mCalls.clear();
        ASSERT_TRUE(channel().SrcMachineEnabled());
        while (!queue()->isEmpty())
            queue()->pop();
    }
    // The engine's mode as its thread gives it, and the field that applies it.
    void engineMode(unsigned short mode) {
        channel().updateTransportMode(mode);
        fields(1);
    }

    FakeManager mLogical;
    FakeEngine mEngine;
};

std::vector<unsigned char> keepData(unsigned long id, const std::string& text, bool zero) {
    std::vector<unsigned char> d = {
        static_cast<unsigned char>(id >> 24), static_cast<unsigned char>(id >> 16),
        static_cast<unsigned char>(id >> 8), static_cast<unsigned char>(id)};
    d.insert(d.end(), text.begin(), text.end());
    if (zero)
        d.push_back(0);
    return d;
}

}  // namespace

TEST_F(ImageStoreChannelRig, MachinesOfTheImageStoreAreItsChannelsNamedByNumber) {
    EXPECT_EQ(channel(35).getClassName(), "CLogicalImageStoreChannel35");
    channel(35).setName("anything");
    EXPECT_EQ(channel(35).getDeviceName(), "IS 3");
    channel(42).setName("Stills");
    EXPECT_EQ(channel(42).getDeviceName(), "IS10");
    channel(33).setName("");
    EXPECT_EQ(channel(33).getDeviceName(), "");
    EXPECT_EQ(dynamic_cast<CLogicalImageStoreChannel*>(logical(32)), nullptr);
    // The ejectClip of a machine never ejects an image store channel.
    EXPECT_EQ(channel().ejectClip(7), 7);
    EXPECT_FALSE(mEngine.saw("eject"));
    channel().ejectImage();
    EXPECT_TRUE(mEngine.saw("eject"));
}

TEST_F(ImageStoreChannelRig, ASuitesManagerForgetsChannelsThatGo) {
    CLogicalImageStoreManager manager(nullptr, kSuite1);
    for (unsigned short c = 1; c <= CLogicalImageStoreManager::kNumChannels; ++c) {
        CLogicalImageStoreChannel& machine = channel(static_cast<unsigned short>(32 + c));
        machine.setManagerPtr(&manager);
        manager.setChannelPtr(c, &machine);
    }
    // The machines go with the suite; the manager's field pass and an
    // engine state change after that must not reach them.
    mSuite.reset();
    manager.doFieldProcessing();
    manager.updateIseOpenState(true);
    manager.clearImageList();
}

// Both suites' channel 3 share the engine's channel 3: the one that lets go
// must not cut off the one that bound it since, and both hear when it goes.
TEST_F(ImageStoreChannelRig, ReleasingASharedEngineChannelLeavesItWithTheOtherSuite) {
    hold(36);
    channel(36).setEngineChannel(&mEngine);
    ASSERT_EQ(mEngine.mpMachine, &channel(36));
    EXPECT_EQ(mEngine.mLinked.size(), 2u);
    channel(35).setEngineChannel(nullptr);
    EXPECT_EQ(mEngine.mpMachine, &channel(36));
    EXPECT_EQ(mEngine.mLinked, std::vector<CImageStoreLogicalChannelIF*>{&channel(36)});
    channel(35).setEngineChannel(&mEngine);
    // What the engine's channel does as it goes.
    const std::vector<CImageStoreLogicalChannelIF*> linked = mEngine.mLinked;
    for (CImageStoreLogicalChannelIF* machine : linked)
        machine->engineChannelGone(&mEngine);
    EXPECT_EQ(channel(35).getEngine(), nullptr);
    EXPECT_EQ(channel(36).getEngine(), nullptr);
    event(channel(35), 0);
    EXPECT_FALSE(mEngine.saw("nop"));
    mEngine.mLinked.clear();
}

// At the frame's end the manager may go first: its channels forget it.
TEST_F(ImageStoreChannelRig, ChannelsForgetASuitesManagerThatGoesFirst) {
    auto manager = std::make_unique<CLogicalImageStoreManager>(nullptr, kSuite1);
    channel().setManagerPtr(manager.get());
    manager->setChannelPtr(3, &channel());
    manager.reset();
    EXPECT_EQ(channel().getManager(), nullptr);
    mSuite.reset();
}

TEST_F(ImageStoreChannelRig, RecordLengthsAreHeldToTheClipLimit) {
    // Without a manager the limit is 379 frames.
    channel().setManagerPtr(nullptr);
    channel().setRecordDuration(380);
    EXPECT_EQ(channel().getRecordDuration(), 379u);
    const unsigned long fieldLimit = 379ul * channel().getFieldsPerFrame();
    channel().setRecordDurationFields(fieldLimit);
    EXPECT_EQ(channel().getRecordDurationFields(), fieldLimit);
    channel().setRecordDurationFields(fieldLimit + 1);
    EXPECT_EQ(channel().getRecordDurationFields(), fieldLimit);
}

// A timed record runs the set length, in frames, whatever the scan.
TEST_F(ImageStoreChannelRig, ATimedRecordRunsTheSetLengthInBothScans) {
    const eFrameVideoMode was = CVideoReference::getFrameVideoMode();
    CVideoReference reference;
    for (eFrameVideoMode mode : {was, static_cast<eFrameVideoMode>(8)}) {
        reference.setFrameVideoMode(mode);
        const unsigned long perFrame = channel().getFieldsPerFrame();
        for (const auto& [frames, byFields] :
             std::vector<std::pair<unsigned long, bool>>{{10, false}, {379, false}, {10, true}}) {
            SCOPED_TRACE(std::to_string(mode) + " " + std::to_string(frames));
            if (byFields)
                channel().setRecordDurationFields(frames * perFrame);
            else
                channel().setRecordDuration(frames);
            EXPECT_EQ(channel().getRecordDuration(), frames);
            EXPECT_EQ(channel().getRecordDurationFields(), frames * perFrame);
            input().setRecordEnable(true);
            input().setTimedRecordEnable(true);
            input().setRecordStatus(CLogicalImageStoreInput::kRecordIdle);
            mEngine.mCalls.clear();
            ASSERT_TRUE(input().record());
            EXPECT_TRUE(mEngine.saw("record " + std::to_string(frames * perFrame)));
        }
    }
    reference.setFrameVideoMode(was);
}

TEST_F(ImageStoreChannelRig, APhysicalReleaseWithNothingAttachedChangesNothing) {
    hold(36);
    channel(36).detach();
    CFrameMsg msg;
    msg.setOperationType(kIOCOpTypePhysicalReleased);
    EXPECT_EQ(channel(36).processMsg(msg), static_cast<eIOCReturnType>(0));
    EXPECT_FALSE(channel(36).isAttached());
}

TEST_F(ImageStoreChannelRig, TheEnginesRecordModeStartsAndItsEndStopsARecording) {
    // Record while the input is not recording sets its status.
    engineMode(32);
    EXPECT_EQ(input().getRecordStatus(), 3);
    engineMode(2);
    EXPECT_EQ(input().getRecordStatus(), 0);
    // The eject that empties the display before the engine records does
    // not end a recording; leaving record does.
    input().setRecordStatus(CLogicalImageStoreInput::kRecording);
    input().setRecordEnable(true);
    engineMode(16);
    EXPECT_EQ(input().getRecordStatus(), 3);
    engineMode(32);
    engineMode(2);
    EXPECT_EQ(input().getRecordStatus(), 0);
    EXPECT_FALSE(input().isRecordEnabled());
    EXPECT_EQ(output().currentState(), 0);
    EXPECT_EQ(output().getTransportMode(), 2);
}

// The engine's thread only hands its modes over; the field pass applies
// them, every one in order, while the engine goes on giving more.
TEST_F(ImageStoreChannelRig, TheEnginesModesAreAppliedOnTheFieldThreadInOrder) {
    std::thread engine([this] { channel().updateTransportMode(32); });
    engine.join();
    EXPECT_EQ(input().getRecordStatus(), 0);
    fields(1);
    EXPECT_EQ(input().getRecordStatus(), 3);
    // Record and its end within one field still end the recording.
    channel().updateTransportMode(2);
    channel().updateTransportMode(32);
    channel().updateTransportMode(2);
    fields(1);
    EXPECT_EQ(input().getRecordStatus(), 0);
    EXPECT_EQ(output().getTransportMode(), 2);
    constexpr int kModes = 2000;
    std::thread busy([this] {
        for (int i = 0; i < kModes; ++i)
            channel().updateTransportMode(i % 2 ? 2 : 32);
    });
    for (int i = 0; i < kModes / 4; ++i) {
        fields(1);
        mLogical.addStill(12);
        output().loadDisplay(12, false, 0, false);
    }
    busy.join();
    fields(1);
    EXPECT_EQ(output().getTransportMode(), 2);
    EXPECT_EQ(input().getRecordStatus(), 0);
}

// A load while another thread holds the display waits for it.
TEST_F(ImageStoreChannelRig, ALoadWaitsForTheDisplayInsteadOfBeingDropped) {
    mLogical.addStill(12);
    ASSERT_TRUE(output().lock(0));
    std::atomic<bool> started{false};
    std::thread panel([this, &started] {
        started = true;
        output().loadDisplay(12, false, 0, false);
    });
    while (!started)
        std::this_thread::yield();
    output().unlock();
    panel.join();
    EXPECT_EQ(output().getDisplayImageId(), 12u);
}

// A null event queues a NOP test on an enabled channel, which reaches the
// engine's channel; a disabled channel does nothing.
TEST_F(ImageStoreChannelRig, ANullEventTestsTheEnginesChannelOnlyWhenEnabled) {
    enable();
    event(channel(), 0);
    ASSERT_EQ(queue()->size(), 1u);
    EXPECT_EQ(queue()->scan().mEventID, kMachineCtrlEventNopTest);
    task()->purgeMachineCtrlEventsQ();
    EXPECT_TRUE(mEngine.saw("nop"));
    mEngine.mCalls.clear();
    config(35)->setEnabled(false);
    event(channel(), 0);
    EXPECT_TRUE(queue()->isEmpty());
    EXPECT_TRUE(mEngine.mCalls.empty());
}

TEST_F(ImageStoreChannelRig, ARecordTakesTheFrameLimitItsSettingsAndTheCacheGive) {
    const unsigned long perFrame = channel().getFieldsPerFrame();
    struct Case {
        bool enable, timed;
        unsigned long duration, remaining;
        unsigned long fields;  // 0: refused
    };
    const Case cases[] = {
        {false, false, 0, 1000, perFrame},       // a single frame
        {true, true, 0, 1000, perFrame},         // timed with no duration
        {true, false, 0, 100, 100 * perFrame},   // the cache is the limit
        {true, false, 0, 1000, 379 * perFrame},  // the clip limit
        {false, false, 0, 0, 0},                 // no cache at all
    };
    for (const Case& c : cases) {
        channel().setManagerPtr(nullptr);  // the 379-frame limit
        channel().setManagerPtr(&mLogical);
        mLogical.mRemaining = c.remaining;
        input().setRecordEnable(c.enable);
        input().setTimedRecordEnable(c.timed);
        channel().setRecordDuration(c.duration);
        input().setRecordStatus(CLogicalImageStoreInput::kRecordIdle);
        mEngine.mCalls.clear();
        const bool recorded = input().record();
        EXPECT_EQ(recorded, c.fields != 0) << c.remaining;
        if (c.fields != 0) {
            EXPECT_TRUE(mEngine.saw("record " + std::to_string(c.fields))) << c.remaining;
            EXPECT_EQ(input().getRecordStatus(), 3);
            EXPECT_EQ(input().getRecordedClipLength(), c.fields);
        }
    }
}

TEST_F(ImageStoreChannelRig, TwoRecordsWithoutAKeepUseOneTemporaryImage) {
    event(input(), CLogicalImageStoreInput::kEIDRecordImage);
    EXPECT_TRUE(mEngine.saw("forrecord 9999"));
    engineMode(32);
    engineMode(2);
    event(input(), CLogicalImageStoreInput::kEIDRecordImage);
    EXPECT_EQ(mLogical.mNewImages, 1);
    EXPECT_EQ(input().getRecordedImage().getImageID(), 9999u);
}

TEST_F(ImageStoreChannelRig, AKeepNamesTheRecordingAndTheChannelShowsItThreeFieldsOn) {
    event(input(), CLogicalImageStoreInput::kEIDRecordImage);
    // Refused while recording.
    event(input(), CLogicalImageStoreInput::kEIDKeepImage, keepData(25, "", false));
    EXPECT_TRUE(mLogical.mKept.empty());
    engineMode(32);
    engineMode(2);
    // Out of range: nothing.
    for (unsigned long id : {0ul, 10000ul})
        event(input(), CLogicalImageStoreInput::kEIDKeepImage, keepData(id, "", false));
    // A description with no zero byte inside the data: refused, not read past.
    event(input(), CLogicalImageStoreInput::kEIDKeepImage, keepData(25, "Desk", false));
    EXPECT_TRUE(mLogical.mKept.empty());
    event(input(), CLogicalImageStoreInput::kEIDKeepImage, keepData(25, "Desk", true));
    ASSERT_EQ(mLogical.mKept, std::vector<std::string>{"25:Desk"});
    EXPECT_TRUE(mLogical.hasImage(25));
    EXPECT_EQ(input().getRecordedImage().getImageID(), 0u);
    fields(2);
    EXPECT_NE(output().getDisplayImageId(), 25u);
    fields(1);
    EXPECT_EQ(output().getDisplayImageId(), 25u);
    EXPECT_TRUE(mEngine.sawStart("load 25 "));
    // Nothing recorded since: a keep says so and keeps nothing.
    event(input(), CLogicalImageStoreInput::kEIDKeepImage, keepData(26, "", false));
    EXPECT_EQ(mLogical.mKept.size(), 1u);
}

TEST_F(ImageStoreChannelRig, AnUnkeptRecordingGoesWhenTheChannelLoadsAnother) {
    event(input(), CLogicalImageStoreInput::kEIDRecordImage);
    engineMode(32);
    engineMode(2);
    mLogical.addStill(12);
    channel().loadDisplay(12);
    EXPECT_EQ(mLogical.mDeleted, std::vector<unsigned long>{9999});
    EXPECT_EQ(input().getRecordedImage().getImageID(), 0u);
}

TEST_F(ImageStoreChannelRig, TheFenceHoldsThePositionByLineStandard) {
    EXPECT_FLOAT_EQ(CLogicalImageStoreInput::clampFenceVert(8.0f, 1, true), 6.0f);
    EXPECT_FLOAT_EQ(CLogicalImageStoreInput::clampFenceVert(8.0f, 1, false), 2.0f);
    EXPECT_FLOAT_EQ(CLogicalImageStoreInput::clampFenceHoriz(-20.0f, 2, true), -12.8f);
    EXPECT_FLOAT_EQ(CLogicalImageStoreInput::clampFenceHoriz(20.0f, 2, true), 13.0f);
    EXPECT_FLOAT_EQ(CLogicalImageStoreInput::clampFenceHoriz(3.0f, 1, false), 2.8f);
    for (short fence : {0, 4})
        EXPECT_FLOAT_EQ(CLogicalImageStoreInput::clampFenceVert(1.0f, fence, true), 0.0f);
    // Capture video cannot be switched off.
    setOn(input(), kPIDImageStoreCaptureVideo, false);
    EXPECT_TRUE(input().getCaptureVideo());
}

TEST_F(ImageStoreChannelRig, TheInputStaysDirtyUntilItsSaveHasRun) {
    FakeBus bus;
    channel().setImageStoreBus(&bus);
    EXPECT_TRUE(bus.mVideoKey);
    bus.mDirty = true;
    CFrameMsg test;
    test.setOperationType(kIOCOpTypeTestNVDirtyFlag);
    ASSERT_EQ(input().processMsg(test), kIOCSuccess);
    bool dirty = false;
    test.getParamVal1(dirty);
    EXPECT_TRUE(dirty);
    EXPECT_TRUE(bus.mDirty);
    // A save with no node writes nothing, so the bus stays dirty.
    CFrameMsg empty;
    empty.setOperationType(kIOCOpTypeNVSave);
    input().processMsg(empty);
    EXPECT_TRUE(bus.mDirty);
    CXmlDoc doc;
    XMLNode node{doc};
    CFrameMsg save;
    save.setOperationType(kIOCOpTypeNVSave);
    save.setXmlNode(&node);
    input().processMsg(save);
    EXPECT_EQ(bus.mSaves, 1);
    EXPECT_FALSE(bus.mDirty);
    // After a user load the tests answer dirty until the save has run.
    CFrameMsg load;
    load.setOperationType(kIOCOpTypeUserLoad);
    load.setXmlNode(&node);
    input().processMsg(load);
    auto answer = [this] {
        CFrameMsg again;
        again.setOperationType(kIOCOpTypeTestNVDirtyFlag);
        input().processMsg(again);
        bool dirty = false;
        again.getParamVal1(dirty);
        return dirty;
    };
    EXPECT_TRUE(answer());
    EXPECT_TRUE(answer());
    input().processMsg(save);
    EXPECT_FALSE(answer());
    fields(1);
    EXPECT_EQ(bus.mUpdates, 1);
    channel().setImageStoreBus(nullptr);
}

TEST_F(ImageStoreChannelRig, TheOutputDisplaysStillsAndEmptiesForImageZero) {
    mLogical.addStill(12);
    output().loadDisplay(12, false, 0, false);
    EXPECT_EQ(output().getDisplayImageId(), 12u);
    EXPECT_TRUE(output().getLoad());
    EXPECT_TRUE(mEngine.saw("load 12 0"));
    EXPECT_EQ(channel().getMarkInPoint(), 0u);
    EXPECT_EQ(channel().getMarkOutPoint(), 0u);
    mEngine.mCalls.clear();
    output().loadDisplay(0ul, false, 0, false);
    EXPECT_EQ(output().getDisplayImageId(), 0u);
    EXPECT_EQ(output().getEMemImageId(), 0u);
    EXPECT_TRUE(mEngine.saw("eject"));
    // An image the manager does not hold keeps its number until it comes.
    output().loadDisplay(40, false, 0, false);
    EXPECT_EQ(output().getDisplayImageId(), 40u);
    mLogical.addStill(40);
    mEngine.mCalls.clear();
    channel().updateLoadedImage(40);
    EXPECT_TRUE(mEngine.saw("load 40 0"));
    EXPECT_EQ(CLogicalImageStoreEMemOutput::limitMark(12000, 300), 300);
    EXPECT_EQ(CLogicalImageStoreEMemOutput::limitMark(-5, 300), 0);
}

TEST_F(ImageStoreChannelRig, EEMonitoringStartsAfterTheCountdown) {
    enable();
    mLogical.addStill(12);
    output().loadDisplay(12, false, 0, false);
    setOn(output(), kPIDImageStoreOutputStatus, static_cast<short>(1));
    EXPECT_TRUE(mEngine.saw("stop"));
    EXPECT_FALSE(mEngine.saw("ee"));
    channel().postQueueProcessing();
    // The E-E goes through the machine-control queue.
    EXPECT_FALSE(mEngine.saw("ee"));
    task()->purgeMachineCtrlEventsQ();
    EXPECT_TRUE(mEngine.saw("ee"));
    EXPECT_EQ(output().getDisplayImageId(), 0u);
    // Bounce needs loop.
    setOn(output(), kPIDExtDevEMemBounceMode, true);
    EXPECT_FALSE(output().getBounceMode());
    setOn(output(), kPIDExtDevEMemLoopEnable, true);
    setOn(output(), kPIDExtDevEMemBounceMode, true);
    EXPECT_TRUE(output().getBounceMode());
    setOn(output(), kPIDExtDevEMemLoopEnable, false);
    EXPECT_FALSE(output().getBounceMode());
}

TEST_F(ImageStoreChannelRig, ARunLoadsCuesAndPlaysOnlyWithAnImage) {
    // Load with image 0: the load clears and nothing is commanded.
    setOn(output(), kPIDExtDevLoad, true);
    output().doParamRun();
    EXPECT_FALSE(output().getLoad());
    EXPECT_TRUE(mEngine.mCalls.empty());
    // A still displayed: cue and load with cue point 120 keep the marks.
    mLogical.addStill(12);
    output().loadDisplay(12, false, 0, false);
    mEngine.mCalls.clear();
    setOn(output(), kPIDExtDevCue, true);
    setOn(output(), kPIDExtDevEMemCuePoint, 120ul);
    setOn(output(), kPIDExtDevLoad, true);
    setOn(output(), kPIDExtDevShuttleRate, static_cast<short>(50));
    output().doParamRun();
    EXPECT_TRUE(mEngine.saw("load 12 120")) << mEngine.mCalls.size();
    EXPECT_TRUE(mEngine.saw("play 0.500000"));
}

TEST_F(ImageStoreChannelRig, TheStillStoreTransportSetsModesAndHoldsThePositionToTheClip) {
    const std::pair<float, unsigned short> plays[] = {
        {100.0f, 1}, {-100.0f, 32769}, {0.0f, 4097}, {50.0f, 4097}, {-50.0f, 36865}};
    for (const auto& [speed, mode] : plays) {
        output().play(speed);
        EXPECT_EQ(output().getTransportMode(), mode) << speed;
    }
    output().shuttle(-1.0f);
    EXPECT_EQ(output().getTransportMode(), 40961);
    output().shuttle(0.0f);
    EXPECT_EQ(output().getTransportMode(), 8193);
    // Without an image a position is taken as it is.
    output().go_to(500.0f);
    EXPECT_FLOAT_EQ(output().getPosition(), 500.0f);
    EXPECT_EQ(output().getTransportMode(), 2);
    CImageMetadataItem clip(kRefType1080, 60);
    clip.setImageID(30);
    clip.setClipLength(300);
    clip.setMarkIn(1);
    clip.setMarkOut(300);
    mLogical.mImages.emplace(30, clip);
    output().loadDisplay(30ul, false, 0, false);
    output().go_to(12000.0f);
    EXPECT_FLOAT_EQ(output().getPosition(), 300.0f);
    // Jogged before the clip, the limit gives 0 and the parameter's
    // lowest position, 1, is what it holds.
    output().jog(-400.0f);
    EXPECT_FLOAT_EQ(output().getPosition(), 1.0f);
    // A panel's relative steps, the largest either way, stay on the clip.
    const std::pair<short, float> steps[] = {
        {32767, 300.0f}, {-32768, 1.0f}, {10, 11.0f}, {-5, 6.0f}};
    for (const auto& [delta, position] : steps) {
        CPISetData step(kPIDImageStorePosition, 0, kCpl2Relative, true);
        step.setVal(delta);
        output().setRel(step);
        EXPECT_FLOAT_EQ(output().getPosition(), position) << delta;
    }
}

TEST_F(ImageStoreChannelRig, CropDefaultsFollowTheLineStandard) {
    float x = 0.0f;
    float y = 0.0f;
    for (bool wide : {false, true}) {
        CLogicalImageStoreEMemOutput::apertureOf(3, wide, x, y);
        EXPECT_FLOAT_EQ(x, 16.271187f);
        EXPECT_FLOAT_EQ(y, 9.152542f);
        CLogicalImageStoreEMemOutput::apertureOf(2, wide, x, y);
        EXPECT_FLOAT_EQ(x, 16.410257f);
        EXPECT_FLOAT_EQ(y, 9.230770f);
    }
    CLogicalImageStoreEMemOutput::apertureOf(0, false, x, y);
    EXPECT_FLOAT_EQ(x, 4.067797f);
    CLogicalImageStoreEMemOutput::cleanApertureOf(0, false, x, y);
    EXPECT_FLOAT_EQ(x, 4.0f);
    CLogicalImageStoreEMemOutput::cleanApertureOf(1, true, x, y);
    EXPECT_FLOAT_EQ(y, 9.0f);
}

// A mark set on the channel's cue data reaches the channel's own hooks: the
// E-MEM output and the engine channel take it, in fields.
TEST_F(ImageStoreChannelRig, ACueDataMarkReachesTheEngine) {
    enable();
    CCue cue(&mMap, kSuite1);
    channel().setCueData(cue.getCueData(35));
    setOn(*cue.getCueData(35), kPIDMarkInPoint, 300ul);
    setOn(*cue.getCueData(35), kPIDMarkOutPointFields, 900ul);
    channel().setCueData(nullptr);
    EXPECT_TRUE(mEngine.saw("in 600"));
    EXPECT_TRUE(mEngine.saw("out 900"));
}

// Going on air, a channel whose auto start is set from its output plays,
// and its output shows it on air.
TEST_F(ImageStoreChannelRig, OnAirTheChannelAutoStartsAndItsOutputShowsIt) {
    enable();
    const unsigned long out = output().getDevice().getID();
    CPISetData set(kPIDAutoStartStatus, out, kCpl2Absolute, true);
    set.setVal(true);
    ASSERT_EQ(mMap.setParamValue(set), 0);
    channel().notifyOnAirStatus(true);
    ASSERT_FALSE(queue()->isEmpty());
    EXPECT_EQ(queue()->scan().mEventID, kMachineCtrlEventPlay);
    auto* onAir = dynamic_cast<CParamBool*>(mMap.getAppParamObject(kPIDSourceOnAir, out, 0));
    ASSERT_NE(onAir, nullptr);
    EXPECT_TRUE(onAir->hcGetVal());
}

// E-E and marks need an enabled machine: a disabled one queues the
// device-disable event and leaves the engine, the output and the record
// enable as they were.
TEST_F(ImageStoreChannelRig, ADisabledChannelQueuesTheDeviceDisableEventForEEAndMarks) {
    enable();
    config(35)->setEnabled(false);
    ASSERT_FALSE(channel().SrcMachineEnabled());
    mLogical.addStill(12);
    output().loadDisplay(12, false, 0, false);
    mEngine.mCalls.clear();
    CCue cue(&mMap, kSuite1);
    channel().setCueData(cue.getCueData(35));
    struct Step {
        const char* what;
        std::function<void()> run;
    };
    const Step steps[] = {
        {"E-E", [&] { channel().showEE(0); }},
        {"mark-in", [&] { setOn(*cue.getCueData(35), kPIDMarkInPointFields, 40ul); }},
        {"mark-out", [&] { setOn(*cue.getCueData(35), kPIDMarkOutPointFields, 80ul); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.run();
        ASSERT_EQ(queue()->size(), 1u);
        EXPECT_EQ(queue()->scan().mEventID, kMachineCtrlEventDeviceDisable);
        queue()->pop();
    }
    EXPECT_TRUE(mEngine.mCalls.empty());
    EXPECT_EQ(mLogical.mImages.at(12).getMarkIn(), 1);
    channel().setCueData(nullptr);
}

// The channel's own and its cue data's parameters show under the E-MEM
// output's device as the same parameters, and a panel's set there reaches
// them; the cue data's leave the output with it.
TEST_F(ImageStoreChannelRig, TheOutputShowsTheChannelsParametersAndPassesItsSetsOn) {
    enable();
    CCue cue(&mMap, kSuite1);
    CCueData& data = *cue.getCueData(35);
    channel().setCueData(&data);
    const unsigned long out = output().getDevice().getID();
    const unsigned long machine = channel().getDevice().getID();
    const PIDType shown[] = {
        kPIDAutoStartStatus,    kPIDVariablePlaySpeed,    kPIDVariablePlaySpeedStatus,
        kPIDCurrTimeCode,       kPIDCurrentFieldTimeCode, kPIDMarkInStatus,
        kPIDMarkInPoint,        kPIDMarkInPointFields,    kPIDMarkOutPoint,
        kPIDMarkOutPointFields, kPIDExtDevLoop,           kPIDBounceMode};
    for (PIDType pid : shown) {
        SCOPED_TRACE(pid);
        CParam* p = mMap.getAppParamObject(pid, out, 0);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p, mMap.getAppParamObject(pid, machine, 0));
    }
    auto* mute =
        dynamic_cast<CParamBool*>(mMap.getAppParamObject(kPIDExtDevAudioMuteEnable, out, 0));
    auto* storeMute = dynamic_cast<CParamBool*>(mMap.getAppParamObject(kPIDImageStoreMute, out, 0));
    ASSERT_NE(mute, nullptr);
    ASSERT_NE(storeMute, nullptr);

    auto set = [&](PIDType pid, auto value) {
        CPISetData msg(pid, out, kCpl2Absolute, true);
        msg.setVal(value);
        EXPECT_EQ(mMap.setParamValue(msg), 0) << pid;
    };
    set(kPIDExtDevAudioMuteEnable, true);
    EXPECT_TRUE(mute->hcGetVal());
    EXPECT_TRUE(storeMute->hcGetVal());
    set(kPIDImageStoreMute, false);
    EXPECT_FALSE(mute->hcGetVal());
    EXPECT_FALSE(channel().getAudioMute());
    set(kPIDAutoStartStatus, true);
    EXPECT_TRUE(channel().getAutoStartStatus());
    set(kPIDMarkInPointFields, 7ul);
    EXPECT_EQ(data.getMarkInPoint(), 3u);
    EXPECT_EQ(data.getMarkInStatus(), 1);
    EXPECT_TRUE(mEngine.saw("in 7"));
    set(kPIDExtDevLoop, true);
    EXPECT_TRUE(data.getLoopStatus());

    channel().setCueData(nullptr);
    EXPECT_EQ(mMap.getAppParamObject(kPIDMarkInPoint, out, 0), nullptr);
    EXPECT_NE(mMap.getAppParamObject(kPIDAutoStartStatus, out, 0), nullptr);
}

// Each parameter under the machine's device has one owner: the marks in
// fields are the cue data's, the record lengths the machine's, which the
// input shows too; the displayed image's marks go into the cue data
// without coming back to the image. The machines and the cue then go
// without a registration missing.
TEST_F(ImageStoreChannelRig, TheMarksAndRecordLengthsHaveOneOwnerAndGoCleanly) {
    auto cue = std::make_unique<CCue>(&mMap, kSuite1);
    CCueData& data = *cue->getCueData(35);
    channel().setCueData(&data);
    const unsigned long machine = channel().getDevice().getID();
    EXPECT_EQ(mMap.getAppParamObject(kPIDMarkInPointFields, machine, 0),
              data.markParam(kPIDMarkInPointFields));
    EXPECT_EQ(mMap.getAppParamObject(kPIDMarkOutPointFields, machine, 0),
              data.markParam(kPIDMarkOutPointFields));
    channel().setRecordDuration(100);
    auto* frames =
        dynamic_cast<CParamUInt32*>(mMap.getAppParamObject(kPIDRecordDuration, machine, 0));
    ASSERT_NE(frames, nullptr);
    EXPECT_EQ(frames->hcGetVal(), 100u);
    EXPECT_EQ(mMap.getAppParamObject(kPIDRecordDuration, input().getDevice().getID(), 0), frames);

    mLogical.addStill(12);
    CImageMetadataItem clip(kRefType1080, 60);
    clip.setImageID(14);
    clip.setClipLength(200);
    clip.setMarkIn(20);
    clip.setMarkOut(180);
    mLogical.mImages.emplace(14, clip);
    mEngine.mCalls.clear();
    output().loadDisplay(14, false, 0, false);
    EXPECT_EQ(data.getMarkInFieldsPoint(), 20u);
    EXPECT_EQ(data.getMarkOutFieldsPoint(), 180u);
    EXPECT_EQ(channel().getMarkInPoint(), 20u);
    EXPECT_FALSE(mEngine.sawStart("in "));
    EXPECT_EQ(mLogical.mImages.at(14).getMarkIn(), 20);

    testing::internal::CaptureStdout();
    cue.reset();
    mSuite.reset();
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_EQ(said.find("The object PID:"), std::string::npos) << said;
}

// While another thread hands the cue data the displayed image's marks over
// and over, every mark a panel sets on the machine still reaches the engine
// as the panel set it.
TEST_F(ImageStoreChannelRig, APanelsMarkIsNeverLostWhileTheDisplayedImagesMarksGoOver) {
    enable();
    CCue cue(&mMap, kSuite1);
    channel().setCueData(cue.getCueData(35));
    const unsigned long machine = channel().getDevice().getID();
    std::atomic<bool> done{false};
    std::atomic<int> handedOver{0};
    std::thread display([&] {
        while (!done.load()) {
            channel().setMarkInPoint(20);
            channel().setMarkOutPoint(180);
            handedOver.fetch_add(1);
        }
    });
    while (handedOver.load() == 0)
        std::this_thread::yield();
    std::vector<unsigned long> lost;
    for (unsigned long n = 1; n <= 300; ++n) {
        mEngine.mCalls.clear();
        const int before = handedOver.load();
        CPISetData in(kPIDMarkInPointFields, machine, kCpl2Absolute, true);
        in.setVal(1000 + n);
        ASSERT_EQ(mMap.setParamValue(in), 0);
        CPISetData out(kPIDMarkOutPointFields, machine, kCpl2Absolute, true);
        out.setVal(5000 + n);
        ASSERT_EQ(mMap.setParamValue(out), 0);
        if (!mEngine.saw("in " + std::to_string(1000 + n)) ||
            !mEngine.saw("out " + std::to_string(5000 + n)))
            lost.push_back(n);
        // The next sets go in while the other thread is at it again.
        while (handedOver.load() == before)
            std::this_thread::yield();
    }
    done.store(true);
    display.join();
    EXPECT_TRUE(lost.empty()) << lost.size() << " of 300 panel marks lost";
    EXPECT_FALSE(mEngine.sawStart("in 20"));
    channel().setCueData(nullptr);
}

}  // namespace logical_image_store_channel_test

namespace logical_image_store_channel_test {

namespace {

// Machine 35 with the rig's engine channel as its front end, configured and
// opened as the frame does once it is ready.
class ImageStoreMachineRig : public ImageStoreChannelRig {
protected:
    void SetUp() override {
        ImageStoreChannelRig::SetUp();
        CFieldTimer::init(nullptr);
        CFieldTimer::enable();
        ASSERT_NE(machine(), nullptr);
        EXPECT_EQ(machine()->attach(CPhysicalInternalSrcMachine::kTypeImageStoreOutput, &mEngine),
                  0);
        configure(35, 3, "Stills");
        mEngine.mCalls.clear();
    }
    CPhysicalImageStoreMachine* machine() {
        return dynamic_cast<CPhysicalImageStoreMachine*>(physical(35));
    }
    void panel(unsigned short eid) {
        CpiEventData ev(eid, CPhysicalSrcMachine::logicalDID(35).getID());
        channel().enjoyEvent(ev);
        task()->purgeMachineCtrlEventsQ();
        // The mode the command leaves is applied by the channel's field pass.
        fields(1);
    }
    CMachineCtrlQDescriptor descriptor(eMachineCtrlEventID event) {
        CMachineCtrlQDescriptor d;
        d.mEventID = event;
        d.mMachineID = 35;
        return d;
    }
};

}  // namespace

// E-E goes through the queue; a load sent straight to the engine before the
// queue runs still comes after it, and the queued run is then passed. With
// nothing between, the queued E-E runs from the queue.
TEST_F(ImageStoreMachineRig, AQueuedEEKeepsItsPlaceBeforeADirectLoad) {
    const auto eeAndLoads = [&] {
        std::vector<std::string> calls;
        for (const std::string& c : mEngine.mCalls)
            if (c == "ee" || c.rfind("load", 0) == 0 || c.rfind("in ", 0) == 0)
                calls.push_back(c);
        return calls;
    };
    channel().showEE(0);
    EXPECT_FALSE(mEngine.saw("ee"));
    channel().loadAndCueClip("12", 0, false);
    channel().setMarkInTimeCode(40);
    EXPECT_EQ(eeAndLoads(), (std::vector<std::string>{"ee", "load 12 0", "in 40"}));
    task()->purgeMachineCtrlEventsQ();
    EXPECT_EQ(eeAndLoads(), (std::vector<std::string>{"ee", "load 12 0", "in 40"}));

    mEngine.mCalls.clear();
    channel().showEE(0);
    task()->purgeMachineCtrlEventsQ();
    channel().loadAndCueClip("13", 0, false);
    EXPECT_EQ(eeAndLoads(), (std::vector<std::string>{"ee", "load 13 0"}));
}

// A panel row's transport on an image store machine goes through the machine
// events queue and the physical machine to the engine's channel.
TEST_F(ImageStoreMachineRig, APanelRowsTransportReachesTheEngineChannel) {
    EXPECT_TRUE(channel().isOpen());
    EXPECT_TRUE(mEngine.mOpen);
    struct Row {
        unsigned short eid;
        const char* call;
        unsigned short mode;
    };
    const Row rows[] = {
        {CLogicalSrcMachine::kEIDPlay, "play", CPhysicalSrcMachine::kModePlay},
        {CLogicalSrcMachine::kEIDStop, "stop", CPhysicalSrcMachine::kModeStop},
        {CLogicalSrcMachine::kEIDFastForward, "play 3.000000", CPhysicalSrcMachine::kModeFastForward},
        {CLogicalSrcMachine::kEIDRewind, "play -3.000000", CPhysicalSrcMachine::kModeRewind},
        // A jog keeps the mode the machine was in.
        {CLogicalSrcMachine::kEIDForwardJog, "jog+", CPhysicalSrcMachine::kModeRewind},
        {CLogicalSrcMachine::kEIDReverseJog, "jog-", CPhysicalSrcMachine::kModeRewind},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.call);
        mEngine.mCalls.clear();
        panel(row.eid);
        EXPECT_TRUE(mEngine.saw(row.call));
        EXPECT_EQ(channel().getDeviceTransportMode(), row.mode);
    }
}

// A queued record and its set-up never reach the engine (they would write
// over the loaded image), nor a queued eject (a record enable queues one,
// which would cut the recording). A panel row's record is the record
// input's, into a fresh temporary image.
TEST_F(ImageStoreMachineRig, APanelRowsRecordMakesATemporaryImageAndNeverWritesOverTheLoadedOne) {
    CMachineCtrlQDescriptor forRecord = descriptor(kMachineCtrlEventLoadAndCueForRecord);
    ASSERT_TRUE(forRecord.setClipName("25"));
    for (const CMachineCtrlQDescriptor& d :
         {forRecord, descriptor(kMachineCtrlEventRecord),
          descriptor(kMachineCtrlEventTimedRecord), descriptor(kMachineCtrlEventEjectClip)})
        EXPECT_EQ(machine()->executeMachineCtrlEvents(d, 2), 2) << d.mEventID;
    EXPECT_TRUE(mEngine.mCalls.empty());

    panel(CLogicalSrcMachine::kEIDRecord);
    EXPECT_TRUE(input().isRecording());
    // The record enable's eject is not sent after the record has started.
    const auto started = std::find_if(mEngine.mCalls.begin(), mEngine.mCalls.end(),
                                      [](const std::string& c) { return c.rfind("record ", 0) == 0; });
    ASSERT_NE(started, mEngine.mCalls.end());
    EXPECT_EQ(std::find(started, mEngine.mCalls.end(), "eject"), mEngine.mCalls.end());
    EXPECT_EQ(mLogical.mNewImages, 1);
    EXPECT_TRUE(mEngine.saw("forrecord 9999"));
    EXPECT_TRUE(mEngine.sawStart("record "));
    EXPECT_FALSE(mEngine.saw("forrecord 25"));
}

// A queued command that keeps the mode answers the mode the machine had when
// it ran; the engine's newer mode, waiting for the field, is not undone.
TEST_F(ImageStoreMachineRig, AQueuedCommandsStaleAnswerDoesNotUndoTheEnginesMode) {
    panel(CLogicalSrcMachine::kEIDStop);
    ASSERT_EQ(channel().getDeviceTransportMode(), CPhysicalSrcMachine::kModeStop);
    channel().updateTransportMode(CPhysicalSrcMachine::kModeRecord);
    channel().executeMachineCtrlEvents(descriptor(kMachineCtrlEventEjectClip));
    fields(1);
    EXPECT_EQ(channel().getDeviceTransportMode(), CPhysicalSrcMachine::kModeRecord);
    // Once applied, the engine's next mode is taken.
    channel().updateTransportMode(CPhysicalSrcMachine::kModeStop);
    fields(1);
    EXPECT_EQ(channel().getDeviceTransportMode(), CPhysicalSrcMachine::kModeStop);
}

// Opening binds the holder's status and names the suite; closing ejects
// (the engine's close does), unbinds and leaves the channel to no suite.
TEST_F(ImageStoreMachineRig, OpenAndCloseSetTheChannelsSuiteAndItsStatusSink) {
    EXPECT_EQ(mEngine.mpMachine, static_cast<CImageStoreLogicalChannelIF*>(&channel()));
    EXPECT_EQ(mEngine.mSuite, static_cast<int>(kSuite1));
    EXPECT_EQ(mEngine.mpOwner, machine());
    EXPECT_TRUE(machine()->isRecordCapable());
    EXPECT_EQ(machine()->getChannelNumber(), 3);
    machine()->close();
    EXPECT_FALSE(mEngine.mOpen);
    EXPECT_EQ(mEngine.mpMachine, nullptr);
    EXPECT_EQ(mEngine.mSuite, 3);
    EXPECT_FALSE(machine()->isRecordCapable());
    // The channel stays the front end; the next holder's open binds again.
    EXPECT_EQ(machine()->getInternalChannel(), &mEngine);
    machine()->newSourceMachine();
    EXPECT_TRUE(machine()->open());
    EXPECT_EQ(mEngine.mpMachine, static_cast<CImageStoreLogicalChannelIF*>(&channel()));
    EXPECT_EQ(mEngine.mSuite, static_cast<int>(kSuite1));
    EXPECT_TRUE(machine()->isRecordCapable());
}

TEST_F(ImageStoreMachineRig, ShowEEAndNopTestAnswerTheirModesOnlyWhenOpen) {
    for (unsigned short current : {0, 1, 0x20}) {
        EXPECT_EQ(machine()->executeMachineCtrlEvents(descriptor(kMachineCtrlEventShowEE), current),
                  CPhysicalSrcMachine::kModeStop);
        EXPECT_EQ(
            machine()->executeMachineCtrlEvents(descriptor(kMachineCtrlEventNopTest), current),
            current);
    }
    EXPECT_TRUE(mEngine.saw("ee"));
    EXPECT_TRUE(mEngine.saw("nop"));
    mEngine.mCalls.clear();
    mEngine.mOpen = false;
    EXPECT_EQ(machine()->executeMachineCtrlEvents(descriptor(kMachineCtrlEventShowEE), 1), 1);
    EXPECT_EQ(machine()->executeMachineCtrlEvents(descriptor(kMachineCtrlEventPlay), 2), 2);
    EXPECT_TRUE(mEngine.mCalls.empty());
}

TEST_F(ImageStoreMachineRig, SettingsGoToTheEngineChannelAsItsCodes) {
    using C = CImageMetadataItem;
    const std::pair<C::eImageComponents, unsigned long> codes[] = {
        {C::kImageComponents0, 1},
        {C::kImageComponents1, 5},
        {C::kImageComponents2, 4},
        {C::kImageComponents3, 0}};
    for (const auto& [components, code] : codes) {
        mEngine.mCalls.clear();
        channel().setRecordElements(components);
        EXPECT_TRUE(mEngine.saw("elements " + std::to_string(code))) << code;
    }
    machine()->setInput(2);
    EXPECT_TRUE(mEngine.saw("input 2"));
    EXPECT_TRUE(machine()->setFreezeMode(1));
    EXPECT_TRUE(mEngine.saw("freeze 1"));
}

// The engine's channel goes first at frame end: the machine forgets it and
// answers as one without a channel.
TEST_F(ImageStoreMachineRig, AMachineWhoseChannelWentAnswersAsOneWithout) {
    ASSERT_NE(mEngine.mpOwner, nullptr);
    mEngine.mpOwner->engineChannelGone(&mEngine);
    EXPECT_EQ(machine()->getInternalChannel(), nullptr);
    EXPECT_EQ(machine()->getImageStoreChannel(), nullptr);
    EXPECT_EQ(machine()->jogForward(), -1);
    EXPECT_EQ(machine()->jogReverse(), -1);
    EXPECT_EQ(machine()->getChannelNumber(), 0);
    EXPECT_FALSE(machine()->isOpen());
    EXPECT_FALSE(machine()->setFreezeMode(1));
    mEngine.mCalls.clear();
    EXPECT_EQ(machine()->executeMachineCtrlEvents(descriptor(kMachineCtrlEventPlay), 2), 2);
    EXPECT_TRUE(mEngine.mCalls.empty());
}

// The acquisition map's op action 11 makes a channel the front end of
// machine channel + 32, for the image store type only.
TEST_F(ImageStoreMachineRig, TheAcquisitionMapAttachesAnImageStoreChannelByNumber) {
    FakeEngine other;
    struct Case {
        short type;
        unsigned long channel;
        eIOCReturnType result;
    };
    for (const Case& c : {Case{4, 4, kIOCFail}, Case{5, 0, kIOCFail}, Case{5, 11, kIOCFail},
                          Case{5, 4, kIOCSuccess}}) {
        CFrameMsg msg;
        msg.setOperationType(kIOCOpTypeOpActionCustom);
        msg.setOpAction(11);
        msg.setVoidPtr(&other);
        msg.setParamVal2(c.type);
        msg.setParamVal3(c.channel);
        testing::internal::CaptureStdout();
        EXPECT_EQ(mManager->getAcquisitionMap()->processMsg(msg), c.result) << c.channel;
        testing::internal::GetCapturedStdout();
    }
    auto* machine36 = dynamic_cast<CPhysicalImageStoreMachine*>(physical(36));
    ASSERT_NE(machine36, nullptr);
    EXPECT_EQ(machine36->getInternalChannel(), &other);
    EXPECT_EQ(other.mpOwner, machine36);
    EXPECT_EQ(machine()->getInternalChannel(), &mEngine);
    machine36->engineChannelGone(&other);
}

}  // namespace logical_image_store_channel_test

namespace logical_image_store_channel_test {

// While the suite holds the channel, its two outputs show the engine
// channel's outputs in the suite's source table; once each way.
TEST_F(ImageStoreChannelRig, TheOutputsMapTheirSourceTableRowsWhileAssigned) {
    struct Table : CImageStoreSourceTableIF {
        void assignOutput(SuiteIDType suite, unsigned short logical,
                          unsigned short physical) override {
            assigned.push_back({static_cast<int>(suite), logical, physical});
        }
        void releaseOutput(unsigned short physical) override { released.push_back(physical); }
        std::vector<std::vector<int>> assigned;
        std::vector<int> released;
    } table;
    CServiceRegistry::instance().provide<CImageStoreSourceTableIF>(&table);
    for (int pass = 0; pass < 2; ++pass) {
        output().suiteAssign();
        channel().getOutput().suiteAssign();
    }
    const int suite = static_cast<int>(kSuite1);
    EXPECT_EQ(table.assigned, (std::vector<std::vector<int>>{{suite, 5, 5}, {suite, 6, 6}}));
    for (int pass = 0; pass < 2; ++pass) {
        output().suiteRelease();
        channel().getOutput().suiteRelease();
    }
    EXPECT_EQ(table.released, (std::vector<int>{5, 6}));
    // Without an engine channel there is no physical output to show.
    table.assigned.clear();
    channel().setEngineChannel(nullptr);
    output().suiteAssign();
    EXPECT_TRUE(table.assigned.empty());
    output().suiteRelease();
    CServiceRegistry::instance().withdraw<CImageStoreSourceTableIF>(&table);
}

}  // namespace logical_image_store_channel_test
