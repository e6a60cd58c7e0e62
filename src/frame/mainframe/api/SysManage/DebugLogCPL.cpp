#include "frame/mainframe/api/SysManage/DebugLogCPL.h"

#include <cstdio>
#include <cstdlib>

#include "core/FrameMsg.h"
#include "panellink/CPISetData.h"
#include "panellink/CpiEventData.h"
#include "panellink/CpiSetList.h"
#include "runtime/menutree.h"

CDebugCplMsgData::CDebugCplMsgData()
    : mKind(kKindNone), mId(0), mDevice(0), mControlPointID(0), mListArg(0) {}

CDebugCplMsgData::CDebugCplMsgData(const CPISetData& data)
    : mKind(kKindSet),
      mId(static_cast<int>(data.getPID())),
      mDevice(data.getDevice()),
      mControlPointID(data.getControlPointID()),
      mListArg(0) {}

CDebugCplMsgData::CDebugCplMsgData(const CpiSetList& list)
    : mKind(kKindSetList),
      mId(static_cast<int>(list.getListID())),
      mDevice(list.getDevice()),
      mControlPointID(list.getControlPointID()),
      mListArg(list.getListNumber()) {}

CDebugCplMsgData::CDebugCplMsgData(const CpiEventData& event)
    : mKind(kKindEvent),
      mId(event.getEid()),
      mDevice(event.getDevice()),
      mControlPointID(event.getControlPointID()),
      mListArg(0) {}

CDebugCplMsgData::CDebugCplMsgData(const CFrameMsg& msg)
    : mKind(kKindMail),
      mId(static_cast<int>(msg.getOperationType())),
      mDevice(msg.getTargetDID().getID()),
      mControlPointID(msg.getControlPointID()),
      mListArg(0) {}

CDebugCplMsgData::CDebugCplMsgData(unsigned short pid, unsigned long did, short cpid)
    : mKind(kKindSubs), mId(pid), mDevice(did), mControlPointID(cpid), mListArg(0) {}

CDebugCplMsgData::CDebugCplMsgData(eListIDType lid, unsigned short listArg, unsigned long did,
                                   short cpid)
    : mKind(kKindSubs),
      mId(static_cast<int>(lid)),
      mDevice(did),
      mControlPointID(cpid),
      mListArg(listArg) {}

CDebugLogCPL::CDebugLogCPL(unsigned entries, const char* name, void*)
    : mName(name ? name : ""), mCapacity(entries ? entries : 1), mSuite(-1), mNext(0) {}

void CDebugLogCPL::add(const Entry& e) {
    std::lock_guard<std::mutex> lk(mLock);
    if (mRing.size() < mCapacity) {
        mRing.push_back(e);
        return;
    }
    mRing[mNext] = e;
    mNext = (mNext + 1) % mCapacity;
}

void CDebugLogCPL::reportEvent(const char* reporter, eCplTransactionEvents event) {
    add(Entry{reporter ? reporter : "", static_cast<int>(event), -1, 0, mSuite, false, {}});
}

void CDebugLogCPL::reportEvent(const char* reporter, int token, int status, SuiteIDType suite) {
    add(Entry{reporter ? reporter : "", -1, token, status, static_cast<int>(suite), false, {}});
}

void CDebugLogCPL::reportMailEvent(const char* reporter, int status, SuiteIDType suite) {
    add(Entry{reporter ? reporter : "", -1, -1, status, static_cast<int>(suite), true, {}});
}

std::vector<CDebugLogCPL::Entry> CDebugLogCPL::getEntries() const {
    std::lock_guard<std::mutex> lk(mLock);
    std::vector<Entry> out;
    out.reserve(mRing.size());
    for (size_t i = 0; i < mRing.size(); ++i)
        out.push_back(mRing[(mNext + i) % mRing.size()]);
    return out;
}

void CDebugLogCPL::reportStartTransaction(const char* reporter, eCplTransactionEvents event,
                                          const CDebugCplMsgData& data) {
    add(Entry{reporter ? reporter : "", static_cast<int>(event), -1, 0, mSuite, false, data});
    std::lock_guard<std::mutex> lk(mLock);
    mOpen[std::this_thread::get_id()].push_back(Open{data.mKind, std::chrono::steady_clock::now()});
}

void CDebugLogCPL::reportComplete(const char* reporter, eCplTransactionEvents event) {
    const auto now = std::chrono::steady_clock::now();
    add(Entry{reporter ? reporter : "", static_cast<int>(event), -1, 0, mSuite, false, {}});
    std::lock_guard<std::mutex> lk(mLock);
    auto it = mOpen.find(std::this_thread::get_id());
    if (it == mOpen.end() || it->second.empty())
        return;
    const Open open = it->second.back();
    it->second.pop_back();
    if (it->second.empty())
        mOpen.erase(it);
    const long long us =
        std::chrono::duration_cast<std::chrono::microseconds>(now - open.start).count();
    long long* slot = nullptr;
    switch (open.kind) {
        case CDebugCplMsgData::kKindSet:
            slot = &mMax.set;
            break;
        case CDebugCplMsgData::kKindEvent:
            slot = &mMax.event;
            break;
        case CDebugCplMsgData::kKindSetList:
            slot = &mMax.setList;
            break;
        case CDebugCplMsgData::kKindSubs:
            slot = &mMax.subs;
            break;
        case CDebugCplMsgData::kKindMail:
            slot = &mMax.mail;
            break;
        case CDebugCplMsgData::kKindNone:
            break;
    }
    if (slot && us > *slot)
        *slot = us;
}

CDebugLogCPL::MaxTimes CDebugLogCPL::getMaxTimes() const {
    std::lock_guard<std::mutex> lk(mLock);
    return mMax;
}

void CDebugLogCPL::clearMaxTimes() {
    std::lock_guard<std::mutex> lk(mLock);
    mMax = MaxTimes{};
}

void CDebugLogCPL::dumpMaxTimes() const {
    const MaxTimes t = getMaxTimes();
    std::printf("   %s suite %d\n", mName.c_str(), mSuite);
    std::printf("   Max Param Set Time      %lld us\n", t.set);
    std::printf("   Max Event Time          %lld us\n", t.event);
    std::printf("   Max List Set Time       %lld us\n", t.setList);
    std::printf("   Max Subscription Time   %lld us\n", t.subs);
    std::printf("   Max Mail Time           %lld us\n", t.mail);
}

const char* CDebugLogCPL::getEventStr(int event) {
    switch (event) {
        case kCplRxd:
            return "Cpl Rxd";
        case kCplProcessingComplete:
            return "CPL Processing Complete";
        case kCplProcessingFail:
            return "CPL Processing Fail";
        case kCplIssueSubscription:
            return "CPL Issue Subscription";
        case kIssueProcessingComplete:
            return "Issue Processing Complete ";
        case kIssueProcessingFail:
            return "Issue Processing Fail";
        case kRxMail:
            return "Rx Mail ";
        case kRxBroadcastMail:
            return "Rx Broadcast Mail ";
        case kMailComplete:
            return "Mail Complete";
        case kMailCompleteFail:
            return "Mail Complete Fail";
        case kCplDelayedInAttachedMacro:
            return "Cpl Delayed In Attached Macro";
        default:
            break;
    }
    if (event >= 28 && event <= 35)
        return event % 2 == 0 ? "Issue Pid Subs Lookup Fail" : "Issue Pid Subs Lookup Succeed";
    if (event >= 36 && event <= 43)
        return event % 2 == 0 ? "Issue List Subs Lookup Fail" : "Issue List Subs Lookup Succeed";
    return "?";
}

bool CDebugLogCPL::featureTests(CMenuCallbacks* menu) {
    if (menu == nullptr)
        return true;
    for (;;) {
        menu->writeString("\n");
        menu->writeString(mName.c_str());
        menu->writeString("\n [1] Dump Entries\n [2] Dump Max Times\n [3] Clear Max Times\n");
        menu->writeString(" [x] Exit (x)\n");
        char prompt[] = "Select";
        char reply[8] = {0};
        if (!menu->getString(prompt, reply, 5) || reply[0] == 'x' || reply[0] == 'X')
            return true;
        switch (std::atoi(reply)) {
            case 1:
                for (const Entry& e : getEntries()) {
                    char line[160];
                    if (e.event >= 0)
                        std::snprintf(line, sizeof line, "%s: %s cpid %d id %d dev 0x%lx\n",
                                      e.reporter.c_str(), getEventStr(e.event),
                                      e.data.mControlPointID, e.data.mId, e.data.mDevice);
                    else
                        std::snprintf(line, sizeof line, "%s: token %d status %d suite %d\n",
                                      e.reporter.c_str(), e.token, e.status, e.suite);
                    menu->writeString(line);
                }
                break;
            case 2:
                dumpMaxTimes();
                break;
            case 3:
                clearMaxTimes();
                break;
            default:
                break;
        }
    }
}
