#pragma once

#include <cstdlib>

/// A property a fuzz target holds its parser to: a broken one stops the run, which libFuzzer
/// reports with the input that broke it.
inline void check(bool ok)
{
    if (!ok)
        std::abort();
}
