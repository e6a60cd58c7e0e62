// Macros written by the first switcher model (version 2 or lower) carry its
// source numbers: bus source sets and source select events get this frame's
// numbers when such a macro is loaded or played.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "api/cpi/ObjMap.h"
#include "api/cpi/SysCPLIF.h"
#include "core/FrameMsg.h"
#include "fileops/FileOpsManager.h"
#include "fileops/SysPaths.h"
#include "ids/PIDType.h"
#include "macros/FrFeatureMacroMgr.h"
#include "macros/MacroBase.h"
#include "macros/MacroDiskRig.h"
#include "macros/MacroList.h"
#include "macros/MacroRecordPlay.h"
#include "panellink/CPISetData.h"
#include "panellink/CpiEventData.h"
#include "platform/FileSync.h"
#include "platform/FrameRoot.h"
#include "suites/SuiteSourceRemapping.h"

namespace macro_translate_test {

namespace {

namespace fs = std::filesystem;

using macro_test::kMacroDid;
const unsigned long kBusDid = 0x01000101ul;
constexpr unsigned short kEIDBusSourceSelect = 126;

CPISetData sourceSet(PIDType pid, unsigned short value, eCPLDataType type = kCplUInt16,
                     unsigned long did = kBusDid) {
    CPISetData data(pid, did, kCpl2Absolute, true);
    if (type == kCplInt16)
        data.setVal(static_cast<short>(value));
    else if (type == kCplUInt32)
        data.setVal(static_cast<unsigned long>(value));
    else
        data.setVal(value);
    return data;
}

CpiEventData sourceEvent(std::vector<unsigned char> extra, unsigned short eid = kEIDBusSourceSelect,
                         unsigned long did = kBusDid) {
    CpiEventData event(eid, did);
    event.setExtraData(extra.data(), extra.size());
    return event;
}

std::vector<unsigned char> extraOf(const CpiEventData& event) {
    const unsigned char* p = event.getVal(nullptr);
    return std::vector<unsigned char>(p, p + event.getExtraDataSize());
}

template <class Message>
CMacroCommand commandOf(eIOCOpType op, Message message) {
    std::vector<unsigned char> bytes(message.getDataSize());
    EXPECT_NE(message.streamDataOut(bytes.data(), bytes.size()), 0u);
    return CMacroCommand(op, static_cast<int>(bytes.size()), bytes.data());
}

// The file text of a macro of the given version holding the commands.
std::string macroFile(int version, const std::string& packedName,
                      const std::vector<CMacroCommand>& commands) {
    CMacro macro(0, "C:\\m\\macro001.nva");
    for (const CMacroCommand& command : commands)
        macro.appendCommand(command);
    std::string text = macro.formatMacroFile();
    text.replace(0, text.find('\n'), "#MACRO:V" + std::to_string(version));
    text.replace(text.find('\n') + 1, 0, packedName);
    return text;
}

TEST(MacroTranslate, FixedSourcesBelowTheOldMaximumOfOldMacrosOnly) {
    const struct {
        int alias, version, expect;
    } cases[] = {
        {201, 2, 701}, {249, 2, 751}, {249, 1, 751}, {250, 2, 0},
        {233, 2, 0},  // no counterpart
        {249, 3, 0},   {100, 2, 0},   {0x10000 + 201, 2, 701},  // compared as 16 bits
    };
    for (const auto& c : cases)
        EXPECT_EQ(static_cast<int>(CMacroBase::translateFixedSourcesToLatest(
                      static_cast<eAliasID>(c.alias), c.version)),
                  c.expect)
            << c.alias << " V" << c.version;
}

TEST(MacroTranslate, BusSourceSetsOfOldMacrosGetTheFrameSource) {
    const struct {
        const char* what;
        PIDType pid;
        unsigned short value;
        int version;
        eCPLDataType type;
        bool changed;
        unsigned short expect;
    } cases[] = {
        {"Preview 249 in V2", kPIDPreview, 249, 2, kCplUInt16, true, 751},
        {"Preview 250 in V2", kPIDPreview, 250, 2, kCplUInt16, false, 250},
        {"Preview 249 in V3", kPIDPreview, 249, 3, kCplUInt16, false, 249},
        {"no counterpart", kPIDPreview, 233, 2, kCplUInt16, false, 233},
        {"fill front in V1", kPIDBusSourceFillFront, 201, 1, kCplUInt16, true, 701},
        {"PvwPri signed", kPIDPvwPri, 240, 2, kCplInt16, true, 740},
        {"cut back", kPIDBusSourceCutBack, 207, 2, kCplUInt16, true, 708},
        {"bus source back", kPIDBusSourceBack, 245, 2, kCplUInt16, true, 747},
        {"another PID", static_cast<PIDType>(4158), 249, 2, kCplUInt16, false, 249},
        // A 32-bit value is no source number of these sets: cutting it to
        // 16 bits would change it.
        {"32-bit value", kPIDPreview, 249, 2, kCplUInt32, false, 249},
    };
    for (const auto& c : cases) {
        CPISetData data = sourceSet(c.pid, c.value, c.type);
        EXPECT_EQ(CMacroBase::translateToLatestMacroVrs(data, c.version), c.changed) << c.what;
        EXPECT_EQ(data.getVal(static_cast<unsigned short>(0)), c.expect) << c.what;
        EXPECT_EQ(data.getValueType(), c.type) << c.what;
        EXPECT_EQ(data.getPID(), c.pid) << c.what;
    }
}

TEST(MacroTranslate, SourceSelectEventsWithTheirWholeExtraPartOnly) {
    using Bytes = std::vector<unsigned char>;
    const struct {
        const char* what;
        unsigned short eid;
        Bytes extra;
        int version;
        bool changed;
        Bytes expect;
    } cases[] = {
        {"249, flag 1", kEIDBusSourceSelect, {0, 249, 7, 1}, 2, true, {0x02, 0xEF, 7, 1}},
        {"flag other than 1", kEIDBusSourceSelect, {0, 201, 9, 5}, 2, true, {0x02, 0xBD, 9, 0}},
        {"bytes behind stay", kEIDBusSourceSelect, {0, 201, 9, 0, 0xAA, 0xBB}, 1, true,
         {0x02, 0xBD, 9, 0, 0xAA, 0xBB}},
        {"short extra part", kEIDBusSourceSelect, {0, 249, 7}, 2, false, {0, 249, 7}},
        {"no extra part", kEIDBusSourceSelect, {}, 2, false, {}},
        {"version 3", kEIDBusSourceSelect, {0, 249, 7, 1}, 3, false, {0, 249, 7, 1}},
        {"alias 250", kEIDBusSourceSelect, {0, 250, 7, 5}, 2, false, {0, 250, 7, 5}},
        {"another event", 127, {0, 249, 7, 1}, 2, false, {0, 249, 7, 1}},
    };
    for (const auto& c : cases) {
        CpiEventData event = sourceEvent(c.extra, c.eid);
        EXPECT_EQ(CMacroBase::translateToLatestMacroVrs(event, c.version), c.changed) << c.what;
        EXPECT_EQ(extraOf(event), c.expect) << c.what;
        EXPECT_EQ(event.getEid(), c.eid) << c.what;
    }
}

TEST(MacroTranslate, PutCommandKeepsTheCommandsSizeAndRefusesWhatDoesNotFit) {
    CMacro macro(0, "C:\\m\\macro001.nva");
    CpiEventData none;
    EXPECT_FALSE(macro.putCommand(&none, 0));  // no commands
    macro.appendCommand(commandOf(kIOCOpTypeEnjoyEvent, sourceEvent({0, 249, 7, 1})));
    CpiEventData longer = sourceEvent({1, 2, 3, 4, 5});
    EXPECT_FALSE(macro.putCommand(&longer, 0));
    EXPECT_FALSE(macro.putCommand(nullptr, 0));
    CpiEventData same = sourceEvent({0, 1, 2, 3});
    EXPECT_FALSE(macro.putCommand(&same, 1));
    ASSERT_TRUE(macro.putCommand(&same, 0));
    EXPECT_TRUE(*macro.getMacroCmd(0) == commandOf(kIOCOpTypeEnjoyEvent, same));
}

// Whole macros: what is translated is written back into its command; sets
// and events to the macro manager and other commands stay as they are.
TEST(MacroTranslate, TranslateMacroFileRewritesOnlyTranslatedCommandsOfOldMacros) {
    const CMacroCommand preview = commandOf(kIOCOpTypeSetParamVal, sourceSet(kPIDPreview, 249));
    const CMacroCommand toManager = commandOf(
        kIOCOpTypeSetParamVal, sourceSet(kPIDPreview, 249, kCplUInt16, kMacroDid.getID()));
    const CMacroCommand select =
        commandOf(kIOCOpTypeGetSubscribeEventRef, sourceEvent({0, 201, 3, 1}));
    const CMacroCommand shortSelect = commandOf(kIOCOpTypeEnjoyEvent, sourceEvent({0, 201, 3}));
    const CMacroCommand other = commandOf(kIOCOpTypeSetParamVal, sourceSet(kPIDPreview, 250));
    const std::vector<CMacroCommand> all = {preview, toManager, select, shortSelect, other};

    CMacro old(0, "C:\\m\\macro001.nva");
    ASSERT_TRUE(old.parseMacroFile(macroFile(2, "N\tc\tp", all)));
    ASSERT_EQ(old.getMacroVersion(), 2);
    ASSERT_TRUE(old.translateMacroFile());
    EXPECT_EQ(old.getMacroVersion(), 3);
    ASSERT_EQ(old.numberOfCommands(), all.size());
    EXPECT_TRUE(*old.getMacroCmd(0) ==
                commandOf(kIOCOpTypeSetParamVal, sourceSet(kPIDPreview, 751)));
    EXPECT_TRUE(*old.getMacroCmd(1) == toManager);
    EXPECT_TRUE(*old.getMacroCmd(2) ==
                commandOf(kIOCOpTypeGetSubscribeEventRef, sourceEvent({0x02, 0xBD, 3, 1})));
    EXPECT_TRUE(*old.getMacroCmd(3) == shortSelect);
    EXPECT_TRUE(*old.getMacroCmd(4) == other);
    EXPECT_EQ(old.getMacroName(), "N");

    const struct {
        const char* what;
        int version;
        std::vector<CMacroCommand> commands;
    } unchanged[] = {
        {"version 3", 3, all},
        {"nothing to translate", 2, {toManager, shortSelect, other}},
    };
    for (const auto& c : unchanged) {
        CMacro macro(0, "C:\\m\\macro001.nva");
        ASSERT_TRUE(macro.parseMacroFile(macroFile(c.version, "N\t\t", c.commands))) << c.what;
        EXPECT_FALSE(macro.translateMacroFile()) << c.what;
        EXPECT_EQ(macro.getMacroVersion(), c.version) << c.what;
        for (unsigned i = 0; i < c.commands.size(); ++i)
            EXPECT_TRUE(*macro.getMacroCmd(i) == c.commands[i]) << c.what << " " << i;
    }
}

// A chain that keeps the sets' values and the events' extra parts.
class KeepingChain : public CSysCPLIF {
public:
    int setParamValue(CPISetData& data, bool, CtrlSurfaceIndex, CDebugLogCPL*) override {
        std::lock_guard<std::mutex> lock(mLock);
        mValues.push_back(data.getVal(static_cast<unsigned short>(0)));
        mChanged.notify_all();
        return 1;
    }
    int sendEvent(CpiEventData& event, bool, CtrlSurfaceIndex, CDebugLogCPL*) override {
        std::lock_guard<std::mutex> lock(mLock);
        mExtras.push_back(extraOf(event));
        mChanged.notify_all();
        return 1;
    }
    int setList(CpiSetList&, bool, CtrlSurfaceIndex, CDebugLogCPL*) override { return 0; }

    bool waitFor(size_t sets, size_t events) {
        std::unique_lock<std::mutex> lock(mLock);
        return mChanged.wait_for(lock, std::chrono::seconds(30), [&] {
            return mValues.size() >= sets && mExtras.size() >= events;
        });
    }
    std::vector<unsigned short> values() {
        std::lock_guard<std::mutex> lock(mLock);
        return mValues;
    }
    std::vector<std::vector<unsigned char>> extras() {
        std::lock_guard<std::mutex> lock(mLock);
        return mExtras;
    }

private:
    std::mutex mLock;
    std::condition_variable mChanged;
    std::vector<unsigned short> mValues;
    std::vector<std::vector<unsigned char>> mExtras;
};

class MacroTranslateFiles : public macro_test::MacroMgrRig<KeepingChain> {
protected:
    MacroTranslateFiles() : MacroMgrRig("vframe-mtrans-") {}

    CMacroList& list() { return mMgr->getMacroList(); }
    std::string stored(int id) {
        std::string text;
        plat::readWholeFile(list().getPath(id), &text);
        return text;
    }
    bool load(int id, const std::string& body) {
        std::stringstream section(body + "#END\n<END>\n");
        return list().doLoad(section, id);
    }
};

TEST_F(MacroTranslateFiles, LoadingAnOldMacroRewritesItAsVersion3WhenASourceWasTranslated) {
    const CMacroCommand preview = commandOf(kIOCOpTypeSetParamVal, sourceSet(kPIDPreview, 249));
    const CMacroCommand other = commandOf(kIOCOpTypeSetParamVal, sourceSet(kPIDPreview, 250));
    const std::vector<CMacroCommand> translated = {
        commandOf(kIOCOpTypeSetParamVal, sourceSet(kPIDPreview, 751)), other};
    const struct {
        const char* what;
        std::string body;
        std::string expect;
        bool needed;  // translation still asked for afterwards
    } cases[] = {
        {"version 2 with a source", macroFile(2, "N\tc\tp", {preview, other}),
         macroFile(3, "N\tc\tp", translated), false},
        {"version 2 without one", macroFile(2, "N\tc\tp", {other}),
         macroFile(2, "N\tc\tp", {other}), true},
        {"version 3", macroFile(3, "N\tc\tp", {preview, other}),
         macroFile(3, "N\tc\tp", {preview, other}), false},
        // Rewritten as version 3, a "#" name line would be read as one name.
        {"version 1 name and comment", macroFile(1, "N#c", {preview, other}),
         macroFile(3, "N\tc\t", translated), false},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(load(3, c.body)) << c.what;
        EXPECT_EQ(stored(3), c.expect) << c.what;
        EXPECT_EQ(list().isTranslationNeeded(3), c.needed) << c.what;
        EXPECT_EQ(list().getMacroStatus(3, 0), kMacroStop) << c.what;
    }
    EXPECT_EQ(list().getMacroName(3), "N");
    EXPECT_FALSE(list().isTranslationNeeded(4));  // no file
    EXPECT_FALSE(list().isTranslationNeeded(-1));
    EXPECT_FALSE(list().isTranslationNeeded(CMacroList::kNumMacros));
}

// A version 2 file that reached the disk another way is translated as it
// plays; requests to the macro manager are not sent on.
TEST_F(MacroTranslateFiles, PlayingAnOldMacroSendsTheFrameSources) {
    const std::vector<CMacroCommand> commands = {
        commandOf(kIOCOpTypeSetParamVal, sourceSet(kPIDPreview, 249)),
        commandOf(kIOCOpTypeSetParamVal, sourceSet(kPIDPreview, 250)),
        commandOf(kIOCOpTypeEnjoyEvent, sourceEvent({0, 201, 3, 1})),
        commandOf(kIOCOpTypeEnjoyEvent, sourceEvent({0, 201, 3})),
    };
    const std::string path = list().getPath(6);
    ASSERT_TRUE(CFileOpsManager::createDirectoryIfAbsent(
        CFileOpsManager::getDirectoryOfFileName(path)));
    ASSERT_EQ(plat::writeFileDurably(path, macroFile(2, "N\t\t", commands)), 0u);
    EXPECT_TRUE(list().isTranslationNeeded(6));

    CpiEventData run(CFrFeatureMacroMgr::kEIDRun, kMacroDid.getID());
    const unsigned char number[] = {0, 6};
    run.setExtraData(number, sizeof number);
    run.setSurfaceIdx(kSurfaceA);
    mMgr->enjoyEvent(run);
    ASSERT_TRUE(mChain.waitFor(2, 2));
    EXPECT_EQ(mChain.values(), (std::vector<unsigned short>{751, 250}));
    EXPECT_EQ(mChain.extras(),
              (std::vector<std::vector<unsigned char>>{{0x02, 0xBD, 3, 1}, {0, 201, 3}}));
    // Playing changes nothing on the disk.
    EXPECT_EQ(stored(6), macroFile(2, "N\t\t", commands));
}

}  // namespace

}  // namespace macro_translate_test
