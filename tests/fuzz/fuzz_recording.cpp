// SPDX-License-Identifier: MIT
// fuzz_recording.cpp: libFuzzer's entry for the recording reader: any bytes are refused in one line or read into a sound recording.
//
// The suite builds it with clang and runs it for a fixed number of inputs (the
// test "fuzz_recording"); tools/fuzz_recording.sh runs it for as long as asked.
// It names as little of the reader's output as it can, so that the reader's
// types may change without it.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "recording/recording_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    recording r;
    const std::string problem =
        read_recording(std::string(reinterpret_cast<const char *>(data), size), &r);
    if (!problem.empty()) {
        if (problem.find('\n') != std::string::npos)
            std::abort();
        return 0;
    }
    // A sound recording's runs add up to its end line, and every check asks a
    // known value at a tick inside it, in order.
    int64_t ticks = 0;
    for (const auto &run : r.runs) {
        if (run.ticks < 1)
            std::abort();
        ticks += run.ticks;
    }
    if (ticks != r.ticks || r.ticks > recording_longest)
        std::abort();
    int64_t last = 0;
    for (const auto &c : r.checks) {
        if (c.tick < 1 || c.tick > r.ticks || c.tick < last || c.value < 0 ||
            c.value >= checkpoint_value_count || c.low > c.high)
            std::abort();
        last = c.tick;
    }
    return 0;
}
