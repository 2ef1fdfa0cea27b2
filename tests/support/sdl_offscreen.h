#pragma once
// SDL without a display, for tests that draw into surfaces of their own; the log kept quiet.
#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include "engine/log.h"

namespace tw_test {

class SdlOffscreen : public ::testing::Test {
 protected:
  void SetUp() override {
    SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    if (!TTF_WasInit()) {
      ASSERT_EQ(TTF_Init(), 0);
    }
    engine::Log::SetLevel(engine::LogLevel::Off);
  }
  void TearDown() override {
    engine::Log::SetLevel(engine::LogLevel::Info);
    TTF_Quit();
    SDL_Quit();
  }
};

}  // namespace tw_test
