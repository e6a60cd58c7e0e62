/*
 * Turns the physical button events of the remote aux panels into functions, using one state record
 * per panel. buttonEvent() looks the button up in the layout of the panel's type, stores whether
 * it is held, and lets processMatrix() choose the answer from all buttons held at that moment. A
 * panel must be enabled first, and enabling clears what was held. Events of unknown or disabled
 * panels answer none.
 */
#include "frame/mainframe/api/RemoteAuxControl/RouterRCLServer/KRemoteAuxMatrix.h"

namespace {

// The button layout: buttons first..last of each panel type have the
// function; indexed ones count from 1 at first. 0 for a type without them.
struct RemAuxLayoutRow {
    // A source panel has no bus buttons, so the bus row has 0 in its source columns. The ranges of
    // one column must not overlap, since the first matching row wins.
    int firstBusAndSource, lastBusAndSource;
    int firstSource, lastSource;
    int function;
};

const RemAuxLayoutRow kRemAuxLayout[] = {
    {1, 16, 0, 0, kRemAuxEvBus},
    {17, 48, 1, 32, kRemAuxEvSource},
    {49, 52, 33, 36, kRemAuxEvFixedSource},
    {53, 53, 37, 37, kRemAuxEvUnShift},
    {54, 54, 38, 38, kRemAuxEvShift},
    {55, 55, 39, 39, kRemAuxEvSplit},
    {56, 56, 40, 40, kRemAuxEvNear},
    {57, 57, 41, 41, kRemAuxEvHold},
    {58, 58, 42, 42, kRemAuxEvFar},
    {107, 120, 107, 120, kRemAuxEvJso},
};

bool validPanel(int panel) {
    return panel >= 0 && panel < CKRemoteAuxMatrix::kNumPanels;
}

}  // namespace

CKRemoteAuxMatrix::Function CKRemoteAuxMatrix::lookUp(int type, int button) {
    Function f;
    if (button < 1 || button > kMaxButton)
        return f;
    for (const RemAuxLayoutRow& row : kRemAuxLayout) {
        // Any type other than bus-and-source reads the source panel's columns.
        const int first =
            type == kRemAuxBusAndSourcePanel ? row.firstBusAndSource : row.firstSource;
        const int last = type == kRemAuxBusAndSourcePanel ? row.lastBusAndSource : row.lastSource;
        if (first == 0 || button < first || button > last)
            continue;
        f.function = row.function;
        // Button 20 is source 4 on a bus-and-source panel (20 - 17 + 1) but source 20 on a source
        // panel.
        f.index = button - first + 1;
        return f;
    }
    return f;
}

void CKRemoteAuxMatrix::initMatrixStatus(int panel) {
    if (validPanel(panel))
        mPanels[panel] = remAuxMatrix();
}

void CKRemoteAuxMatrix::enablePanel(int panel, bool enabled, int type) {
    if (!validPanel(panel))
        return;
    // Drops all held buttons, so none from before the change stays stuck.
    mPanels[panel] = remAuxMatrix();
    mPanels[panel].enabled = enabled;
    mPanels[panel].type = type;
}

void CKRemoteAuxMatrix::disablePanel(int panel) {
    // The type is passed by value, so it survives the reset in enablePanel().
    if (validPanel(panel))
        enablePanel(panel, false, mPanels[panel].type);
}

int CKRemoteAuxMatrix::lowestBusButton(int panel) const {
    if (!validPanel(panel))
        return 0;
    for (int b = 1; b <= 16; ++b)
        if (mPanels[panel].bus[b])
            return b;
    return 0;
}

CKRemoteAuxMatrix::Function CKRemoteAuxMatrix::buttonEvent(int panel, int button, bool pressed) {
    Function none;
    if (!validPanel(panel) || !mPanels[panel].enabled)
        return none;
    remAuxMatrix& m = mPanels[panel];
    const Function f = lookUp(m.type, button);
    m.event = f.function;
    switch (f.function) {
        case kRemAuxEvBus:
            // Counts changes only: a repeated press or a release without a press leaves the count
            // alone.
            if (m.bus[f.index] != pressed)
                m.heldBusButtons += pressed ? 1 : -1;
            m.bus[f.index] = pressed;
            break;
        case kRemAuxEvSource:
            m.source[f.index] = pressed;
            break;
        case kRemAuxEvFixedSource:
            // Fixed sources share the source array behind the 32 normal ones: fixed source 2 is
            // kept at 34.
            m.source[32 + f.index] = pressed;
            break;
        case kRemAuxEvJso:
            m.jso[f.index] = pressed;
            break;
        case kRemAuxEvShift:
            m.shift = pressed;
            break;
        case kRemAuxEvUnShift:
            m.unShift = pressed;
            break;
        case kRemAuxEvSplit:
            m.split = pressed;
            break;
        case kRemAuxEvHold:
            m.hold = pressed;
            break;
        case kRemAuxEvNear:
            m.nearSide = pressed;
            break;
        case kRemAuxEvFar:
            m.farSide = pressed;
            break;
        default:
            // An unassigned button stores nothing but the event none.
            return none;
    }
    return processMatrix(m);
}

CKRemoteAuxMatrix::Function CKRemoteAuxMatrix::processMatrix(const remAuxMatrix& m) const {
    Function f;
    switch (m.event) {
        case kRemAuxEvBus:
            // The lowest held bus answers, on release too: with 3 and 5 held, releasing 3 gives
            // bus 5, and releasing 5 as well gives none.
            for (int b = 1; b <= 16; ++b)
                if (m.bus[b])
                    return {kRemAuxEvBus, b};
            return f;
        case kRemAuxEvSource:
        case kRemAuxEvFixedSource:
        case kRemAuxEvJso:
            // A held JSO button goes before any source, and then the lowest source wins. With
            // source 4 held, pressing 9 still answers 4.
            for (int j = 1; j <= 15; ++j)
                if (m.jso[j])
                    return {kRemAuxEvJso, j};
            for (int s = 1; s <= 36; ++s)
                if (m.source[s])
                    return s <= 32 ? Function{kRemAuxEvSource, s}
                                   : Function{kRemAuxEvFixedSource, s - 32};
            return {kRemAuxEvNoSource, 0};
        case kRemAuxEvShift:
        case kRemAuxEvUnShift:
            // Answered on press and release alike; the caller reads the stored state to tell them
            // apart.
            return {m.event, 0};
        case kRemAuxEvHold:
            return m.hold ? Function{kRemAuxEvHold, 0} : f;
        default:
            // Split, near and far are only stored, for readers of get().
            return f;
    }
}
