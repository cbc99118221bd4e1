#pragma once
// A failed property ends the fuzzing run with the condition and its place, so libFuzzer keeps
// the input that broke it.

#include <stdio.h>
#include <stdlib.h>

#define FUZZ_CHECK(condition)                                                          \
  do {                                                                                 \
    if (!(condition)) {                                                                \
      fprintf(stderr, "%s:%d: property failed: %s\n", __FILE__, __LINE__, #condition); \
      abort();                                                                         \
    }                                                                                  \
  } while (0)
