// Two owners of kept runs take the same effect: one walks everything every
// field (nothing kept), the other keeps its runs. A Twin has
// interpolate(CInterpParams&); firstDifference(Twin&, Twin&) (found by
// argument lookup) gives the first thing the two show apart, or "".
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "emem/EMemInterpRun.h"
#include "emem/EMemSublevel.h"

template <class Twin, int Fields>
class KeptWalkTwins : public ::testing::Test {
protected:
    void TearDown() override { CEMemInterpRun::setKeeping(true); }

    static CKfCellID cell(int k) { return CKfCellID(5, static_cast<uint8_t>(k)); }

    // One field for both: the twin walks everything.
    void field(float t) {
        p.calcHermiteBasis(t);
        CEMemInterpRun::setKeeping(false);
        whole->interpolate(p);
        CEMemInterpRun::setKeeping(true);
        kept->interpolate(p);
    }
    void segment(int k) {
        p.initEffRun(cell(k), cell(k + 1));
        p.mEffDis = false;
    }
    template <class F>
    void both(F&& f) {
        f(*whole);
        f(*kept);
    }
    std::string difference() { return firstDifference(*whole, *kept); }

    // Fresh twins, four fields into segment 0 (a segment's values are kept
    // from its third field on), then the change (apply, and later at the
    // segment's eighth field when given); the rest of the segment and the
    // next, which reads the keyframes as the change left them: the first
    // field that differs, or "".
    template <class Change>
    std::string firstDifferenceAfter(const Change& c) {
        whole = std::make_unique<Twin>();
        kept = std::make_unique<Twin>();
        segment(0);
        for (int f = 0; f < 4; ++f)
            field(static_cast<float>(f) / Fields);
        const std::string before = difference();
        if (!before.empty())
            return "before the change: " + before;
        both(c.apply);
        for (int k = 0; k < 2; ++k) {
            if (k == 1)
                segment(1);
            for (int f = k == 0 ? 4 : 0; f <= Fields; ++f) {
                if (k == 0 && f == 8 && c.later)
                    both(c.later);
                field(static_cast<float>(f) / Fields);
                const std::string d = difference();
                if (!d.empty())
                    return "segment " + std::to_string(k) + " field " + std::to_string(f) +
                           ": " + d;
            }
        }
        return "";
    }

    std::unique_ptr<Twin> whole = std::make_unique<Twin>();
    std::unique_ptr<Twin> kept = std::make_unique<Twin>();
    CInterpParams p;
};
