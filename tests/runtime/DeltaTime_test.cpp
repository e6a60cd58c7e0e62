#include "runtime/DeltaTime.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <sstream>
#include <string>

#include "runtime/Fieldinterrupt.h"

namespace delta_time_test {

namespace {

// Drives every measurement from a counter the test sets (10 MHz ticks).
class DeltaTimeTest : public ::testing::Test {
protected:
    static constexpr long long kTicksPerMs = CDeltaTime::mFrequency / 1000;

    void SetUp() override { CDeltaTime::setCounterAddr(&mCounter); }
    void TearDown() override { CDeltaTime::setCounterAddr(nullptr); }

    void advanceMs(long long ms) { mCounter = mCounter + ms * kTicksPerMs; }

    volatile long long mCounter = 1000000;
};

TEST_F(DeltaTimeTest, MeasuresTicksAndMicroseconds) {
    ASSERT_EQ(CDeltaTime::mFrequency, 10000000);
    CDeltaTime t;
    EXPECT_FALSE(t.isValid());
    EXPECT_EQ(t.start(), 1000000u);
    EXPECT_TRUE(t.isRunning());
    mCounter = 1000000 + 15000;
    EXPECT_EQ(t.sampleTime(), 15000u);
    EXPECT_TRUE(t.isRunning());
    EXPECT_EQ(t.stop(), 1015000u);
    EXPECT_FALSE(t.isRunning());
    EXPECT_TRUE(t.isValid());
    EXPECT_EQ(t.delta(), 15000u);
    EXPECT_EQ(t.sampleTime(), 15000u);
    EXPECT_FLOAT_EQ(t.uSecs(), 1500.0f);
    EXPECT_FLOAT_EQ(t.mSecs(), 1.5f);
    EXPECT_STREQ(t.display(), "1500.000 ");

    // Rounded to the nearest microsecond.
    const struct {
        long long ticks;
        float us;
    } rounding[] = {{14, 1.0f}, {15, 2.0f}, {4, 0.0f}, {5, 1.0f}, {10000005, 1000001.0f}};
    for (const auto& r : rounding) {
        t.start();
        mCounter = mCounter + r.ticks;
        t.stop();
        EXPECT_FLOAT_EQ(t.uSecs(), r.us) << r.ticks;
    }
}

TEST_F(DeltaTimeTest, LongMeasurementsStayExact) {
    // 5 hours passes the 32-bit microsecond count; 600 hours passes the
    // 64-bit product of ticks and a million.
    const struct { long long hours; } cases[] = {{1}, {5}, {600}, {100000}};
    for (const auto& c : cases) {
        CDeltaTime t;
        t.start();
        mCounter = mCounter + c.hours * 3600 * CDeltaTime::mFrequency + 15;  // + 1.5 us
        t.stop();
        const unsigned long long us = c.hours * 3600ull * 1000000ull + 2;
        EXPECT_EQ(t.uSecs(), static_cast<float>(us)) << c.hours;
        EXPECT_EQ(t.mSecs(), static_cast<float>(static_cast<double>(us) / 1000.0)) << c.hours;
    }
}

TEST_F(DeltaTimeTest, CounterBelowTheStartGivesZero) {
    CDeltaTime t;
    mCounter = 5000;
    t.start();
    mCounter = 4000;
    testing::internal::CaptureStdout();
    EXPECT_EQ(t.stop(), 4000u);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "DeltaTimer stopValue (4000) < mStart (5000) delta:1000\n");
    EXPECT_TRUE(t.isValid());
    EXPECT_EQ(t.delta(), 0u);
}

TEST_F(DeltaTimeTest, FromMicroseconds) {
    const CDeltaTime sentinel(2147483647LL);
    EXPECT_TRUE(sentinel.isValid());
    EXPECT_FALSE(sentinel.isRunning());
    EXPECT_EQ(sentinel.delta(), 21474836470u);
    EXPECT_EQ(CDeltaTime(0LL).delta(), 0u);
    EXPECT_TRUE(CDeltaTime(0LL).isValid());
    EXPECT_EQ(CDeltaTime(1500LL).delta(), 15000u);
    EXPECT_EQ(CDeltaTime(-5LL).delta(), 0u);
    EXPECT_EQ(CDeltaTime(std::numeric_limits<long long>::max()).delta(),
              static_cast<uint64_t>(std::numeric_limits<int64_t>::max()));
    // Beyond the direct product the sub-second rest still counts.
    EXPECT_EQ(CDeltaTime(1000000000000001LL).delta(), 10000000000000010u);
}

TEST_F(DeltaTimeTest, OperatorsAndStreaming) {
    CDeltaTime invalid;
    std::ostringstream os;
    os << invalid;
    EXPECT_EQ(os.str(), "timer invalid SW");
    EXPECT_FALSE(invalid < CDeltaTime(5LL));
    EXPECT_FALSE(invalid > CDeltaTime(0LL));

    CDeltaTime t;
    t.start();
    advanceMs(3);
    t.stop();
    os.str("");
    os << t;
    EXPECT_EQ(os.str(), "3000.000 uS, 30000 units SW");

    EXPECT_EQ((t / 3).delta(), 10000u);
    EXPECT_EQ((t / 0).delta(), 30000u);  // no division by zero
    EXPECT_EQ((invalid / 2).delta(), 0u);
    EXPECT_TRUE(CDeltaTime(1000LL) < t);
    EXPECT_TRUE(t > CDeltaTime(1000LL));
    EXPECT_FALSE(t < t);

    CDeltaTime sum(0LL);
    sum += t;
    sum += t;
    EXPECT_EQ(sum.delta(), 60000u);

    CDeltaTime copy(t);
    EXPECT_EQ(copy.delta(), t.delta());
    EXPECT_TRUE(copy.isValid());
    copy = copy;
    EXPECT_EQ(copy.delta(), 30000u);
}

TEST_F(DeltaTimeTest, LoopStatisticsOfPasses) {
    CDeltaTimeLoop loop;
    EXPECT_FALSE(loop.isValid());
    EXPECT_STREQ(loop.displayAvg(), "");
    EXPECT_STREQ(loop.displayCount(), "");
    EXPECT_EQ(loop.mSecsAvg(), 0.0f);

    loop.stop();  // never started: nothing changes
    EXPECT_EQ(loop.count(), 0u);
    EXPECT_FALSE(loop.isValid());

    for (long long ms : {3, 1, 2}) {
        loop.start();
        advanceMs(ms);
        loop.stop();
        loop.stop();  // a second stop is not a pass
        loop.end();
    }
    EXPECT_TRUE(loop.isValid());
    EXPECT_EQ(loop.count(), 3u);
    EXPECT_FLOAT_EQ(loop.mSecsMin(), 1.0f);
    EXPECT_EQ(loop.minMaker(), 2u);
    EXPECT_FLOAT_EQ(loop.mSecsMax(), 3.0f);
    EXPECT_EQ(loop.maxMaker(), 1u);
    EXPECT_FLOAT_EQ(loop.mSecsAvg(), 2.0f);
    EXPECT_STREQ(loop.displayMin(), "1000.000 ");
    EXPECT_STREQ(loop.displayMax(), "3000.000 ");
    EXPECT_STREQ(loop.displayAvg(), "2000.000 ");
    EXPECT_STREQ(loop.displayTotal(), "6000.000 ");
    EXPECT_STREQ(loop.displayCount(), "     3");
    EXPECT_STREQ(loop.displayMinMaker(), "     2");
    EXPECT_STREQ(loop.displayMaxMaker(), "     1");
    std::ostringstream os;
    os << loop;
    EXPECT_EQ(os.str(), "Avg 2 mS, Min 1 mS @ 2, Max 3 mS @ 1, 3");

    loop.begin();
    EXPECT_FALSE(loop.isValid());
    EXPECT_EQ(loop.count(), 0u);
    EXPECT_STREQ(loop.displayMin(), "");
}

TEST_F(DeltaTimeTest, LoopMakersOfEqualAndVeryLongPasses) {
    CDeltaTimeLoop loop;
    for (long long ms : {2, 5, 5, 2}) {
        loop.start();
        advanceMs(ms);
        loop.stop();
    }
    // Comparisons are strict: the first of equal passes stays the maker.
    EXPECT_EQ(loop.maxMaker(), 2u);
    EXPECT_EQ(loop.minMaker(), 1u);

    // A first pass longer than the starting minimum is still the minimum.
    CDeltaTimeLoop slow;
    slow.start();
    advanceMs(40LL * 60 * 1000);
    slow.stop();
    EXPECT_EQ(slow.minMaker(), 1u);
    EXPECT_FLOAT_EQ(slow.mSecsMin(), 2400000.0f);
    EXPECT_FLOAT_EQ(slow.mSecsMax(), 2400000.0f);
}

TEST_F(DeltaTimeTest, StampedTimerMeasuresFromFirstStartToLastStop) {
    CStampedTimer st;
    EXPECT_FALSE(st.isValid());
    std::ostringstream os;
    os << st;
    EXPECT_EQ(os.str(), "");

    static const char kPhase[] = "recall";
    st.start(kPhase);
    EXPECT_TRUE(st.isValid());
    EXPECT_TRUE(st.isRunning());
    EXPECT_EQ(st.timeStamp(), 0u);
    os << st;
    EXPECT_EQ(os.str(), "[0]  recall  Still Running");
    EXPECT_FALSE(st.clear());  // refused while running
    EXPECT_TRUE(st.isValid());

    advanceMs(2);
    st.stop(true);
    EXPECT_FALSE(st.isRunning());
    EXPECT_EQ(st.timeStamp(), static_cast<uint32_t>(CFieldInterrupt::getFieldCount()));
    EXPECT_FLOAT_EQ(st.uSecs(true), 2000.0f);
    EXPECT_FLOAT_EQ(st.uSecs(false), 2000.0f);  // stopped: no sampling
    EXPECT_FLOAT_EQ(st.timerMS(), 2.0f);
    os.str("");
    os << st;
    EXPECT_EQ(os.str(), "[" + std::to_string(st.timeStamp()) + "]  recall  2 mSecs");

    // A later start without recording keeps the first start.
    st.start(false);
    EXPECT_EQ(st.descrpition(), nullptr);
    advanceMs(3);
    st.stop(true);
    EXPECT_FLOAT_EQ(st.mSecs(true), 5.0f);

    // A stop that is not recorded leaves the last recorded one.
    st.start(false);
    advanceMs(4);
    st.stop(false);
    EXPECT_FLOAT_EQ(st.mSecs(true), 5.0f);

    EXPECT_TRUE(st.clear());
    EXPECT_FALSE(st.isValid());
    EXPECT_EQ(st.timeStamp(), 0u);
    EXPECT_FLOAT_EQ(st.uSecs(true), 0.0f);
}

TEST_F(DeltaTimeTest, StampedTimerSamplesWhileRunning) {
    CStampedTimer st;
    static const char kPhase[] = "learn";
    st.start(kPhase);
    advanceMs(1);
    EXPECT_FLOAT_EQ(st.uSecs(false), 1000.0f);
    EXPECT_TRUE(st.isRunning());
    advanceMs(2);
    EXPECT_FLOAT_EQ(st.uSecs(false), 3000.0f);
    EXPECT_FLOAT_EQ(st.mSecs(false), 3.0f);
    EXPECT_STREQ(st.descrpition(), "learn");  // sampling keeps the description

    // Started without recording and never stopped with a record: nothing
    // measured yet, rather than a wrapped difference.
    CStampedTimer fresh;
    mCounter = 5000000;
    fresh.start(false);
    advanceMs(1);
    fresh.stop(true);
    fresh.start(true);
    advanceMs(1);
    fresh.stop(false);
    EXPECT_FLOAT_EQ(fresh.uSecs(true), 0.0f);
}

TEST(DeltaTimeHostTest, HostCounterMovesForward) {
    CDeltaTime t;
    t.start();
    t.stop();
    EXPECT_TRUE(t.isValid());
    EXPECT_GE(t.uSecs(), 0.0f);
    const uint64_t a = CDeltaTime::readCounter();
    const uint64_t b = CDeltaTime::readCounter();
    EXPECT_LE(a, b);
}

}  // namespace

}  // namespace delta_time_test
