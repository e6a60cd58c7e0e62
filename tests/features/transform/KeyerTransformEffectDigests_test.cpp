// Same values, proven, for a running effect on a keyer transform: three
// keyframes where a third of the parameters move (the rest keep their
// defaults, or a value of their own held on every keyframe), then every
// field of the two segments and of a dissolve. Each field's digest covers
// every parameter's value bits and panel change count of the transform, its
// lights and its corner pinning; the digests are kept in
// tests/data/features/keyer_transform_effect_digests.txt and the first
// field that differs fails the test and names the part.
// VFRAME_WRITE_FIELD_DIGESTS=1 writes the file from this run instead.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "emem/EMemSublevel.h"
#include "emem/SublevelAssign.h"
#include "features/transform/FrFeatureTEKeyerTransform.h"
#include "ids/SuiteID.h"

namespace keyer_transform_effect_digests_test {

using namespace tekt;

namespace {

const char* const kDigestFile =
    VFRAME_TEST_DATA_DIR "/features/keyer_transform_effect_digests.txt";
constexpr int kFieldsPerSegment = 23;

struct Owner : CKeyerTEenabledIF {
    bool isTEEnabled() override { return true; }
    short levelAssignVal() const override { return 0; }
};

uint64_t fnv1a(uint64_t h, const void* data, size_t n) {
    const auto* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < n; ++i) {
        h ^= p[i];
        h *= 1099511628211ull;
    }
    return h;
}

uint64_t digestOf(const CTEParamSet& set) {
    uint64_t h = 14695981039346656037ull;
    for (size_t i = 0; i < set.size(); ++i) {
        const unsigned short pid = set.rowAt(i).pid;
        const float v = set.f(pid);
        const unsigned short count = set.changeCount(pid);
        h = fnv1a(h, &v, sizeof v);
        h = fnv1a(h, &count, sizeof count);
    }
    return h;
}

// Keyframe kf's values: every third parameter moves, every fifth of the
// others holds a value of its own, the rest keep their defaults.
void setKeyframe(CTEParamSet& set, int kf) {
    for (size_t i = 0; i < set.size(); ++i) {
        const CTEParamSet::Row& row = set.rowAt(i);
        float v;
        if (i % 3 == 0)
            v = row.lo + (row.hi - row.lo) * (0.17f + 0.29f * static_cast<float>((kf + i) % 3));
        else if (i % 5 == 0)
            v = row.lo + (row.hi - row.lo) * 0.37f;
        else
            continue;
        if (row.kind == CTEParamSet::kBool)
            set.setB(row.pid, (kf + i) % 2 == 0);
        else if (row.kind == CTEParamSet::kState || row.kind == CTEParamSet::kInt16 ||
                 row.kind == CTEParamSet::kUInt16)
            set.setF(row.pid, static_cast<float>(static_cast<int>(v)));
        else
            set.setF(row.pid, v);
    }
}

struct Transform {
    Transform()
        : assign(did(), nullptr),
          te(CFrFeatureTEKeyerTransform::featureDeviceID(did()), did(), kSuite1, nullptr,
             nullptr, &owner, &assign) {}
    static CDeviceID did() {
        return CDeviceID(kLogicalME1, static_cast<KeyerIDType>(0), static_cast<eEMemLevel>(0));
    }
    void learnEffect() {
        for (int kf = 0; kf < 3; ++kf) {
            forEachSet([kf](CTEParamSet& s) { setKeyframe(s, kf); });
            // Shadow, the third warp and splits on, so their runs move too.
            te.params().setB(TEShadowOn, true);
            te.params().setS(TEWarpMode, 3);
            te.params().setB(TESplitsMode, true);
            const CKfCellID cell(5, static_cast<uint8_t>(kf));
            ASSERT_EQ(te.getEMemObject()->addPage(cell), 0);
            CKfLearnSubOp op(CKfLearnSubOp::kSubOpLearn, cell, true, false,
                             CKfCellID::mUnspecified);
            te.learnRegister(op);
        }
        // The slopes as a load leaves them, over the three keyframes.
        CKfLearnSubOp done(CKfLearnSubOp::kSubOpLoadDone, CKfCellID(5, 0), true, false,
                           CKfCellID::mUnspecified);
        te.learnRegister(done);
        te.recallRegister(CKfCellID(5, 0));
    }
    template <class F>
    void forEachSet(F&& f) {
        f(te.params());
        for (int l = 0; l < CFrFeatureTEKeyerTransform::kNumLights; ++l)
            f(te.light(l).params());
        f(te.cornerPin().params());
    }
    std::string fieldLine(size_t field) {
        std::ostringstream out;
        out << field;
        int part = 0;
        forEachSet([&](CTEParamSet& s) {
            char hex[17];
            std::snprintf(hex, sizeof hex, "%016llx",
                          static_cast<unsigned long long>(digestOf(s)));
            out << ' ' << partName(part++) << ' ' << hex;
        });
        return out.str();
    }
    static std::string partName(int part) {
        if (part == 0)
            return "transform";
        if (part <= CFrFeatureTEKeyerTransform::kNumLights)
            return "light" + std::to_string(part - 1);
        return "pinning";
    }
    Owner owner;
    CSublevelExplicit assign;
    CFrFeatureTEKeyerTransform te;
};

}  // namespace

TEST(KeyerTransformEffectDigests, EveryFieldOfTheEffectLeavesTheKeptValues) {
    Transform t;
    t.learnEffect();
    std::vector<std::string> seen;
    CInterpParams p;
    for (int segment = 0; segment < 2; ++segment) {
        p.initEffRun(CKfCellID(5, static_cast<uint8_t>(segment)),
                     CKfCellID(5, static_cast<uint8_t>(segment + 1)));
        for (int f = 0; f <= kFieldsPerSegment; ++f) {
            p.calcHermiteBasis(static_cast<float>(f) / kFieldsPerSegment);
            // The first segment as a sublevel runs it (the two pages looked
            // up for the call), the second with each parameter's own look-up.
            if (segment == 0)
                p.mPages.set(t.te.getEMemObject()->getStorage(), p.mCurrentKf, p.mNextKf);
            t.te.interpolate(p);
            p.mPages.clear();
            seen.push_back(t.fieldLine(seen.size()));
        }
    }
    // A dissolve back to the first keyframe.
    p.initEffDis(CKfCellID(5, 0), 1.0f, 0.0f);
    for (int f = 1; f <= kFieldsPerSegment; ++f) {
        p.mEffDisStart = f == 1;
        p.mEffDisEnd = f == kFieldsPerSegment;
        p.computeCoefs(static_cast<float>(f) / kFieldsPerSegment);
        t.te.interpolate(p);
        seen.push_back(t.fieldLine(seen.size()));
    }

    if (std::getenv("VFRAME_WRITE_FIELD_DIGESTS")) {
        std::ofstream out(kDigestFile);
        for (const std::string& line : seen)
            out << line << '\n';
        ASSERT_TRUE(out.good()) << kDigestFile;
        return;
    }
    std::ifstream in(kDigestFile);
    ASSERT_TRUE(in) << "no " << kDigestFile;
    std::vector<std::string> kept;
    for (std::string line; std::getline(in, line);)
        kept.push_back(line);
    ASSERT_EQ(kept.size(), seen.size());
    for (size_t f = 0; f < seen.size(); ++f)
        ASSERT_EQ(kept[f], seen[f]) << "field " << f << " differs";
}

}  // namespace keyer_transform_effect_digests_test
