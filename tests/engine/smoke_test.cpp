/*
 * Passes if a runtime can be built and ticked once.
 */
#include <gtest/gtest.h>

#include "engine/runtime.h"

TEST(RuntimeSmoke, Ticks) {
  engine::Runtime rt({nullptr, ::testing::TempDir() + "/smoke", 1});
  rt.Tick(1 / 60.f);
  SUCCEED();
}
