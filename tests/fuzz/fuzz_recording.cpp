// SPDX-License-Identifier: MIT
// fuzz_recording.cpp: libFuzzer's entry for the recording reader: any bytes are refused in one line or read into a sound recording.
//
// Built with clang by tools/fuzz_recording.sh; the suite's own bounded run
// is the mutation test in tests/test_recording.cpp.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "recording/checkpoint.h"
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
    int64_t ticks = 0;
    for (const input_run &run : r.runs) {
        if (run.ticks < 1 || run.command.pointer_x < 0 || run.command.pointer_x > 319 ||
            run.command.pointer_y < 0 || run.command.pointer_y > 239)
            std::abort();
        ticks += run.ticks;
    }
    if (ticks != r.ticks || r.ticks > recording_longest)
        std::abort();
    for (size_t i = 0; i < r.checks.size(); i++) {
        const world_check &c = r.checks[i];
        if (c.tick < 1 || c.tick > r.ticks || (i > 0 && r.checks[i - 1].tick > c.tick) ||
            c.low > c.high)
            std::abort();
        failed_check(c);
    }
    return 0;
}
