/*
 * Hands the token bucket and the per-key limiter chosen instants, so no test has to sleep.
 * Available only asks while Take spends, and one attempt comes back per interval. The limiter's
 * tests add separate budgets by key and the dropping of whole ones.
 */
#include "apps/relay/TokenBucket.h"

#include <gtest/gtest.h>

#include "apps/relay/KeyedRateLimiter.h"

namespace relay {
namespace {

using namespace std::chrono_literals;
using Clock = TokenBucket::Clock;

const Clock::time_point kStart = Clock::time_point{} + 1000s;

TEST(TokenBucketTest, AllowsCapacityAttemptsThenRefusesUntilOneIsRegained) {
    TokenBucket bucket(3, 10s);
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(bucket.Available(kStart)) << i;
        bucket.Take(kStart);
    }
    EXPECT_FALSE(bucket.Available(kStart));
    EXPECT_FALSE(bucket.Available(kStart + 9s));
    EXPECT_TRUE(bucket.Available(kStart + 10s));
    bucket.Take(kStart + 10s);
    EXPECT_FALSE(bucket.Available(kStart + 19s));
    // Four takes at 10 s each make 40 s from kStart: the fourth spent the attempt regained at +10
    // s, so the bucket is whole at +40 s and not a second sooner.
    EXPECT_FALSE(bucket.Full(kStart + 39s));
    EXPECT_TRUE(bucket.Full(kStart + 40s));
}

TEST(TokenBucketTest, ANewBucketIsFull) {
    const TokenBucket bucket(1, 1s);
    EXPECT_TRUE(bucket.Full(kStart));
    EXPECT_TRUE(bucket.Available(kStart));
}

// Each take is regained in the 10 s before the next, so a capacity of 2 outlasts all 100.
TEST(TokenBucketTest, SpreadAttemptsNeverRunOut) {
    TokenBucket bucket(2, 10s);
    for (int i = 0; i < 100; ++i) {
        const auto now = kStart + i * 10s;
        ASSERT_TRUE(bucket.Available(now)) << i;
        bucket.Take(now);
    }
}

TEST(KeyedRateLimiterTest, KeysHaveTheirOwnBudgets) {
    KeyedRateLimiter limiter(2, 10s);
    limiter.Take("10.0.0.1", kStart);
    limiter.Take("10.0.0.1", kStart);
    EXPECT_FALSE(limiter.Available("10.0.0.1", kStart));
    EXPECT_TRUE(limiter.Available("10.0.0.2", kStart));
    EXPECT_TRUE(limiter.Available("10.0.0.1", kStart + 10s));
}

TEST(KeyedRateLimiterTest, ForgetsKeysWhoseBudgetIsWholeAgain) {
    KeyedRateLimiter limiter(1, 1s);
    for (int i = 0; i < 63; ++i) limiter.Take("10.0.0." + std::to_string(i), kStart);
    EXPECT_EQ(limiter.TrackedKeys(), 63u);
    // The sweep comes with a later take, once the old ones are whole again.
    limiter.Take("10.0.1.1", kStart + 5s);
    // The 63 old budgets were whole again after 1 s; only the key just taken still owes anything,
    // so it alone stays.
    EXPECT_EQ(limiter.TrackedKeys(), 1u);
    EXPECT_FALSE(limiter.Available("10.0.1.1", kStart + 5s));
}

}  // namespace
}  // namespace relay
