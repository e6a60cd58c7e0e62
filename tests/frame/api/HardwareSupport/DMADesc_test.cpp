/*
 * Builds DMA descriptors, collects the enabled ones into a hardware chain and starts it, checking
 * the raw record words along the way. A descriptor enters the full list when made and the ready
 * list when enabled; CollectEnabledDesc turns the ready list into linked records, and
 * startCounterIncrement counts a start for what is on that list. The lists and semaphores belong
 * to the caller, so descriptors have to be deleted before them. The control tests cover the other
 * end, where DMAstart takes a chain head and runs the completion callback before it returns.
 */
#include "frame/api/HardwareSupport/DMADesc.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "frame/api/HardwareSupport/IDTdmaControl.h"
#include "runtime/SynchronizationObject.h"

namespace dma_desc_test {

namespace {

struct Lists {
    CIDTdmaControl control;
    DMADescList all, ready;
    CSyncSemaphore allSem{1, 1, nullptr};
    CSyncSemaphore readySem{1, 1, nullptr};
    // The caller owns the result and must delete it while this object lives, because deletion
    // takes the descriptor off both lists. A new descriptor is on all but not on ready; DMAEnable
    // puts it there.
    CDMADesc* make(const uint16_t* src, volatile uint16_t* dst, uint32_t size) {
        CDMADesc* d = new CDMADesc(control, all, allSem, ready, readySem);
        d->DMASrcSet(src);
        d->DMADestSet(dst);
        d->DMASizeSet(size);
        return d;
    }
};

// Reads one 32-bit word of the hardware record. As the tests below use it, word 0 is control, 1
// the size, 2 and 4 the low halves of source and destination, and 6 and 7 the next record's
// address.
uint32_t word(const LowLevelDMADesc* d, int i) {
    return d->mpHw[i];  // the host is little-endian, as the record is
}

TEST(DMADesc, ReadyListBecomesOneChainInEnablingOrder) {
    Lists l;
    uint16_t src[8] = {};
    uint16_t dst[8] = {};
    CDMADesc* a = l.make(src, dst, 8);
    CDMADesc* b = l.make(src, dst + 4, 0x2D1);
    CDMADesc* empty = l.make(src, dst, 0);
    CDMADesc* c = l.make(src + 2, dst, 4);
    // Sizes are kept even by rounding down: 0x2D1 was asked for and 0x2D0 stands.
    EXPECT_EQ(b->DMASizeGet(), 0x2D0u);
    EXPECT_EQ(l.all.size(), 4u);
    EXPECT_EQ(CDMADesc::CollectEnabledDesc(l.ready, l.readySem), nullptr);

    a->DMAEnable();
    b->DMAEnable();
    empty->DMAEnable();
    c->DMAEnable();
    // Enabling a again must neither add a second entry nor move it to the end: the list stays at
    // four and a is still the head of the chain.
    a->DMAEnable();
    EXPECT_EQ(l.ready.size(), 4u);

    testing::internal::CaptureStdout();
    // This arms a printout for the next collection, so it has to come before CollectEnabledDesc.
    // The printed count of 4 is that of the ready list and includes the zero-size descriptor that
    // the chain leaves out.
    CDMADesc::EnabledCollectionShowOne();
    LowLevelDMADesc* head = CDMADesc::CollectEnabledDesc(l.ready, l.readySem);
    std::string shown = testing::internal::GetCapturedStdout();
    EXPECT_NE(shown.find("Descriptors: 4, at 0x"), std::string::npos) << shown;
    ASSERT_EQ(head, a->lowLevelGet());
    for (const LowLevelDMADesc* d : {a->lowLevelGet(), b->lowLevelGet(), c->lowLevelGet()})
        EXPECT_EQ(reinterpret_cast<uintptr_t>(d->mpHw) % 32, 0u);

    // a -> b -> c, the empty one left out; only c is last and interrupts.
    auto next = [](const LowLevelDMADesc* d) {
        return static_cast<uint64_t>(d->mpHw[6]) | (static_cast<uint64_t>(d->mpHw[7]) << 32);
    };
    // A link holds the address of the next hardware record, mpHw, and not that of the
    // LowLevelDMADesc object around it. A next address of 0 ends the chain.
    EXPECT_EQ(next(a->lowLevelGet()), reinterpret_cast<uintptr_t>(b->lowLevelGet()->mpHw));
    EXPECT_EQ(next(b->lowLevelGet()), reinterpret_cast<uintptr_t>(c->lowLevelGet()->mpHw));
    EXPECT_EQ(next(c->lowLevelGet()), 0u);
    EXPECT_EQ(word(a->lowLevelGet(), 0), 0x20070708u);
    EXPECT_EQ(word(b->lowLevelGet(), 0), 0x20070708u);
    // The last record carries two bits more than the others: 0x20070708 becomes 0x24070718.
    EXPECT_EQ(word(c->lowLevelGet(), 0), 0x20070708u | 0x04000000u | 0x10u);
    EXPECT_EQ(word(b->lowLevelGet(), 1), 0x2D0u);
    EXPECT_EQ(word(c->lowLevelGet(), 2),
              static_cast<uint32_t>(reinterpret_cast<uintptr_t>(src + 2)));

    // Starts are counted over the ready list and not over the chain, so the empty descriptor
    // counts one too although no record of it was linked.
    CDMADesc::startCounterIncrement(l.ready, l.readySem);
    EXPECT_EQ(a->DMAStartCountGet(), 1u);
    EXPECT_EQ(empty->DMAStartCountGet(), 1u);

    b->DMADisable();
    EXPECT_EQ(l.ready.size(), 3u);
    delete a;
    EXPECT_EQ(l.ready.size(), 2u);
    EXPECT_EQ(l.all.size(), 3u);
    // Ready now holds the empty descriptor and c. The collection skips the first, so c becomes the
    // head.
    EXPECT_EQ(CDMADesc::CollectEnabledDesc(l.ready, l.readySem), c->lowLevelGet());
    delete b;
    delete empty;
    delete c;
    EXPECT_TRUE(l.all.empty());
    EXPECT_TRUE(l.ready.empty());
}

// The chain's records are written once and stand until a descriptor's
// transfer or the ready list moves: a mark left in a record survives an
// unchanged field, and each kind of change builds the chain again.
TEST(DMADesc, TheChainIsBuiltAgainOnlyWhenADescriptorMoves) {
    uint16_t src[8] = {};
    uint16_t dst[8] = {};
    struct Change {
        const char* what;
        void (*apply)(CDMADesc& a, CDMADesc& b, uint16_t* src, uint16_t* dst);
        bool moves;
    };
    // Size 9 counts as no change because it is rounded down to the 8 already set. The last case
    // deletes b itself, so the clean-up below has to go by l.all and not by the pointers a and b.
    const Change kChanges[] = {
        {"nothing", [](CDMADesc&, CDMADesc&, uint16_t*, uint16_t*) {}, false},
        {"the same source again",
         [](CDMADesc& a, CDMADesc&, uint16_t* s, uint16_t*) { a.DMASrcSet(s); }, false},
        {"the same size again", [](CDMADesc& a, CDMADesc&, uint16_t*, uint16_t*) { a.DMASizeSet(9); },
         false},
        {"an enabled one enabled again", [](CDMADesc& a, CDMADesc&, uint16_t*, uint16_t*) { a.DMAEnable(); },
         false},
        {"a source", [](CDMADesc& a, CDMADesc&, uint16_t* s, uint16_t*) { a.DMASrcSet(s + 2); },
         true},
        {"a destination",
         [](CDMADesc& a, CDMADesc&, uint16_t*, uint16_t* d) { a.DMADestSet(d + 2); }, true},
        {"a size", [](CDMADesc& a, CDMADesc&, uint16_t*, uint16_t*) { a.DMASizeSet(4); }, true},
        {"one disabled", [](CDMADesc&, CDMADesc& b, uint16_t*, uint16_t*) { b.DMADisable(); },
         true},
        {"one deleted", [](CDMADesc&, CDMADesc& b, uint16_t*, uint16_t*) { delete &b; }, true},
    };
    for (const Change& c : kChanges) {
        SCOPED_TRACE(c.what);
        Lists l;
        CDMADesc* a = l.make(src, dst, 8);
        CDMADesc* b = l.make(src, dst + 4, 8);
        a->DMAEnable();
        b->DMAEnable();
        ASSERT_EQ(CDMADesc::CollectEnabledDesc(l.ready, l.readySem), a->lowLevelGet());
        // No size used here equals 0xBAD, so word 1 alone tells whether the record was written
        // again. The mark goes in after a first collection, since that one builds the chain in any
        // case.
        a->lowLevelGet()->mpHw[1] = 0xBADu;  // a mark the next build overwrites
        c.apply(*a, *b, src, dst);
        LowLevelDMADesc* head = CDMADesc::CollectEnabledDesc(l.ready, l.readySem);
        ASSERT_EQ(head, a->lowLevelGet());
        if (c.moves) {
            EXPECT_NE(word(head, 1), 0xBADu) << "the chain was not built again";
            // A chain of a alone, or a before b: the last record is last.
            const bool alone = l.ready.size() == 1;
            EXPECT_EQ(word(head, 0) & 0x04000000u, alone ? 0x04000000u : 0u);
            EXPECT_EQ(word(head, 2), static_cast<uint32_t>(reinterpret_cast<uintptr_t>(a->DMASrcGet())));
            EXPECT_EQ(word(head, 4),
                      static_cast<uint32_t>(reinterpret_cast<uintptr_t>(a->DMADestGet())));
            EXPECT_EQ(word(head, 1), a->DMASizeGet());
        } else {
            EXPECT_EQ(word(head, 1), 0xBADu) << "an unchanged chain was built again";
        }
        // A printed chain is always built, so it shows what stands.
        testing::internal::CaptureStdout();
        CDMADesc::EnabledCollectionShowOne();
        CDMADesc::CollectEnabledDesc(l.ready, l.readySem);
        EXPECT_NE(testing::internal::GetCapturedStdout().find("Descriptors: "), std::string::npos);
        // In the unchanged cases word 1 still held the mark until now; the forced build replaces
        // 0xBAD with the size, 8.
        EXPECT_EQ(word(a->lowLevelGet(), 1), a->DMASizeGet());
        // The loop runs over a copy because each delete removes the descriptor from l.all, which
        // would change the list under the iteration.
        for (CDMADesc* d : std::vector<CDMADesc*>(l.all.begin(), l.all.end()))
            delete d;
    }
}

// The two callbacks add different amounts to one shared counter, so its value tells which of them
// ran: 1 for first, 100 for second.
struct Hits {
    static int calls;
    static void first(void*) { ++calls; }
    static void second(void*) { calls += 100; }
};
int Hits::calls = 0;

// Each descriptor counts the chain starts made while it was in the ready
// list, however often it joins and leaves: each count is what a count kept
// by walking the list at each start gives, read after every step below or
// only at the end, on the first list started and on a second one.
void countStarts(Lists& l, bool everyStep) {
    uint16_t src[8] = {};
    uint16_t dst[8] = {};
    std::vector<CDMADesc*> made;
    std::map<CDMADesc*, uint32_t> walked;
    // Raises the real counters and the reference counts from the same ready list, with nothing
    // joining or leaving in between. The reference is the plain walk that the descriptors' own
    // counts must match.
    auto start = [&] {
        CDMADesc::startCounterIncrement(l.ready, l.readySem);
        for (CDMADesc* d : l.ready)
            ++walked[d];
    };
    // A descriptor begins at 0 however many starts its list has already seen, so starts made
    // before it existed must not appear in its count.
    auto make = [&] {
        made.push_back(l.make(src, dst, 8));
        walked[made.back()] = 0;
    };
    make();
    make();
    make();
    const std::vector<std::pair<const char*, std::function<void()>>> steps = {
        {"a start with none ready", start},
        {"two enabled", [&] { made[0]->DMAEnable(); made[1]->DMAEnable(); }},
        {"a start", start},
        {"one enabled twice", [&] { made[0]->DMAEnable(); }},
        {"another start", start},
        {"one left", [&] { made[0]->DMADisable(); }},
        {"a start without it", start},
        {"and back", [&] { made[0]->DMAEnable(); }},
        {"two starts", [&] { start(); start(); }},
        {"the third enabled", [&] { made[2]->DMAEnable(); }},
        {"a start with all three", start},
        {"one made and enabled late", [&] { make(); made.back()->DMAEnable(); }},
        {"left twice", [&] { made[1]->DMADisable(); made[1]->DMADisable(); }},
        {"a last start", start},
    };
    // With everyStep false no count is read before the end, so a count that came out right just
    // because it had been read in between would show up as wrong.
    for (const auto& [name, step] : steps) {
        step();
        for (size_t i = 0; everyStep && i < made.size(); ++i)
            EXPECT_EQ(made[i]->DMAStartCountGet(), walked[made[i]]) << name << ", descriptor " << i;
    }
    for (size_t i = 0; i < made.size(); ++i)
        EXPECT_EQ(made[i]->DMAStartCountGet(), walked[made[i]]) << "descriptor " << i;
    // Traced for the first descriptor: one start, another after the repeated enable, none while it
    // was off, two after it came back, one with all three and the last one, so 1 + 1 + 0 + 2 + 1 +
    // 1 = 6.
    EXPECT_EQ(made[0]->DMAStartCountGet(), 6u);
    for (CDMADesc* d : made)
        delete d;
}

TEST(DMADesc, EachDescriptorCountsTheStartsMadeWhileItWasReady) {
    // Both lists live through all four runs. The later runs therefore begin on lists with starts
    // behind them, which new descriptors must not count.
    Lists first, second;
    for (const bool everyStep : {true, false})
        for (Lists* list : {&first, &second}) {
            SCOPED_TRACE(std::string(everyStep ? "read every step" : "read at the end") +
                         (list == &first ? ", first list" : ", second list"));
            countStarts(*list, everyStep);
        }
}

TEST(IDTdmaControl, StartsAChainAndRunsItsCompletionAtOnce) {
    CIDTdmaControl control;
    EXPECT_EQ(control.DMAInterruptIDGet(), 4);
    EXPECT_NE(control.DMAISRGet(), nullptr);
    EXPECT_FALSE(control.DMAIsActive());
    EXPECT_TRUE(control.DMACompletionCallbackRegister(&Hits::first, nullptr));
    // One callback can be registered at a time: a second is refused until
    // DMACompletionCallbackClear frees the place, after which the same call succeeds further down.
    EXPECT_FALSE(control.DMACompletionCallbackRegister(&Hits::second, nullptr));

    testing::internal::CaptureStdout();
    EXPECT_FALSE(control.DMAstart(nullptr));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "CIDTdmaControl::DMAstart(): No DMA enabled\n");

    LowLevelDMADesc* d = control.LowLevelDescGetNew();
    uint16_t src[4] = {};
    uint16_t dst[4] = {};
    // With no list to add to, the new descriptor becomes the head and is returned. It came from
    // LowLevelDescGetNew and has to go back through LowLevelDescDelete at the end.
    ASSERT_EQ(control.llDMADescAddToList(nullptr, d, src, dst, 8, false, false, true), d);
    const uint32_t before = CIdtDMAHWControl::mTransferCount;
    EXPECT_TRUE(control.DMAstart(d));
    EXPECT_EQ(CIdtDMAHWControl::mTransferCount, before + 1);
    // The completion has already run when DMAstart returns. A value of 1 also shows that the
    // refused second callback, which would have added 100, was not kept.
    EXPECT_EQ(Hits::calls, 1);
    EXPECT_EQ(CIdtDMAHWControl::mpLastDescAddr, d->mpHw);

    char line[80];
    control.llDMADescSnprintf(line, sizeof line, nullptr);
    EXPECT_STREQ(line, "");
    control.llDMADescSnprintf(line, sizeof line, d);
    EXPECT_NE(std::string(line).find(", num:0x00000008  nxt:0x00000000\n"), std::string::npos)
        << line;

    testing::internal::CaptureStdout();
    dmaShowDescList();
    std::string list = testing::internal::GetCapturedStdout();
    EXPECT_NE(list.find("DMA TX Count: "), std::string::npos);
    EXPECT_NE(list.find("descriptor   1 : src "), std::string::npos) << list;
    EXPECT_NE(list.find("size    8(0x008)"), std::string::npos) << list;
    EXPECT_NE(list.find("LST=1,IOF=1,DSTS=0,DTYP=1\n"), std::string::npos) << list;
    EXPECT_EQ(list.find("descriptor   2"), std::string::npos);

    testing::internal::CaptureStdout();
    CIdtDMAHWControl hw;
    hw.DMABlockStart();
    EXPECT_EQ(hw.INTCSRGet(), 0u);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "CIdtDMAHWControl::DMABlockStart() non-functional\n"
              "CIdtDMAHWControl::INTCSRGet() non-functional\n");

    control.DMACompletionCallbackClear();
    EXPECT_TRUE(control.DMACompletionCallbackRegister(&Hits::second, nullptr));
    control.DMACompletionCallbackClear();
    control.LowLevelDescDelete(d);
}

TEST(IDTdmaControl, BaseControlAnswersHarmlessly) {
    CDMAControl base;
    EXPECT_TRUE(base.DMAsetup());
    EXPECT_FALSE(base.DMAstart(nullptr));
    EXPECT_EQ(base.LowLevelDescGetNew(), nullptr);
    EXPECT_FALSE(base.DMACompletionCallbackRegister(&Hits::first, nullptr));
    EXPECT_EQ(base.DMAISRGet(), nullptr);
    CIDTdmaControl idt;
    // The derived control turns block mode down where the base accepts it, so a caller cannot take
    // the base's answer for both.
    EXPECT_FALSE(idt.DMABlockModeSetup());
    EXPECT_TRUE(base.DMABlockModeSetup());
}

}  // namespace

}  // namespace dma_desc_test
