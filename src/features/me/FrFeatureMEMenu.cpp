// The M/E's console menu: one entry per part of the M/E that has a menu of
// its own; an entry whose part this M/E lacks does nothing.
#include <cstdlib>
#include <string>

#include "emem/EMemConsoleIO.h"
#include "emem/ExternalLevelProxy.h"
#include "emem/MEGroup.h"
#include "features/keyer/FrFeatureKeyer.h"
#include "features/me/FrFeatureBkgd.h"
#include "features/me/FrFeatureBkgdBusPair.h"
#include "features/me/FrFeatureME.h"
#include "features/me/MEEMemSublevel.h"
#include "features/transition/FrFeaturePartition.h"
#include "features/transition/MEMode.h"
#include "features/transition/METransitions.h"
#include "features/wipe/FrFeatureComplexWipe.h"
#include "suites/DpmUnitTest.h"
#include "suites/TEAllocator.h"

namespace {

// Pairs an entry's listing text with its heading. The bracketed number in the text is typed by
// hand, while the code finds the entry as kMEMenu[n - 1]. The table order, the printed numbers and
// the ranges tested in featureTests therefore have to change together.
struct MEMenuEntry {
    // Carries its own spacing: the texts are joined with nothing between them, so a tab or newline
    // at the end is what lays out the rows.
    const char* text;     // as listed
    // Empty for entries 22 to 29, which go straight to their part's output.
    const char* heading;  // shown before the part's own menu
};

// Entries 1 to 29, in the order and text they are listed.
constexpr MEMenuEntry kMEMenu[] = {
    {" [ 1] Keyer1  ", "\nKeyer 1 "},
    {" [ 2] Keyer2  ", "\nKeyer 2 "},
    {" [ 3] Keyer3\t", "\nKeyer 3 "},
    {" [ 4] Keyer4\n", "\nKeyer 4 "},
    {" [ 5] Keyer5\t", "\nKeyer 5 "},
    {" [ 6] Keyer6\n", "\nKeyer 6 "},
    {" [ 7] BkgdA   ", "\nBkgd A  "},
    {" [ 8] BkgdB   ", "\nBkgd B  "},
    {" [ 9] BkgdC   ", "\nBkgd C  "},
    {" [10] BkgdD   ", "\nBkgd D  "},
    {" [11] BkgdU1\t", "\nBkgd U1 "},
    {" [12] BkgdU2\n", "\nBkgd U2 "},
    {" [13] Wipe 1    ", "\nWipe 1 "},
    {" [14] Wipe 2    ", "\nWipe 2 "},
    {" [15] Wipe 3    ", "\nWipe 3 "},
    {" [16] Wipe 4\n", "\nWipe 4 "},
    {" [17] Sublevel\n", "\nSublevel "},
    {" [18] Partition 1  ", "\nPartition 1 "},
    {" [19] Partition 2\n", "\nPartition 2 "},
    {" [20] Proxy 1    ", "\nProxy 1 "},
    {" [21] Proxy 2    ", "\nProxy 2 "},
    {" [22] ME Group   \n", ""},
    {" [23] AB EMem    ", ""},
    {" [24] CD EMem    ", ""},
    {" [25] U1 EMem\n", ""},
    {" [26] U2 EMem\n", ""},
    {" [27] MEMode     ", ""},
    {" [28] Show Effect Send\n", ""},
    {" [29] List SrcMem\n", ""},
};
// Taken from the table, so the range check on the reply follows when entries are added; with the
// present 29 entries, a reply of 30 is refused.
constexpr int kMEMenuSize = static_cast<int>(sizeof kMEMenu / sizeof kMEMenu[0]);

}  // namespace

// Lists the table, reads a choice, runs the chosen part's own menu and then lists again. The loop
// ends only on an empty reply or one starting with x or X, and the result is then true whatever
// the parts' menus returned.
bool CFrFeatureME::featureTests(CMenuCallbacks* menu) {
    using emem_console::say;
    for (;;) {
        std::string text = " Feature Tests\n";
        for (const MEMenuEntry& e : kMEMenu)
            text += e.text;
        text += " [x] Exit\n";
        say(menu, text);
        const std::string reply = emem_console::askText(menu, "Select Feature", 5);
        if (reply.empty() || reply[0] == 'x' || reply[0] == 'X')
            return true;
        // atoi gives 0 for text that doesn't start with a number, so a reply such as "abc" fails
        // the range check below and the menu is simply listed again.
        const int n = std::atoi(reply.c_str());
        if (n < 1 || n > kMEMenuSize)
            continue;
        // Said before the part is looked up, so a heading appears even when this M/E lacks the
        // part.
        say(menu, kMEMenu[n - 1].heading);
        CFeatureBase* part = nullptr;
        // Each range subtracts its first entry number to get a zero-based index: reply 9 falls in
        // 7 to 12 and asks for background 2, which is Bkgd C. A lookup that finds nothing leaves
        // part null.
        if (n <= 6)
            part = hcGetKeyer(static_cast<unsigned short>(n - 1));
        else if (n <= 12)
            part = hasBkgd(static_cast<unsigned short>(n - 7))
                       ? hcGetBkgd(static_cast<unsigned short>(n - 7))
                       : nullptr;
        else if (n <= 16)
            part = mpTransitions ? &mpTransitions->getComplexWipe(n - 13) : nullptr;
        else if (n == 17)
            part = mpPartitionBoundary ? &partitionBoundarySublevel() : nullptr;
        else if (n == 20 || n == 21)
            part = mpLocalEMem ? mpLocalEMem->getLevelProxy(n - 20) : nullptr;
        else if (n == 22)
            part = mpLocalEMem.get();
        else if (n == 23 || n == 24)
            part = hcGetBusPair(static_cast<unsigned short>(n - 23));
        else if (n == 25 || n == 26)
            part = hcGetBkgdBus(static_cast<unsigned short>(n - 25));
        // Partitions are kept in a pointer of their own rather than in part, so entries 18 and 19
        // leave part null and are run by the second branch below.
        CFrFeaturePartition* partition =
            n == 18 || n == 19 ? hcGetPartition(static_cast<unsigned short>(n - 18)) : nullptr;
        if (part) {
            part->featureTests(menu);
        } else if (partition) {
            partition->featureTests(menu);
        } else if (n == 27 && mpTransitions) {
            mpTransitions->getMode().featureTests(menu);
        } else if (n == 28) {
            debugShowEffectsSendInfo(menu);
        } else if (n == 29) {
            // Entry 17 gets past the first branch only when mpPartitionBoundary is null, and then
            // it prints a message instead of staying silent.
            listLearnedSrcMem(menu);
        } else if (n == 17) {
            say(menu, "No Feature Test Yet\n");
        }
    }
}

// Says the effects send state of each keyer and background present. A missing keyer doesn't stop
// the listing but makes the result false; a missing background is skipped and leaves the result
// alone.
bool CFrFeatureME::debugShowEffectsSendInfo(CMenuCallbacks* menu) {
    bool all = true;
    for (unsigned short k = 0; k < kNumKeyers; ++k) {
        CFrFeatureKeyer* keyer = hcGetKeyer(k);
        if (keyer)
            emem_console::say(menu, keyer->getEfxSend().debugShowEffectsSendInfo());
        all = all && keyer != nullptr;
    }
    for (unsigned short b = 0; b < kNumBkgds; ++b)
        if (hasBkgd(b))
            emem_console::say(menu, hcGetBkgd(b)->hcEffectsSend()->debugShowEffectsSendInfo());
    return all;
}

void CFrFeatureME::listLearnedSrcMem(CMenuCallbacks* menu) {
    for (unsigned short k = 0; k < kNumKeyers; ++k)
        if (CFrFeatureKeyer* keyer = hcGetKeyer(k))
            keyer->listLearnedSrcMem(menu);
}

// Asks for one keyer or background and hands it back through the reference arguments. At most one
// of keyer and bkgd is set on return; both stay null if the reply is out of range or the host is
// absent. keyerNumber is zero-based: reply 4 gives 3 if that keyer exists.
void CFrFeatureME::debugGetTEHost(CMenuCallbacks* menu, CFrFeatureKeyer*& keyer,
                                  int& keyerNumber, CFrFeatureBkgd*& bkgd) {
    static const char* const kPicked[] = {"\nKeyer1 ", "\nKeyer2 ", "\nKeyer3 ", "\nKeyer4 ",
                                          "\nKeyer5 ", "\nKeyer6 ", "\nBkgdA ",  "\nBkgdB ",
                                          "\nBkgdC ",  "\nBkgdD "};
    // The prompt reuses the first ten rows of kMEMenu, so those rows must remain the six keyers
    // followed by Bkgd A to D, in step with kPicked.
    constexpr int kHosts = 10;
    keyer = nullptr;
    keyerNumber = -1;
    bkgd = nullptr;
    std::string text = " TE Host Selection\n";
    for (int i = 0; i < kHosts; ++i)
        text += kMEMenu[i].text;
    emem_console::say(menu, text + "\n");
    const std::string reply = emem_console::askText(menu, "Select Feature", 5);
    // An empty reply becomes 0, which the range check rejects along with non-numeric text.
    const int n = reply.empty() ? 0 : std::atoi(reply.c_str());
    if (n < 1 || n > kHosts)
        return;
    emem_console::say(menu, kPicked[n - 1]);
    if (n <= 6) {
        keyer = hcGetKeyer(static_cast<unsigned short>(n - 1));
        // Stays -1 when the keyer is absent, so a valid number always comes with a non-null keyer.
        keyerNumber = keyer ? n - 1 : -1;
    } else if (hasBkgd(static_cast<unsigned short>(n - 7))) {
        bkgd = hcGetBkgd(static_cast<unsigned short>(n - 7));
    }
}

// Refuses the two incarnations without send effects before prompting, then asks for a host. Only a
// keyer leads to an allocation, whose result is returned as is; a background or an invalid choice
// gets a message and false.
bool CFrFeatureME::debugRequestTEChannel(CMenuCallbacks* menu, eTEHalChanID channel) {
    if (mIncarnation == kHalfME) {
        emem_console::say(menu, "kHalfME Does not support Send Effects\n");
        return false;
    }
    if (mIncarnation == kME90HW) {
        emem_console::say(menu, "kME90HW Does not support Send Effects\n");
        return false;
    }
    CFrFeatureKeyer* keyer = nullptr;
    int keyerNumber = -1;
    CFrFeatureBkgd* bkgd = nullptr;
    debugGetTEHost(menu, keyer, keyerNumber, bkgd);
    if (keyer) {
        // Relies on the key bus IDs running consecutively from kMEBusK1: Keyer 3 has keyerNumber 2
        // and so gets kMEBusK1 + 2.
        const auto bus = static_cast<eMEBusIDType>(kMEBusK1 + keyerNumber);
        return CDpmUnitTest::debugAllocateTEChan(channel, mLogical, bus, getSuiteID());
    }
    emem_console::say(menu, bkgd ? "Bkgd Not Yet Implemeted\n" : "Keyer/Bkgd Selection Invalid\n");
    return false;
}
