#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "emem/Bitset.h"

namespace bitset_test {

namespace {

template <unsigned N>
CBitset<N> withBits(std::initializer_list<unsigned> bits) {
    CBitset<N> s;
    for (unsigned b : bits)
        s.set(b);
    return s;
}

CEmptyBits emptyAt(std::initializer_list<unsigned> regs) {
    CEmptyBits s;
    for (unsigned r : regs)
        s.set(r);
    return s;
}

}  // namespace

TEST(BitsetTest, FullSetIsTrimmedToItsSize) {
    CBitset<1004> s;
    s.set();
    EXPECT_EQ(s.count(), 1004u);
    EXPECT_EQ(s.to_string(), std::string(1004, '1'));
    EXPECT_EQ(s._W(31), 0xFFFu);
    s.flip();
    EXPECT_TRUE(s.none());
    s.flip();
    EXPECT_EQ(s._W(31), 0xFFFu);
    EXPECT_EQ((~CBitset<33>())._W(1), 1u);
}

TEST(BitsetTest, CircularSearch) {
    EXPECT_EQ((withBits<1004>({3, 900}).findNextSet(5, true)), 900);
    EXPECT_EQ((withBits<1004>({3}).findNextSet(5, true)), 3);
    EXPECT_EQ((withBits<1004>({}).findNextSet(5, true)), -1);
    EXPECT_EQ((withBits<1004>({7}).findNextSet(7, true)), 7);
    EXPECT_EQ((withBits<1004>({1003}).findNextSet(1003, true)), 1003);
    EXPECT_EQ((withBits<33>({32}).findNextSet(1, true)), 32);

    CBitset<1004> full;
    full.set();
    EXPECT_EQ(full.findNextSet(17, false), -1);
    full.reset(1003);
    EXPECT_EQ(full.findNextSet(0, false), 1003);
    EXPECT_EQ(full.findFirstReset(), 1003);
}

TEST(BitsetTest, EmptyBitsSearchReturnsOnlyUserRegisters) {
    EXPECT_EQ(emptyAt({1001, 5}).findNextSet(998, true), 5);
    EXPECT_EQ(emptyAt({1001}).findNextSet(998, true), -1);
    EXPECT_EQ(emptyAt({1002}).findNextSet(0, true), -1);
    EXPECT_EQ(emptyAt({999, 1000}).findNextSet(999, true), 999);
    CEmptyBits all;
    all.set();
    EXPECT_EQ(all.findNextSet(0, true), 0);
}

TEST(BitsetTest, Shifts) {
    const CBitset<33> s = withBits<33>({0, 1});
    const CBitset<33> by32 = s << 32;
    EXPECT_EQ(by32.count(), 1u);
    EXPECT_TRUE(by32.test(32));
    EXPECT_TRUE((s << 33).none());
    EXPECT_EQ((withBits<1004>({0, 1000}) << 5), (withBits<1004>({5})));
    EXPECT_EQ((withBits<1004>({40, 1003}) >> 37), (withBits<1004>({3, 966})));
    EXPECT_TRUE((withBits<1004>({40}) >> 41).none());
}

TEST(BitsetTest, ConversionsAndText) {
    unsigned long v = 0;
    EXPECT_EQ((withBits<33>({32}).to_ulong(v)), kBitsetOverflow);
    EXPECT_EQ((withBits<33>({0, 31}).to_ulong(v)), kBitsetOk);
    EXPECT_EQ(v, 0x80000001ul);
    EXPECT_EQ(CBitset<33>(5ul), (withBits<33>({0, 2})));
    EXPECT_EQ(CBitset<33>::errorText(kBitsetOverflow), "CBitset<33> conversion overflow");

    CBitset<33> t;
    EXPECT_EQ(CBitset<33>::fromString("0101", 0, 4, t), kBitsetOk);
    EXPECT_EQ(t, (withBits<33>({0, 2})));
    EXPECT_EQ(CBitset<33>::fromString("xx110", 2, 99, t), kBitsetOk);
    EXPECT_EQ(t, (withBits<33>({1, 2})));
    EXPECT_EQ(CBitset<33>::fromString("0121", 0, 4, t), kBitsetChar);
    EXPECT_TRUE(t.none());
    EXPECT_EQ(CBitset<33>::fromString("01", 3, 1, t), kBitsetRange);
    EXPECT_EQ(CBitset<33>::errorText(kBitsetChar), "invalid CBitset<33> char");
}

// Positions at or above the size are refused without an exception and leave
// the set as it was.
TEST(BitsetTest, PositionsOutOfRangeAreRefused) {
    CBitset<1004> s = withBits<1004>({3});
    const CBitset<1004> before = s;
    for (unsigned pos : {1004u, 1023u, 5000u, ~0u}) {
        SCOPED_TRACE(pos);
        EXPECT_FALSE(s.set(pos));
        EXPECT_FALSE(s.reset(pos));
        EXPECT_FALSE(s.flip(pos));
        EXPECT_FALSE(s.test(pos));
        EXPECT_FALSE(s.at(pos));
        EXPECT_EQ(s.findNextSet(pos, true), -1);
        s[pos] = true;
        EXPECT_FALSE(static_cast<bool>(s[pos]));
        s[pos].flip();
        EXPECT_EQ(s, before);
    }
    EXPECT_EQ(CBitset<1004>::errorText(kBitsetRange), "invalid CBitset<1004> position");
}

TEST(BitsetTest, ReferencesReadAndWriteOneBit) {
    CBitset<33> s;
    s[4] = true;
    s[5] = s[4];
    EXPECT_EQ(s, (withBits<33>({4, 5})));
    EXPECT_FALSE(~s[4]);
    s[4].flip();
    EXPECT_EQ(s, (withBits<33>({5})));
    CBitset<33> o = withBits<33>({5, 6});
    s |= o;
    EXPECT_EQ(s, o);
    s &= withBits<33>({6});
    EXPECT_EQ(s, (withBits<33>({6})));
    s ^= o;
    EXPECT_EQ(s, (withBits<33>({5})));
}

}  // namespace bitset_test
