/*
 * Turns the raw value bytes of a macro panel event into the fields of SMacroPanelEvent. A table
 * gives the least size for each event identifier; decode checks the event against it before it
 * reads a byte, so the fixed offsets in its cases rely on those sizes.
 */
#include "macros/MacroPanelEvent.h"

#include <cstdio>

#include "panellink/CpiEventData.h"
#include "runtime/ReportLine.h"

namespace {

struct MacroEventShape {
    // Ties an event identifier to its least number of value bytes; the name serves the error line
    // only.
    unsigned short eid;
    unsigned long minSize;
    const char* name;
};

// The values each macro panel event carries at least.
constexpr MacroEventShape kMacroEvents[] = {
    {SMacroPanelEvent::kEIDRun, 2, "kEIDRun"},
    {SMacroPanelEvent::kEIDLearn, 3, "kEIDLearn"},
    {SMacroPanelEvent::kEIDDelete, 2, "kEIDDelete"},
    {SMacroPanelEvent::kEIDInsertDelay, 3, "kEIDInsertDelay"},
    {SMacroPanelEvent::kEIDCopySwap, 5, "kEIDCopySwap"},
};

// Null means that the identifier is no macro panel event.
const MacroEventShape* shapeOf(unsigned short eid) {
    for (const MacroEventShape& shape : kMacroEvents)
        if (shape.eid == eid)
            return &shape;
    return nullptr;
}

// Reads two bytes, high byte first: 1 and 2 give 258. The caller makes sure that both are there.
int word(const unsigned char* p) { return (p[0] << 8) | p[1]; }

}  // namespace

bool SMacroPanelEvent::isMacroEvent(long eid) {
    // The range is tested before the cast, which would otherwise fold 65536 plus a known
    // identifier onto that identifier.
    return eid >= 0 && eid <= 0xFFFF && shapeOf(static_cast<unsigned short>(eid)) != nullptr;
}

// An unknown or too short event leaves out as it was; only the short one is reported.
bool SMacroPanelEvent::decode(const CpiEventData& event, SMacroPanelEvent& out) {
    const MacroEventShape* shape = shapeOf(event.getEid());
    if (shape == nullptr)
        return false;
    const unsigned long n = event.getExtraDataSize();
    const unsigned char* p = event.getVal(nullptr);
    if (p == nullptr || n < shape->minSize) {
        reportLine(kReportError,
                   "ERROR: CFrFeatureMacroMgr::enjoyEvent() %s with %lu value bytes, needs %lu\n",
                   shape->name, n, shape->minSize);
        return false;
    }
    // Starts from defaults, so fields that an event does not carry keep no value from an earlier
    // decode.
    out = SMacroPanelEvent();
    out.eid = shape->eid;
    switch (shape->eid) {
        case kEIDRun:
            out.macro = word(p);
            // The attachment bytes count only in an event of exactly 5.
            if (n == 5) {
                out.attached = p[2] > 0;
                out.attachType = static_cast<signed char>(p[3]);
                out.opening = p[4] > 0;
            }
            break;
        case kEIDLearn:
            out.macro = word(p);
            out.append = p[2] > 0;
            break;
        case kEIDDelete:
            out.macro = word(p);
            break;
        case kEIDInsertDelay:
            // The cast to short makes the count signed: the bytes 255 and 255 give -1, not 65535.
            out.delayCount = static_cast<short>(word(p));
            out.delayUnit = static_cast<signed char>(p[2]);
            break;
        case kEIDCopySwap:
            // Reads up to p[4], which the least size of 5 covers.
            out.operation = p[0];
            out.macro = word(p + 1);
            out.second = word(p + 3);
            break;
        default:
            // Reached only if an identifier is added to the table without a case here.
            return false;
    }
    return true;
}

