#pragma once
// The fixture of the tests that drive the console directly: each test starts on a fresh
// in-memory console, and _wscroll goes back to its start value afterwards for the tests that do
// not reset the console.

#include <gtest/gtest.h>

#include "console.h"
#include "memory_console.h"

class MemoryConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override { memory_console_install(); }
  void TearDown() override { _wscroll = 1; }
};
