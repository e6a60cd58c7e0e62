/*
 * Checks the router memories: a learn stores the name of the source behind each routed
 * destination, and a recall sends the stored names back as takes. The fixture connects a
 * CLogicalRouter to a FakeRouter, so a take runs from the list through frame.take and xptTake to
 * the fake, which records the command. A recall event is carried out later and has to be polled
 * for, while recallRegister with a Recalldata has done its work when it returns. The list is given
 * the router's pointer, so it is destroyed before the router.
 */
#include "frame/mainframe/api/RemoteAuxControl/RouterRCLServer/ConnectionList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "FakeRouter.h"
#include "config/ConfigTestSupport.h"
#include "frame/mainframe/api/RemoteAuxControl/RouterRCLServer/LogicalRouter.h"
#include "frame/mainframe/api/RemoteAuxControl/RouterRCLServer/RouterSource.h"
#include "panellink/CpiEventData.h"
#include "panellink/CpiSetList.h"

namespace connection_list_test {

using rcltest::FakeRouter;

// Removes the element named `name` (its whole tag, or tag and body).
bool dropElement(std::string& text, const std::string& name) {
    // The quotes belong to the search: without them RMemSrcName_5 would also match RMemSrcName_50.
    const size_t at = text.find("\"" + name + "\"");
    if (at == std::string::npos)
        return false;
    const size_t open = text.rfind('<', at);
    const size_t tagEnd = text.find('>', at);
    size_t end = tagEnd + 1;
    // A tag that closes itself ends at its own bracket. Otherwise the element runs to the end of
    // the first closing tag after it, which is right only for an element with no others inside.
    if (text[tagEnd - 1] != '/')
        end = text.find('>', text.find("</", tagEnd)) + 1;
    text.erase(open, end - open);
    return true;
}

// Suite 0's router memories over a system configuration whose sources 5
// and 6 come through the router from DST1 and DST2 (named CAM1 and CAM2 by
// the router), with the router connected to a fake; the active router has
// started the list's recall thread. Takes go to the router as a panel's set
// of Name would, and are recorded.
class RouterMemories : public config_test::ConfigFixture {
protected:
    void SetUp() override {
        ConfigFixture::SetUp();
        // Static, so the same two objects are registered by every test and outlive the fixture
        // that passes them to the shared factory.
        static CListItemName name;
        static CListItemNamePlus namePlus;
        CListItemFactory::getInstance()->registerListItem(name);
        CListItemFactory::getInstance()->registerListItem(namePlus);
        ASSERT_TRUE(CLogicalRouter::createInstance(CDeviceID(), &mMap, mConfig.get()));
        mpRouter = CLogicalRouter::getInstance();
        mRouter.setDestination("DST2", "SRC2");
        // routed() works through mpRouter, so the router has to exist by now.
        routed(5, "DST1");
        routed(6, "DST2");
        ASSERT_NE(mRouter.port(), 0);
        // The port and the address have to be in place before activate, which starts the
        // connection to them.
        mpRouter->setPort(mRouter.port());
        mpRouter->setAddressSource([] { return CLogicalRouter::Addresses{"127.0.0.1", ""}; });
        mpRouter->activate();
        ASSERT_TRUE(pollUntil([&] { return mpRouter->getRouterConnected() == 1; }));
        // Being connected is not enough: the test also waits until the fake has received this
        // command before it gives the sources their names.
        ASSERT_TRUE(pollUntil([&] { return sent("BK\tf\tFFFF"); }));
        mpRouter->setSourceName("DST1", "CAM1", false, "00000001");
        mpRouter->setSourceName("DST2", "CAM2", false, "00000001");
        CConnectionList::Frame frame;
        // A recall may run on the list's own thread, so the record is locked. The inner block lets
        // go of the lock before xptTake, so the router is not called while it is held.
        frame.take = [this](unsigned short n, const std::string& source) {
            {
                std::lock_guard<std::mutex> g(mTakesLock);
                mTakes.emplace_back(n, source);
            }
            mpRouter->xptTake(n, source);
        };
        // Only notes the register; nothing is loaded, so an empty register stays empty after the
        // request.
        frame.forceLoad = [this](unsigned short reg) { mForcedLoads.push_back(reg); };
        mpList = std::make_unique<CConnectionList>(CConnectionList::deviceID(), &mMap, kSuite1,
                                                   mConfig.get(), mpRouter, frame);
    }
    void TearDown() override {
        // The list goes first because it holds mpRouter and callbacks into this fixture; the
        // router goes before the base fixture because it was given mMap and mConfig.
        mpList.reset();
        CLogicalRouter::destroyInstance();
        ConfigFixture::TearDown();
    }
    void routed(unsigned short n, const std::string& destination) {
        // The source must be of the router type and name its destination before it is defined and
        // acquired in the router's source list; a source not set up this way, such as 4, is passed
        // over by a learn.
        CSourceInputType& type = source(n).getSourceInputType();
        type.setSourceType(kSrcInputRouter);
        type.getRouterType().setDestName(destination);
        mpRouter->getRouterSourceList()->setDefined(n, true);
        mpRouter->getRouterSourceList()->acquireRouterSrc(n, kSuite1);
    }
    template <class Done>
    bool pollUntil(Done done, int ms = 20000) {
        return rcltest::pollUntil(*mpRouter, done, ms);
    }
    bool sent(const std::string& c) const {
        // Taken once into a local, so that begin and end belong to the same vector while the fake
        // may still be adding commands.
        const std::vector<std::string> v = mRouter.commands();
        return std::find(v.begin(), v.end(), c) != v.end();
    }
    std::vector<std::string> takesSent() const {
        std::vector<std::string> out;
        for (const std::string& c : mRouter.commands())
            if (c.rfind("TD\t", 0) == 0)
                out.push_back(c);
        return out;
    }
    std::vector<std::pair<unsigned short, std::string>> takes() {
        // Returns a copy made under the lock, which the caller can compare while the recall thread
        // goes on recording.
        std::lock_guard<std::mutex> g(mTakesLock);
        return mTakes;
    }
    // How often the text holds "R-Mem:" (other threads of the router may
    // print meanwhile).
    static size_t rmemLines(const std::string& text) {
        size_t n = 0;
        for (size_t at = text.find("R-Mem:"); at != std::string::npos;
             at = text.find("R-Mem:", at + 1))
            ++n;
        return n;
    }
    // A panel event on the list, and what it printed.
    std::string event(EIDType eid, std::vector<unsigned char> data) {
        CpiEventData e(static_cast<unsigned short>(eid), CConnectionList::deviceID().getID());
        // No data is passed as a null pointer, which is what the refused events without a register
        // number need. The bytes stay valid through enjoyEvent because `data` lives until the
        // return.
        e.setExtraData(data.empty() ? nullptr : data.data(), data.size());
        testing::internal::CaptureStdout();
        mpList->enjoyEvent(e);
        return testing::internal::GetCapturedStdout();
    }
    // A register file's text, and such a text loaded.
    std::string saveText(unsigned short reg, bool* ok = nullptr) {
        CXmlDoc doc;
        // The register to save is named in the document's parameter info, not in the message.
        doc.getRegisterParamInfo().setRegisterNumber(CKfCellID(reg, 0));
        FileHeaderInfoXML header(kFileTypeRmem, doc, true);
        CFrameMsg msg;
        msg.setOperationType(kIOCOpTypeNVSave);
        msg.setXmlNode(&header.getRootNode());
        testing::internal::CaptureStdout();
        // processMsg returns kIOCSuccess even when nothing could be saved, as for an empty
        // register; the message's own success flag carries the result.
        EXPECT_EQ(mpList->processMsg(msg), kIOCSuccess);
        testing::internal::GetCapturedStdout();
        if (ok)
            *ok = msg.isOperationSuccess();
        return doc.toString();
    }
    bool loadText(const std::string& text, unsigned short reg, eIOCOpType op = kIOCOpTypeUserLoad) {
        CXmlDoc doc;
        std::ostringstream messages;
        EXPECT_TRUE(doc.parseDocument(text, messages)) << messages.str();
        // This number decides where the text goes, whichever register it was saved from: a text of
        // register 7 can be loaded into register 9.
        doc.getRegisterParamInfo().setRegisterNumber(CKfCellID(reg, 0));
        XMLNode root(doc);
        EXPECT_TRUE(doc.getRootNode(root));
        CFrameMsg msg;
        msg.setOperationType(op);
        msg.setXmlNode(&root);
        testing::internal::CaptureStdout();
        EXPECT_EQ(mpList->processMsg(msg), kIOCSuccess);
        testing::internal::GetCapturedStdout();
        return msg.isOperationSuccess();
    }
    bool anyItemValid() const {
        for (unsigned r = 0; r < CConnectionList::kNumNameItems; ++r)
            if (mpList->isItemValid(r))
                return true;
        return false;
    }

    FakeRouter mRouter;
    CLogicalRouter* mpRouter = nullptr;
    std::unique_ptr<CConnectionList> mpList;
    std::mutex mTakesLock;
    std::vector<std::pair<unsigned short, std::string>> mTakes;
    std::vector<unsigned short> mForcedLoads;
};

TEST_F(RouterMemories, ALearnStoresTheRoutedSourcesAndNamesANewRegisterOnce) {
    EXPECT_EQ(rmemLines(event(CConnectionList::kEIDLearn, {7})), 0u);
    EXPECT_EQ(mpList->getStoredName(7, 5), "CAM1");
    EXPECT_TRUE(mpList->getStoredEnable(7, 5));
    EXPECT_EQ(mpList->getStoredName(7, 6), "CAM2");
    // A source off the router stores nothing.
    EXPECT_EQ(mpList->getStoredName(7, 4), "");
    EXPECT_FALSE(mpList->getStoredEnable(7, 4));
    // A register without a name gets one made from its number on its first learn.
    EXPECT_EQ(mpList->getItemName(7), "R07");
    EXPECT_TRUE(mpList->isItemValid(7));
    EXPECT_FALSE(mpList->isEmpty(7));
    EXPECT_EQ(mpList->getCurRegNum(), 7);
    // Asking clears the mark, so the second call returns false. The later checks of a change
    // depend on this one having been used up.
    EXPECT_TRUE(mpList->isRMemRegisterChanged(7));
    EXPECT_FALSE(mpList->isRMemRegisterChanged(7));

    // A panel's name for the register stays through the next learn; the
    // register number comes as a big-endian word too.
    CpiSetList set(kLIDEMEMNames, 1, CConnectionList::deviceID().getID());
    CListItemEMEMNames* item = dynamic_cast<CListItemEMEMNames*>(set.getItemHandle());
    ASSERT_NE(item, nullptr);
    item->setReg(7);
    item->setName(std::string("Opening"));
    EXPECT_TRUE(mpList->setListModify(&mpList->getNamesList(), set));
    EXPECT_TRUE(mpList->isRMemRegisterChanged(7));
    mpRouter->setSourceName("DST1", "CAM9", false, "00000001");
    // Two bytes are read as one number, high byte first, so {0, 7} is register 7 just like {7}.
    event(CConnectionList::kEIDLearn, {0, 7});
    EXPECT_EQ(mpList->getItemName(7), "Opening");
    // The learn takes the router's new name for the source while the register keeps the panel's
    // name.
    EXPECT_EQ(mpList->getStoredName(7, 5), "CAM9");
}

TEST_F(RouterMemories, RefusedEventsSayWhyAndChangeNothing) {
    // Registers end at 99, so 100 is the first number refused. {0x03, 0xFF} is 1023, the
    // unspecified register: a learn refuses it as too large, a recall with a message of its own.
    const struct {
        EIDType eid;
        std::vector<unsigned char> data;
        const char* printed;
    } cases[] = {
        {CConnectionList::kEIDLearn, {}, "R-Mem: Invalid data pointer from CpiEventData!"},
        {CConnectionList::kEIDRecall, {}, "R-Mem: Invalid data pointer from CpiEventData!"},
        {CConnectionList::kEIDLearn,
         {100},
         "R-Mem: Specified register number is greater than number of registers."},
        {CConnectionList::kEIDLearn,
         {0x03, 0xFF},
         "R-Mem: Specified register number is greater than number of registers."},
        {CConnectionList::kEIDRecall,
         {0x03, 0xFF},
         "R-Mem: '.' operator illegal for recall register."},
        {CConnectionList::kEIDRecall,
         {150},
         "R-Mem: Specified register number is greater than number of registers."},
        {CConnectionList::kEIDRecall, {3}, "R-Mem: Specified register is empty."},
    };
    for (const auto& c : cases) {
        const std::string printed = event(c.eid, c.data);
        EXPECT_NE(printed.find(c.printed), std::string::npos) << printed;
        EXPECT_EQ(rmemLines(printed), 1u) << printed;
    }
    for (unsigned r = 0; r <= CConnectionList::kNumRegisters; ++r)
        EXPECT_TRUE(mpList->isEmpty(r)) << r;
    EXPECT_FALSE(anyItemValid());
    EXPECT_EQ(mpList->getCurRegNum(), CConnectionList::kUnspecifiedRegister);
    EXPECT_FALSE(mpList->isRMemRegisterChanged(100));
    // Only the empty register 3 asked for its file.
    EXPECT_EQ(mForcedLoads, std::vector<unsigned short>{3});
    EXPECT_TRUE(takes().empty());
}

TEST_F(RouterMemories, ARecallSwitchesEachStoredSourceThroughTheRouter) {
    event(CConnectionList::kEIDLearn, {7});
    // Both destinations are moved away from what was learned, so the fake can only be back on CAM1
    // because of the recall.
    mRouter.setDestination("DST1", "OTHER1");
    mRouter.setDestination("DST2", "OTHER2");
    EXPECT_EQ(rmemLines(event(CConnectionList::kEIDRecall, {7})), 0u);
    // The event returns before the takes are sent, so the test waits for both of them. They come
    // in source order, 5 before 6.
    ASSERT_TRUE(pollUntil([&] { return takesSent().size() >= 2; })) << takesSent().size();
    EXPECT_EQ(takesSent(), (std::vector<std::string>{"TD\tDST1\tCAM1", "TD\tDST2\tCAM2"}));
    EXPECT_EQ(mRouter.sourceOf("DST1"), "CAM1");
    EXPECT_EQ(mpList->getCurrentRegister(), 7);
    EXPECT_EQ(mpList->getCurRegNum(), 7);
}

TEST_F(RouterMemories, APreviewRecallShowsTheNamesAndSwitchesNothing) {
    event(CConnectionList::kEIDLearn, {7});
    // The parameter has to be on as well as the request's own preview flag; the current register
    // then stays 0 because nothing is really recalled.
    ASSERT_EQ(set(kPIDPreviewRegister, CConnectionList::deviceID(), true), 1);
    CConnectionList::Recalldata request;
    request.reg = 7;
    request.preview = 1;
    mpList->recallRegister(request);
    EXPECT_EQ(source(5).getSourceInputType().getRouterType().getRmemPvwName(), "CAM1");
    EXPECT_EQ(source(6).getSourceInputType().getRouterType().getRmemPvwName(), "CAM2");
    EXPECT_EQ(mpList->getCurrentRegister(), 0);
    // Preview off: the work values return to the current register, the
    // router stays.
    ASSERT_EQ(set(kPIDPreviewRegister, CConnectionList::deviceID(), false), 1);
    EXPECT_EQ(mpList->getCurRegNum(), 0);
    EXPECT_TRUE(takes().empty());
}

TEST_F(RouterMemories, WithoutAutoRecallTheSourcesOwnEnablesDecide) {
    event(CConnectionList::kEIDLearn, {7});
    CRouterSourceList& sources = *mpRouter->getRouterSourceList();
    // AutoRecall on: the stored enable comes back to the source.
    sources.setRouterRmemEnable(6, false);
    CConnectionList::Recalldata request;
    request.reg = 7;
    mpList->recallRegister(request);
    EXPECT_TRUE(sources.getRouterRmemEnable(6));
    EXPECT_EQ(takes().size(), 2u);

    set(kPIDAutoRecall, CConnectionList::deviceID(), false);
    ASSERT_FALSE(mpList->isAutoRecall());
    sources.setRouterRmemEnable(6, false);
    {
        // The takes of the first recall are removed so that the next check sees the second one
        // alone.
        std::lock_guard<std::mutex> g(mTakesLock);
        mTakes.clear();
    }
    mpList->recallRegister(request);
    EXPECT_FALSE(sources.getRouterRmemEnable(6));
    // Source 6 is off by its own enable and the stored one is ignored, so only source 5 is
    // switched.
    EXPECT_EQ(takes(), (std::vector<std::pair<unsigned short, std::string>>{{5, "CAM1"}}));

    // EnableAllSources sets every routed source's enable.
    ASSERT_EQ(set(kPIDEnableAllSources, CConnectionList::deviceID(), true), 1);
    EXPECT_TRUE(sources.getRouterRmemEnable(6));
}

TEST_F(RouterMemories, ProtectedOnAirSourcesAreNotSwitched) {
    event(CConnectionList::kEIDLearn, {7});
    // The protection is a level together with the on-air state, so both are set. Source 6 has
    // neither and is still switched, which shows that one protected source does not stop the
    // recall.
    mpRouter->getRouterSourceList()->getSource(5)->setProtectLevel(kRouterProtectOnAir);
    mConfig->setSourceOnAir(5, true);
    CConnectionList::Recalldata request;
    request.reg = 7;
    mpList->recallRegister(request);
    EXPECT_EQ(takes(), (std::vector<std::pair<unsigned short, std::string>>{{6, "CAM2"}}));
}

TEST_F(RouterMemories, RecallsWaitOnlyWhileTheRouterIsConnectedAndTheOldestGivesWay) {
    // The recall thread (started with the router) is stopped; the test
    // takes the requests itself.
    mpList->stop();
    // Twelve requests for room for eleven: each push returns true, also the last, which drops the
    // oldest. Registers 1 to 11 are left.
    for (unsigned short r = 0; r < 12; ++r) {
        CConnectionList::Recalldata request;
        request.reg = r;
        EXPECT_TRUE(mpList->pushRecallRegister(request));
    }
    EXPECT_EQ(mpList->waitingRecalls(), 11u);
    // Register 0 gave way: the first recall taken is register 1's.
    EXPECT_TRUE(mpList->doRMEMRecall(0));
    // Register 1 was never learned. The check for an empty register belongs to the event, not to
    // the queue, so the recall still makes it the current one.
    EXPECT_EQ(mpList->getCurrentRegister(), 1);
    EXPECT_EQ(mpList->waitingRecalls(), 10u);

    mRouter.hangUp();
    mpRouter->disconnect();
    CConnectionList::Recalldata request;
    request.reg = 7;
    EXPECT_FALSE(mpList->pushRecallRegister(request));
    EXPECT_EQ(mpList->waitingRecalls(), 10u);
    // Taken while the router is away: dropped.
    EXPECT_TRUE(mpList->doRMEMRecall(0));
    EXPECT_EQ(mpList->getCurrentRegister(), 1);
}

TEST_F(RouterMemories, ARegisterFileRoundTripsAndALoadKeepsWhatTheFileLacks) {
    event(CConnectionList::kEIDLearn, {7});
    bool ok = false;
    const std::string text = saveText(7, &ok);
    ASSERT_TRUE(ok);
    EXPECT_NE(text.find("ROUTER_CONNECTION_LIST"), std::string::npos) << text;
    // The elements count from 0, so source 5 is RMemSrcEnable_4 and source 300 is RMemSrcName_299.
    EXPECT_NE(text.find("\"RMemSrcEnable_4\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"RMemSrcName_299\""), std::string::npos) << text;
    EXPECT_NE(text.find("CAM1"), std::string::npos) << text;
    EXPECT_NE(text.find("R07"), std::string::npos) << text;
    // An empty register is not saved, and says so.
    saveText(8, &ok);
    EXPECT_FALSE(ok);

    // Into register 9, without the elements of source 6: what it had stays.
    std::string cut = text;
    // Suffix 5 stands for source 6 for the same reason.
    ASSERT_TRUE(dropElement(cut, "RMemSrcEnable_5"));
    ASSERT_TRUE(dropElement(cut, "RMemSrcName_5"));
    ASSERT_EQ(cut.find("\"RMemSrcName_5\""), std::string::npos);
    ASSERT_TRUE(mpList->isEmpty(9));
    EXPECT_TRUE(loadText(cut, 9));
    EXPECT_FALSE(mpList->isEmpty(9));
    EXPECT_EQ(mpList->getStoredName(9, 5), "CAM1");
    EXPECT_EQ(mpList->getStoredName(9, 6), "");
    // Register 9 was never learned, and its enable for source 6 is true by default. A load that
    // cleared what the file lacks would make it false.
    EXPECT_TRUE(mpList->getStoredEnable(9, 6));
    EXPECT_TRUE(mpList->isItemValid(9));
    // A user file's load is written to the non-volatile file too.
    EXPECT_TRUE(mpList->isRMemRegisterChanged(9));
}

TEST_F(RouterMemories, AFileOfRegister100OrAboveIsRefused) {
    event(CConnectionList::kEIDLearn, {7});
    const std::string text = saveText(7);
    // The names list does have an item 100, but it is no register that a file can fill, so 100 is
    // refused along with the far larger 1000.
    EXPECT_FALSE(loadText(text, 100));
    EXPECT_FALSE(loadText(text, 1000));
    EXPECT_FALSE(mpList->isRMemRegisterChanged(100));
    EXPECT_FALSE(mpList->isItemValid(100));
}

TEST_F(RouterMemories, ClearingARangeEmptiesItsRegistersAndNames) {
    event(CConnectionList::kEIDLearn, {7});
    event(CConnectionList::kEIDLearn, {8});
    CFrameMsg clear;
    clear.setOperationType(kIOCOpClearRegister);
    // The two values are the first and last register of the range, both included, so 7 to 7 clears
    // one register and leaves 8.
    clear.setParamVal1(7l);
    clear.setParamVal2(7l);
    mpList->processMsg(clear);
    EXPECT_TRUE(mpList->isEmpty(7));
    EXPECT_FALSE(mpList->isItemValid(7));
    EXPECT_EQ(mpList->getItemName(7), "");
    EXPECT_FALSE(mpList->isEmpty(8));
    CFrameMsg empty;
    empty.setOperationType(kIOCOpIsRegisterEmpty);
    empty.setParamVal1(8l);
    mpList->processMsg(empty);
    // Starts as true, so the check passes only if the message really brings back false.
    bool isEmpty = true;
    empty.getParamVal2(isEmpty);
    EXPECT_FALSE(isEmpty);
}

// The list keeps pointers to its 101 items: a panel may rename them but
// neither remove, insert nor clear them.
TEST_F(RouterMemories, TheNamesListKeepsItsItems) {
    CpiSetList set(kLIDEMEMNames, 1, CConnectionList::deviceID().getID());
    CParamList& names = mpList->getNamesList();
    // True means that the list has dealt with the request, not that an item was removed; the count
    // afterwards shows that nothing was done.
    EXPECT_TRUE(mpList->setListRemove(&names, set));
    EXPECT_TRUE(mpList->setListInsert(&names, set));
    EXPECT_TRUE(mpList->setListClear(&names, set));
    EXPECT_EQ(names.getItemCount(), CConnectionList::kNumNameItems);
    // Another list is not the list's to refuse.
    CParamList other(kLIDEMEMNames, 2, CConnectionList::deviceID().getID());
    EXPECT_FALSE(mpList->setListRemove(&other, set));
}

TEST_F(RouterMemories, AnEMemRegisterThatNamesNoRouterMemoryRecallsNothing) {
    event(CConnectionList::kEIDLearn, {7});
    // Every E-MEM register starts with CurRegNum 1023.
    mpList->recallRegister(CKfCellID(5, 0));
    EXPECT_EQ(mpList->waitingRecalls(), 0u);
    EXPECT_EQ(mpList->getCurRegNum(), CConnectionList::kUnspecifiedRegister);
    EXPECT_EQ(mpList->getSublevelType(), kSublevelRMem);
}

}  // namespace connection_list_test
