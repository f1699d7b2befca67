/*
 * Entries added to srt1 out of order must read back sorted.
 */
#include <gtest/gtest.h>

#include "collation/Profiles.h"
#include "dictionary/MainState.h"

using namespace vadrel;

TEST(TsrtSmoke, Builds) {
    MainState s;
    s.srt1.Add("b\tx");
    s.srt1.Add("a\ty");
    EXPECT_EQ(s.srt1.Get(0), "a\ty");
}
