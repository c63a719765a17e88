// Random numbers that a seed fixes on every platform: the native build (libstdc++) and the
// browser build (libc++) must draw the same boards, sparks and sound variants.
#include "engine/core/Random.h"

#include <gtest/gtest.h>

namespace {

TEST(RandomStreamTest, ASeedGivesTheSameNumbersWithAnyStandardLibrary) {
    // Pinned once: the generator is fixed by the C++ standard and every draw is plain arithmetic
    // over its bits, so these hold wherever the game is built.
    RandomStream s(7);
    EXPECT_EQ(s.Range(0, 100), 75);
    EXPECT_EQ(s.Range(-5, 5), 4);
    EXPECT_EQ(s.Range(0, 1000000), 117414);
    EXPECT_FLOAT_EQ(s.Range(0.f, 1.f), 0.891913235f);
    EXPECT_FLOAT_EQ(s.Range(-2.f, 2.f), -1.43491387f);
    EXPECT_FLOAT_EQ(s.Normal(0, 1), 0.0787817836f);
    EXPECT_EQ(s.Bits(), 13243022433781402340ull);
    // Empty ranges give their lower end and draw nothing.
    RandomStream a(9), b(9);
    EXPECT_EQ(a.Range(5, 5), 5);
    EXPECT_EQ(a.Range(2.f, 1.f), 2.f);
    EXPECT_EQ(a.Bits(), b.Bits());
    // Seeding again starts the numbers over, whether the stream was drawn from or not.
    RandomStream c(7), d(3);
    c.Seed(3);
    EXPECT_EQ(c.Bits(), d.Bits());
    c.Seed(7);
    EXPECT_EQ(c.Range(0, 100), 75);
}

}  // namespace
