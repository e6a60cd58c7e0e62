// The edit controller's command set: each message the link accepted becomes
// parameter sets, events, E-MEM commands or file requests for the suite,
// scheduled in order. Byte 0 is the count, 1 the effects address, 2 the
// command, 3 onward the data.
#include <array>
#include <cstdio>
#include <cstring>

#include "api/cpi/SysCPLIF.h"
#include "config/EditorSrcMappingPrefs.h"
#include "extctl/EditorInterpreter.h"
#include "ids/DeviceID.h"
#include "ids/FrameDimensions.h"
#include "panellink/CPIFileData.h"
#include "panellink/CPISetData.h"
#include "panellink/CpiEventData.h"
#include "runtime/ReportLine.h"

namespace {

// PIDs.
constexpr unsigned short kPidBusSourceFillFront = 4154;
constexpr unsigned short kPidBusSourceFillBack = 4155;
constexpr unsigned short kPidBusSourceCutFront = 4156;
constexpr unsigned short kPidBusSourceCutBack = 4157;
constexpr unsigned short kPidBusSourceFront = 4170;
constexpr unsigned short kPidBusSourceBack = 4171;
constexpr unsigned short kPidPvwPri = 4183;
constexpr unsigned short kPidIsPvwPriActive = 4184;
constexpr unsigned short kPidPOUDirection = 4083;
constexpr unsigned short kPidWipePattern = 4373;
constexpr unsigned short kPidWipeTransitionSource = 4376;
constexpr unsigned short kPidAutoTransitionRate = 4432;
constexpr unsigned short kPidTransitionType = 4433;
constexpr unsigned short kPidTransitionElements = 4434;
constexpr unsigned short kPidAutoRun = 5006;
constexpr unsigned short kPidAutoRecall = 5015;
constexpr unsigned short kPidEmemEnableGroup = 5028;
constexpr unsigned short kPidTimelineDelegateGroup = 5911;
constexpr unsigned short kPidReverse = 5915;

// Events.
constexpr unsigned short kEidRunEff = 2;
constexpr unsigned short kEidStop = 3;
constexpr unsigned short kEidRewind = 4;
constexpr unsigned short kEidAutoTrans = 67;
constexpr unsigned short kEidCut = 68;
constexpr unsigned short kEidAllstop = 70;
constexpr unsigned short kEidPresetBlack = 84;
constexpr unsigned short kEidSetCursorTime = 107;

// M/E numbers.
constexpr int kME1 = 0;
constexpr int kPGM = 3;

// Background buses.
constexpr int kBusA = 0;
constexpr int kBusB = 1;
constexpr int kBusU1 = 4;
constexpr int kBusU2 = 5;

// A count of 2 covers the address and the command byte; a smaller one does not reach the command
// at index 2.
constexpr unsigned kNoCommandByte = 2;

// The M/E devices here are built with E-MEM level 0, whereas masterDevice uses 1.
CDeviceID partitionDevice(int me, int partition) {
    return CDeviceID(static_cast<eLogicalMEId>(me), static_cast<eMEPartitionType>(partition),
                     static_cast<eEMemLevel>(0));
}

CDeviceID bkgdDevice(int me, int bus) {
    return CDeviceID(static_cast<eLogicalMEId>(me), static_cast<BkgdIDType>(bus),
                     static_cast<eEMemLevel>(0));
}

CDeviceID keyerDevice(int me, int key) {
    return CDeviceID(static_cast<eLogicalMEId>(me), static_cast<KeyerIDType>(key),
                     static_cast<eEMemLevel>(0));
}

CDeviceID auxDevice(int aux, int part) {
    return CDeviceID(static_cast<AuxVideoVideoKeyBusIDType>(aux), static_cast<BusIDType>(part),
                     static_cast<eFrontBackType>(0));
}

CDeviceID transWipeDevice(int me, int partition, int wipe) {
    return CDeviceID(static_cast<eLogicalMEId>(me), static_cast<eMEPartitionType>(partition),
                     static_cast<eTransWipe>(wipe));
}

CDeviceID masterDevice() {
    return CDeviceID(static_cast<eEMemLevel>(1));
}

// Which bus a source command names: kind 0 background, 1 keyer, 2 aux;
// false for an address that names none.
struct SBus {
    // For an aux, me holds the aux number and bus the half of it, 0 or 1. For a keyer, bus is the
    // key number from 0.
    int kind;
    int me;
    int bus;
};

// Turns a command and address into a bus. The same address means different buses under different
// commands, so the wide aux ranges are tested first, then the 0xC0 map, then the small 0xC1 to
// 0xC4 one. When the result is false, out is left as it was.
bool sourceBus(uint8_t command, int address, SBus& out) {
    static constexpr int kMEs4[] = {kME1, 1, 2, kPGM};
    if ((command == 0xC0 || command == 0xC1) && address >= 64 && address <= 155) {
        // Addresses run in pairs, two for each aux, the even one being part 1. Address 64 is aux 0
        // part 1, 65 is aux 0 part 0, and 155 gives d = 91, aux 45 part 0.
        const int d = address - 64;
        out = {2, d / 2, d % 2 == 0 ? 1 : 0};
        return true;
    }
    if (command == 0xC1 && address >= 12 && address <= 29) {
        // A second way to reach aux 0 to 8 with the same pairing: 12 is aux 0 part 1, and 29 gives
        // d = 17, aux 8 part 0.
        const int d = address - 12;
        out = {2, d / 2, d % 2 == 0 ? 1 : 0};
        return true;
    }
    if (command == 0xC0) {
        struct SRange {
            int first;
            int bus;
            int count;  // addresses from first + 1: ME1, ME2, ME3, then PGM
        };
        // The first address of a range is PGM and the next ones walk through kMEs4. For bus B, 8
        // is PGM, 9 is ME1 and 12 is PGM again, because its count of 4 reaches the last entry; bus
        // A stops at address 3.
        static constexpr SRange kBkgd[] = {
            {0, kBusA, 3}, {8, kBusB, 4}, {16, kBusU1, 4}, {24, kBusU2, 3}};
        for (const SRange& r : kBkgd) {
            if (address == r.first) {
                out = {0, kPGM, r.bus};
                return true;
            }
            if (address > r.first && address <= r.first + r.count) {
                out = {0, kMEs4[address - r.first - 1], r.bus};
                return true;
            }
        }
        for (int key = 0; key < 4; ++key) {
            // Each key has a block of 8 addresses, of which the first four are used: 40 is key 1
            // on PGM, 41 is key 1 on ME1, and 44 names nothing.
            const int first = 32 + 8 * key;
            if (address == first) {
                out = {1, kPGM, key};
                return true;
            }
            if (address > first && address <= first + 3) {
                out = {1, kMEs4[address - first - 1], key};
                return true;
            }
        }
        return false;
    }
    // 0xC1 to 0xC4, addresses 0 to 4.
    static constexpr int kKind[] = {0, 0, 1, 1};
    // Indexed by command: 0xC1 is background A, 0xC2 background B, 0xC3 key 0 and 0xC4 key 1.
    static constexpr int kBus[] = {kBusA, kBusB, 0, 1};
    const int c = command - 0xC1;
    if (c < 0 || c > 3 || address < 0 || address > 4)
        return false;
    // Addresses 0 and 4 both give PGM, and 1 to 3 the M/Es 0 to 2. Command 0xC3 with address 2 is
    // key 0 on M/E 1.
    out = {kKind[c], address == 0 ? kPGM : kMEs4[address - 1], kBus[c]};
    return true;
}

}  // namespace

// Addresses 0 to 3 are partition 0 and 4 to 7 partition 1, each in the order PGM, ME1, 1, 2.
// Address 6 gives M/E 1, partition 1. Any other address leaves me at -1, which callers must test
// before building a device.
void CEditorInterpreter::getMEPartition(int address, int& me, int& partition) {
    static constexpr int kMEs[] = {kPGM, kME1, 1, 2};
    me = -1;
    partition = 0;
    if (address < 0 || address > 7)
        return;
    me = kMEs[address % 4];
    partition = address / 4;
}

// Gives the full path, or an empty string for a name it refuses; callers must check for that. Two
// dots in a row are refused anywhere, so "a..b" fails as well.
std::string CEditorInterpreter::editorFilePath(const std::string& name) {
    // The name is the editor's: it must stay a plain name inside the folder.
    if (name.find("..") != std::string::npos || name.find_first_of("/\\:") != std::string::npos)
        return std::string();
    // The casts keep bytes from 0x80 up from turning negative where char is signed; without them
    // such bytes would fall under 0x20 and be refused.
    for (char c : name)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) == 0x7F)
            return std::string();
    std::string path = std::string(kEMemFolder) + name;
    // The limit applies to the folder and name together. A suffix added later is not covered, so
    // FormatLoadSaveCmd measures again.
    if (path.size() > kMaxPath)
        return std::string();
    return path;
}

// This and the next two helpers differ in the type handed to setVal, so pick the one that fits the
// parameter. The message is allocated here and passed to schedule, and is not touched afterwards.
void CEditorInterpreter::scheduleSet(unsigned short pid, const CDeviceID& did,
                                     unsigned short value) {
    auto* set = new CPISetData(static_cast<PIDType>(pid), did.getID(), kCpl2Absolute, true);
    set->setVal(value);
    schedule(set, 0);
}

void CEditorInterpreter::scheduleSetBool(unsigned short pid, const CDeviceID& did, bool value) {
    auto* set = new CPISetData(static_cast<PIDType>(pid), did.getID(), kCpl2Absolute, true);
    set->setVal(value);
    schedule(set, 0);
}

void CEditorInterpreter::scheduleSetFloat(unsigned short pid, const CDeviceID& did, float value) {
    auto* set = new CPISetData(static_cast<PIDType>(pid), did.getID(), kCpl2Absolute, true);
    set->setVal(value);
    schedule(set, 0);
}

// Extra data is attached when there is both a pointer and a size; otherwise the event goes without
// any.
void CEditorInterpreter::scheduleEvent(unsigned short eid, const CDeviceID& did,
                                       const uint8_t* extra, unsigned long size) {
    auto* event = new CpiEventData(eid, did.getID());
    if (extra && size)
        event->setExtraData(extra, size);
    schedule(event, 0);
}

// Asks mpChain directly instead of scheduling. With no chain, a negative answer or a value that is
// not OK, it returns false and leaves value as it was.
bool CEditorInterpreter::readParam(unsigned short pid, const CDeviceID& did,
                                   unsigned short& value) {
    if (!mpChain)
        return false;
    CPISetData get(static_cast<PIDType>(pid), did.getID(), kCpl2Absolute, true);
    get.setControlPointID(mLocalCPID);
    get.setSuiteID(getFeatureSuiteID());
    if (mpChain->getParamValue(get, getFeatureSuiteID(), kSurfaceA) < 0 || !get.valueOK())
        return false;
    value = get.getVal(static_cast<unsigned short>(0));
    return true;
}

void CEditorInterpreter::FormatEditorCmd(const uint8_t* m, unsigned length) {
    // A message without its command byte, or one shorter than the data its
    // command reads, is dropped: nothing past the count may be read.
    if (!m || length < 1 || m[0] + 1u > length || m[0] < kNoCommandByte)
        return;
    // The count leaves out its own byte, so indexes 0 to n are valid and the buffer must hold n +
    // 1 bytes. A count of 3 means four bytes: count, address, command and one data byte.
    const unsigned n = m[0];
    const uint8_t command = m[2];
    using Handler = void (CEditorInterpreter::*)(const uint8_t*, unsigned);
    // Each command byte: the least count that carries its data, and its
    // handler. A byte not listed needs 3 and does nothing.
    struct SCommand {
        // The highest index the handler reads without checking the count again. 0xC0 reads m[3]
        // and needs 3; 0xCC reads m[5] and needs 5. Raise the number whenever a handler reads
        // further, as this is its sole guard.
        uint8_t command;
        uint8_t needed;
        Handler handler;
    };
    static constexpr SCommand kCommands[] = {
        {0x4F, 6, &CEditorInterpreter::FormatTimelineCmd},
        {0xCE, 6, &CEditorInterpreter::FormatTimelineCmd},
        {0xCF, 6, &CEditorInterpreter::FormatTimelineCmd},
        {0x5F, 5, &CEditorInterpreter::FormatLoadSaveCmd},
        {0xDF, 5, &CEditorInterpreter::FormatLoadSaveCmd},
        {0xC0, 3, &CEditorInterpreter::FormatSourceCmd},
        {0xC1, 3, &CEditorInterpreter::FormatSourceCmd},
        {0xC2, 3, &CEditorInterpreter::FormatSourceCmd},
        {0xC3, 3, &CEditorInterpreter::FormatSourceCmd},
        {0xC4, 3, &CEditorInterpreter::FormatSourceCmd},
        {0xC6, 4, &CEditorInterpreter::FormatPushbuttonCmd},
        {0xC7, 4, &CEditorInterpreter::FormatPushbuttonCmd},
        {0xFB, 4, &CEditorInterpreter::FormatPushbuttonCmd},
        {0xC8, 3, &CEditorInterpreter::FormatWipePatternCmd},
        {0xCA, 3, &CEditorInterpreter::FormatTransitionModeCmd},
        {0xCC, 5, &CEditorInterpreter::FormatTransitionRateCmd},
        {0xCD, 5, &CEditorInterpreter::FormatTransitionRateCmd},
        // With address FE or FF the two mask bytes follow: 6.
        {0xDA, 4, &CEditorInterpreter::FormatEMemCmd},
        {0xDB, 4, &CEditorInterpreter::FormatEMemCmd},
        {0xE2, 3, &CEditorInterpreter::FormatPreviewBusCmd},
        {0xE4, 4, &CEditorInterpreter::FormatSplitKeyCmd},
        {0xE5, 4, &CEditorInterpreter::FormatSplitKeyCmd},
        {0xE6, 4, &CEditorInterpreter::FormatSplitKeyCmd},
        {0xE7, 4, &CEditorInterpreter::FormatSplitKeyCmd},
        {0xE9, 4, &CEditorInterpreter::FormatSplitKeyCmd},
        {0xEA, 4, &CEditorInterpreter::FormatSplitKeyCmd},
        {0xF2, 2, &CEditorInterpreter::FormatAllstopCmd},
    };
    // Stays null for a command that is not listed. With a count of 2 such a message is reported as
    // too short; with 3 or more it is dropped without a report.
    const SCommand* found = nullptr;
    for (const SCommand& c : kCommands)
        if (c.command == command)
            found = &c;
    unsigned needed = found ? found->needed : 3;
    // Addresses 0xFE and 0xFF make FormatEMemCmd read a mask from m[5] and m[6], beyond the 4
    // bytes the table asks for.
    if (found && found->handler == &CEditorInterpreter::FormatEMemCmd &&
        (m[1] == 0xFE || m[1] == 0xFF))
        needed = 6;
    if (n < needed) {
        reportLine(kReportError,
                   "ERROR: Editor command 0x%02x with %u bytes is shorter than its data; "
                   "dropped\n",
                   command, n);
        return;
    }
    if (found)
        (this->*found->handler)(m, n);
}

// Routes one crosspoint to the bus the address names. Without a source map the editor's number is
// used unchanged.
void CEditorInterpreter::FormatSourceCmd(const uint8_t* m, unsigned) {
    SBus bus{};
    if (!sourceBus(m[2], m[1], bus))
        return;
    const unsigned short source =
        mpSrcMap ? mpSrcMap->EditorToMeravoxSrcMap(m[3]) : static_cast<unsigned short>(m[3]);
    // Keyers have source parameters of their own, and just the fill is set here, leaving the cut
    // alone. Background and aux buses share the plain source pair.
    if (bus.kind == 1) {
        const CDeviceID did = keyerDevice(bus.me, bus.bus);
        scheduleSet(kPidBusSourceFillFront, did, source);
        scheduleSet(kPidBusSourceFillBack, did, source);
        return;
    }
    const CDeviceID did = bus.kind == 0 ? bkgdDevice(bus.me, bus.bus) : auxDevice(bus.me, bus.bus);
    scheduleSet(kPidBusSourceFront, did, source);
    scheduleSet(kPidBusSourceBack, did, source);
}

// Sets fill and cut of one key separately. Address 0 is PGM and 1 to 3 are M/Es 0 to 2; 0xE4 and
// 0xE6 fall to the default, key 0.
void CEditorInterpreter::FormatSplitKeyCmd(const uint8_t* m, unsigned) {
    const int me = m[1] == 0 ? kPGM : m[1] - 1;
    int key = 0;
    switch (m[2]) {
        case 0xE5:
        case 0xE7:
            key = 1;
            break;
        case 0xE9:
            key = 2;
            break;
        case 0xEA:
            key = 3;
            break;
        default:
            break;
    }
    const unsigned short fill = m[3];
    // The top bit of the second byte makes the cut follow the fill: with fill 7, 0x85 gives cut 7,
    // while 0x05 gives cut 5.
    const unsigned short cut = (m[4] & 0x80) ? fill : static_cast<unsigned short>(m[4] & 0x7F);
    const CDeviceID did = keyerDevice(me, key);
    scheduleSet(kPidBusSourceFillFront, did, fill);
    scheduleSet(kPidBusSourceFillBack, did, fill);
    scheduleSet(kPidBusSourceCutFront, did, cut);
    scheduleSet(kPidBusSourceCutBack, did, cut);
}

void CEditorInterpreter::FormatPreviewBusCmd(const uint8_t* m, unsigned) {
    // Neither parameter belongs to an M/E or bus, so both go to the undefined device. The source
    // is scheduled first, so it is in place when the priority becomes active.
    const CDeviceID none(CCPLDeviceID::kUndefinedDeviceID);
    scheduleSet(kPidPvwPri, none, m[3]);
    scheduleSetBool(kPidIsPvwPriActive, none, true);
}

void CEditorInterpreter::scheduleTransitionTYPE(int me, int partition, unsigned short type) {
    scheduleSet(kPidTransitionType, partitionDevice(me, partition), type);
}

void CEditorInterpreter::scheduleTransitionMODE(int me, int partition, unsigned short elements) {
    scheduleSet(kPidTransitionElements, partitionDevice(me, partition), elements);
}

// Changes some elements and keeps the others, so the present value has to be read first. From
// 0x05, setting 0x02 gives 0x07 and clearing 0x04 gives 0x01. If the read fails nothing is
// scheduled, since a guessed value would disturb the other elements.
void CEditorInterpreter::setTransitionMODE(int me, int partition, unsigned short bits, bool set) {
    unsigned short value = 0;
    if (!readParam(kPidTransitionElements, partitionDevice(me, partition), value))
        return;
    value = set ? static_cast<unsigned short>(value | bits)
                : static_cast<unsigned short>(value & ~bits);
    scheduleTransitionMODE(me, partition, value);
}

// 0xC6 sets the level's timeline delegate, 0xC7 clears both the delegate and the E-MEM enable, and
// 0xFB does nothing here.
void CEditorInterpreter::ControlEnableGroup(uint8_t command, int level) {
    if (command == 0xFB)
        return;
    // The master E-MEM's enables of a level answer to the level's device
    // under E-MEM 1, not to the bare level number.
    const CDeviceID did(static_cast<eEMemLevel>(1), static_cast<eEMemLevels>(level));
    if (command == 0xC7)
        scheduleSetBool(kPidEmemEnableGroup, did, false);
    scheduleSetBool(kPidTimelineDelegateGroup, did, command == 0xC6);
}

// The code is tried first as a transition element, then as an enable group, and last in the
// switch. The first table that takes it ends the work.
void CEditorInterpreter::FormatPushbuttonCmd(const uint8_t* m, unsigned) {
    const uint8_t command = m[2];
    const bool set = command != 0xC7;
    // The high byte comes first: 0x02 followed by 0x07 is code 0x0207.
    const unsigned code = (static_cast<unsigned>(m[3]) << 8) | m[4];
    int me = -1;
    int partition = 0;
    getMEPartition(m[1], me, partition);

    struct SElement {
        unsigned code;
        unsigned short bit;
    };
    // Several codes share a bit: 0x0209 and 0x020E both act on 0x02. 0xC7 clears the bit, while
    // 0xC6 and 0xFB set it.
    static constexpr SElement kElements[] = {
        {0x0207, 0x01}, {0x0209, 0x02}, {0x020E, 0x02}, {0x020B, 0x04}, {0x0210, 0x04},
        {0x0211, 0x08}, {0x022B, 0x08}, {0x022C, 0x10}, {0x0212, 0x20}, {0x0213, 0x40},
    };
    // An element needs an M/E. With an address outside 0 to 7 the code passes on through the group
    // search and is dropped before the switch.
    for (const SElement& e : kElements)
        if (e.code == code && me >= 0) {
            setTransitionMODE(me, partition, e.bit, set);
            return;
        }
    struct SGroup {
        unsigned code;
        int level;
    };
    // Pairs a code with an E-MEM level. The address plays no part, so a group button works from
    // any address.
    static constexpr SGroup kGroups[] = {
        {0x0501, 3},  {0x0505, 3},  {0x0502, 0},  {0x0503, 1},  {0x0504, 2},  {0x0507, 6},
        {0x0508, 5},  {0x0510, 7},  {0x0511, 8},  {0x0512, 9},  {0x0513, 10}, {0x0514, 11},
        {0x0515, 12}, {0x0516, 18}, {0x0517, 19}, {0x0518, 20},
    };
    for (const SGroup& g : kGroups)
        if (g.code == code) {
            ControlEnableGroup(command, g.level);
            return;
        }
    // What is left acts on the M/E of the address, or on the master E-MEM.
    if (me < 0 && (code & 0xFF00) != 0x0500)
        return;
    // With me at -1 this device names no M/E. Just the 0x05 codes get this far in that state, and
    // their cases do not use it; a new one must not either.
    const CDeviceID part = partitionDevice(me, partition);
    switch (code) {
        case 0x0201:
            scheduleEvent(kEidCut, part);
            break;
        case 0x0202:
        case 0x1802:
            scheduleEvent(kEidAutoTrans, part);
            break;
        case 0x0203:
            scheduleEvent(kEidPresetBlack, part);
            break;
        case 0x0204:
            scheduleTransitionTYPE(me, partition, 2);
            break;
        case 0x0206:
            scheduleTransitionTYPE(me, partition, 0);
            break;
        case 0x0208:
            scheduleTransitionTYPE(me, partition, 1);
            break;
        case 0x0223:
        case 0x0225:
        case 0x0227:
        case 0x0229:
            // Codes two apart belong to neighbouring keys: 0x0223 is key 0, and 0x0227 gives 4 /
            // 2, key 2. The automatic transitions below use the even codes from 0x0224 in the same
            // way.
            scheduleEvent(kEidCut, keyerDevice(me, static_cast<int>(code - 0x0223) / 2));
            break;
        case 0x0224:
        case 0x0226:
        case 0x0228:
        case 0x022A:
            scheduleEvent(kEidAutoTrans, keyerDevice(me, static_cast<int>(code - 0x0224) / 2));
            break;
        case 0x022D:
        case 0x022E:
        case 0x022F:
            // The three codes in a row become types 5, 6 and 7.
            scheduleTransitionTYPE(me, partition, static_cast<unsigned short>(code - 0x022D + 5));
            break;
        case 0x050C:
            for (int level = 0; level <= 31; ++level)
                ControlEnableGroup(command, level);
            break;
        case 0x0560:
            scheduleEvent(kEidRewind, masterDevice());
            break;
        case 0x0562:
            scheduleSetBool(kPidReverse, masterDevice(), true);
            break;
        case 0x0563:
            scheduleSetBool(kPidAutoRun, masterDevice(), true);
            break;
        case 0x0565:
            // Address 11 runs the master, 0 to 7 run the M/E, and any other address does nothing.
            if (m[1] == 11) {
                scheduleEvent(kEidRunEff, masterDevice());
            } else if (me >= 0) {
                // The partition travels as one byte of extra data, because the device built for
                // this event carries the fixed partition type 2.
                const uint8_t extra = static_cast<uint8_t>(partition);
                scheduleEvent(
                    kEidRunEff,
                    CDeviceID(static_cast<eLogicalMEId>(me), static_cast<eEMemLevel>(0),
                              static_cast<eFieldPresent>(0), static_cast<eMEPartitionType>(2)),
                    &extra, 1);
            }
            break;
        case 0x0580:
            scheduleSetBool(kPidAutoRecall, masterDevice(), true);
            break;
        case 0x1607:
        case 0x1608:
            // The lower code of each pair gives direction 0 and the higher 1. 0x1607 and 0x1608
            // act on wipe 0, the 0x168x pair on wipe 1.
            scheduleSet(kPidPOUDirection, transWipeDevice(me, partition, 0),
                        static_cast<unsigned short>(code - 0x1607));
            break;
        case 0x1687:
        case 0x1688:
            scheduleSet(kPidPOUDirection, transWipeDevice(me, partition, 1),
                        static_cast<unsigned short>(code - 0x1687));
            break;
        default:
            break;
    }
}

void CEditorInterpreter::FormatWipePatternCmd(const uint8_t* m, unsigned) {
    int me = -1;
    int partition = 0;
    getMEPartition(m[1], me, partition);
    if (me < 0)
        return;
    // The low seven bits are the pattern and the top bit picks the wipe: 0x85 is pattern 5 on wipe
    // 1.
    const unsigned short pattern = m[3] & 0x7F;
    const int wipe = (m[3] & 0x80) ? 1 : 0;
    unsigned short source = 0;
    // The pattern belongs to a wipe generator, not to the wipe, so the wipe's source is read to
    // find which one: 1 means generator 0, anything else generator 1. If the read fails, no
    // generator is touched.
    if (!readParam(kPidWipeTransitionSource, transWipeDevice(me, partition, wipe), source))
        return;
    const int generator = source == 1 ? 0 : 1;
    scheduleSet(kPidWipePattern,
                CDeviceID(static_cast<eLogicalMEId>(me), static_cast<WipeGenIDType>(generator),
                          static_cast<eEMemLevel>(0)),
                pattern);
}

// Replaces the whole set of elements, unlike setTransitionMODE, which changes single bits.
// Addresses 0 to 4 pass, so me is valid without a further test; 4 is PGM, partition 1.
void CEditorInterpreter::FormatTransitionModeCmd(const uint8_t* m, unsigned) {
    if (m[1] > 4)
        return;
    int me = -1;
    int partition = 0;
    getMEPartition(m[1], me, partition);
    // Pairs a bit of the message with its element bit, as the two use different orders. 0x81 gives
    // 0x40 and 0x04, together 0x44. Bit 0x08 has no entry and is ignored.
    static constexpr std::array<std::array<uint8_t, 2>, 7> kBits{{
        {0x04, 0x01},
        {0x02, 0x02},
        {0x01, 0x04},
        {0x40, 0x08},
        {0x20, 0x10},
        {0x10, 0x20},
        {0x80, 0x40},
    }};
    unsigned short elements = 0;
    for (const auto& b : kBits)
        if (m[3] & b[0])
            elements |= b[1];
    scheduleTransitionMODE(me, partition, elements);
}

void CEditorInterpreter::FormatTransitionRateCmd(const uint8_t* m, unsigned) {
    int me = -1;
    int partition = 0;
    getMEPartition(m[1], me, partition);
    if (me < 0)
        return;
    // Each low nibble is a decimal digit, hundreds first, while the high bits of m[3] and m[5] are
    // flags. Bytes 0x81, 0x02, 0x45 give 125 frames, set key 0's rate too and start the
    // transition. A nibble above 9 is not refused but counts at its value.
    const long frames = 100 * (m[3] & 0x0F) + 10 * (m[4] & 0x0F) + (m[5] & 0x0F);
    CSecFrames rate;
    rate.setDurationInFrames(frames);
    const float seconds = rate.getDurationInSeconds();
    // The partition's rate is set whether or not key bits are given; each key bit adds the same
    // rate for that key.
    scheduleSetFloat(kPidAutoTransitionRate, partitionDevice(me, partition), seconds);
    static constexpr std::array<std::array<uint8_t, 2>, 4> kKeys{
        {{0x40, 0}, {0x80, 1}, {0x10, 2}, {0x20, 3}}};
    for (const auto& k : kKeys)
        if (m[5] & k[0])
            scheduleSetFloat(kPidAutoTransitionRate, keyerDevice(me, k[1]), seconds);
    // Comes after the rates, so the transition it starts is scheduled behind them and runs at the
    // new rate.
    if (m[3] & 0x80)
        scheduleEvent(kEidAutoTrans, partitionDevice(me, partition));
}

// Adds to the levels already enabled in mEnables; it does not clear the others.
void CEditorInterpreter::enableLevels(std::span<const int> levels) {
    for (int level : levels)
        mEnables.setEnabled(static_cast<eEMemLevels>(level), true);
}

// Recalls with 0xDB and learns with 0xDA, on the master or on the levels the address names. A
// register above 99 becomes 99, so 120 is treated as 99.
void CEditorInterpreter::FormatEMemCmd(const uint8_t* m, unsigned) {
    const bool recall = m[2] == 0xDB;
    const uint8_t address = m[1];
    const uint8_t reg = m[4] > 99 ? 99 : m[4];
    const bool f7 = (m[3] & 0x80) != 0;
    const bool f6 = (m[3] & 0x40) != 0;
    const bool f5 = (m[3] & 0x20) != 0;
    const CSecFrames second(1.0f);
    // The master path returns before mEnables is touched, so the levels of an earlier command
    // remain there.
    if (address == 0x0B) {
        if (recall)
            scheduleRecallMaster(reg, f7, f6, f5, 0);
        else
            scheduleLearnMaster(reg, f6, second, 0);
        return;
    }
    // mEnables outlives the message and the code below just switches levels on; without this reset
    // the levels of the previous command would take part again.
    mEnables.resetEnabled();
    struct SAddress {
        uint8_t address;
        int level;
    };
    // Several addresses lead to one level: 0x00, 0x04 and 0xE0 all enable 3. An address not listed
    // enables none, yet the recall or learn is still scheduled.
    static constexpr SAddress kLevels[] = {
        {0x00, 3},  {0x04, 3},  {0xE0, 3},  {0x01, 0},  {0xE1, 0},  {0x02, 1},
        {0xE2, 1},  {0x03, 2},  {0xE3, 2},  {0x06, 6},  {0xE5, 6},  {0x07, 5},
        {0xEC, 5},  {0xE6, 7},  {0xE7, 8},  {0xE8, 9},  {0xE9, 10}, {0xEA, 11},
        {0xEB, 12}, {0xED, 18}, {0xEE, 19}, {0xEF, 20},
    };
    // The position is the mask bit and the entry its level. A level may appear twice, so in both
    // tables bits 0 and 4 enable 3.
    static constexpr int kMaskFE[] = {3, 0, 1, 2, 3, 4, 31, 6, 7, 8, 9, 10, 11, 12, 13, 14};
    static constexpr int kMaskFF[] = {3, 0, 1, 2, 3, 4, 6, 31, 31, 32, 32};
    if (address == 0xFE || address == 0xFF) {
        // m[5] is the high byte. Mask 0x0204 has bits 2 and 9 set: under 0xFE these enable levels
        // 1 and 8, under 0xFF levels 1 and 32. The 0xFF table has 11 entries, so its bits 11 to 15
        // are ignored.
        const unsigned mask = (static_cast<unsigned>(m[5]) << 8) | m[6];
        const std::span<const int> bits =
            address == 0xFE ? std::span<const int>(kMaskFE) : std::span<const int>(kMaskFF);
        for (std::size_t i = 0; i < bits.size(); ++i)
            if (mask & (1u << i))
                mEnables.setEnabled(static_cast<eEMemLevels>(bits[i]), true);
    } else {
        for (const SAddress& a : kLevels)
            if (a.address == address)
                mEnables.setEnabled(static_cast<eEMemLevels>(a.level), true);
    }
    if (recall)
        scheduleRecallLevels(reg, f7, f6, f5, 0);
    else
        scheduleLearnLevels(reg, f6, second, 0);
}

// Saves with 0x5F and loads with 0xDF, for one register or for all of them. Without mpChain there
// is nothing to carry the request, and the command is dropped.
void CEditorInterpreter::FormatLoadSaveCmd(const uint8_t* m, unsigned n) {
    if (!mpChain)
        return;
    const bool save = m[2] == 0x5F;
    const uint8_t reg = m[3];
    const unsigned flags = (static_cast<unsigned>(m[4]) << 8) | m[5];
    std::string name;
    // The name runs from byte 6 to the count or the first zero byte, whichever comes first. A
    // count of 5 carries no name and gives "EDITOR".
    for (unsigned k = 6; k <= n && m[k] != 0; ++k)
        name += static_cast<char>(m[k]);
    if (name.empty())
        name = "EDITOR";
    const std::string path = editorFilePath(name);
    if (path.empty()) {
        reportLine(kReportError, "ERROR: Editor %s: file name \"%s\" refused\n",
                   save ? "save" : "load", name.c_str());
        return;
    }
    // Makes one file request with the register number as its device. It uses mpChain unchecked,
    // relying on the test at the top.
    auto request = [&](unsigned short device, const std::string& file) {
        CPIFileData data(save ? kCpl2Save : kCpl2Load);
        data.setControlPointID(mLocalCPID);
        data.setSuiteID(getFeatureSuiteID());
        data.setDevice(device);
        data.setFlags(2);
        data.setFileType(2);
        data.setIPAddr(0);
        data.setFileName(file);
        if (save) {
            // Bit 0 of the flags forbids overwriting, so the sense is turned round here: flags 0
            // allow it.
            data.setFileOverwriteAllowed((flags & 1u) == 0);
            mpChain->ProcessCPLSaveThreaded(data);
        } else {
            mpChain->ProcessCPLLoadThreaded(data);
        }
    };
    // 255 stands for all registers, so 0 to 254 are the ones that can be named singly.
    if (reg != 255) {
        request(reg, path);
        return;
    }
    // Every register: each its own file, so no register overwrites another.
    for (unsigned short r = 0; r < 1000; ++r) {
        // The suffix is an underscore and three digits: register 7 of "SHOW" goes to "SHOW_007".
        // With its end mark it takes 5 of the 8 bytes.
        char suffix[8];
        std::snprintf(suffix, sizeof suffix, "_%03u", static_cast<unsigned>(r));
        const std::string each = path + suffix;
        // Each suffix has four characters, so a path that is too long fails at register 0, before
        // a single request is made; there is no half-finished set.
        if (each.size() > kMaxPath) {
            reportLine(kReportError, "ERROR: Editor %s: file name \"%s\" too long\n",
                       save ? "save" : "load", name.c_str());
            return;
        }
        request(r, each);
    }
}

// Positions the cursor with 0xCE and 0xCF, or runs and stops the effect with 0x4F. The value is a
// number of fields.
void CEditorInterpreter::FormatTimelineCmd(const uint8_t* m, unsigned) {
    const unsigned char* p = m + 3;
    const float value = CCpiMessage::ExtractFixed(p);
    // The fraction is dropped: 1.9 becomes 1 and -0.5 becomes 0, which 0x4F takes as a stop.
    const long fields = static_cast<long>(value);  // toward zero
    CSecFrames time;
    time.setDurationInFields(fields);
    float seconds = time.getDurationInSeconds();
    switch (m[2]) {
        case 0xCE:
        case 0xCF: {
            // 0xCE is held to the effect's duration when there is a master to ask; 0xCF passes its
            // time on without that limit.
            if (m[2] == 0xCE && mpMaster && seconds > mpMaster->getEffectDuration())
                seconds = mpMaster->getEffectDuration();
            // One byte for the kind, 2 for 0xCE and 3 for 0xCF, then the seconds as a four-byte
            // float.
            unsigned char extra[5];
            unsigned char* q = extra;
            CCpiMessage::AppendByte(q, m[2] == 0xCE ? 2 : 3);
            CCpiMessage::AppendFloat(q, seconds);
            scheduleEvent(kEidSetCursorTime, masterDevice(), extra, sizeof extra);
            break;
        }
        default:
            // 0x4F uses just the sign of the fields: zero stops, a negative number runs in reverse
            // and a positive one forward.
            if (fields == 0) {
                scheduleEvent(kEidStop, masterDevice());
                break;
            }
            // The direction is set before the run event, and is set for forward as well, so a
            // reverse left by an earlier command does not carry over.
            scheduleSetBool(kPidReverse, masterDevice(), fields < 0);
            scheduleEvent(kEidRunEff, masterDevice());
            break;
    }
}

// The master is stopped whatever the address. Addresses 0 to 7 also stop one partition, for
// example 5 for ME1 partition 1, and 11 stops every partition of all four M/Es.
void CEditorInterpreter::FormatAllstopCmd(const uint8_t* m, unsigned) {
    scheduleEvent(kEidAllstop, masterDevice());
    const int address = m[1];
    if (address <= 7) {
        int me = -1;
        int partition = 0;
        // The address is already known to be 0 to 7, so me cannot be -1 here.
        getMEPartition(address, me, partition);
        scheduleEvent(kEidAllstop, partitionDevice(me, partition));
    } else if (address == 11) {
        for (int me : {kME1, 1, 2, kPGM})
            for (int partition = 0; partition < kNumPartitionsPerME; ++partition)
                scheduleEvent(kEidAllstop, partitionDevice(me, partition));
    }
}
