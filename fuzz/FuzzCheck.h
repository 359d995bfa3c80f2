#pragma once
// The checks of the fuzz targets: a broken promise prints what broke and aborts, which
// libFuzzer and the replay main both report with the input that caused it.
#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(condition, what)                                                                            \
    do {                                                                                                       \
        if (!(condition)) {                                                                                    \
            std::fprintf(stderr, "%s:%d: fuzz check failed: %s (%s)\n", __FILE__, __LINE__, #condition, what); \
            std::abort();                                                                                      \
        }                                                                                                      \
    } while (false)
