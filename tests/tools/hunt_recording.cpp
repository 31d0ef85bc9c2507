// SPDX-License-Identifier: MIT
// hunt_recording.cpp: writes a recording of the hunter playing through every level and on into level 12.
//
//   krellwick_hunt_recording FILE [SECONDS]
//
// The recording is written by the program's own recorder, as --record
// writes it; SECONDS (120 unless given) is how long the hunter plays level 12.
// It is the fixed piece of play that --timedemo times in PERFORMANCE.md.
#include <cstdio>
#include <cstdlib>

#include "game/world/state.h"
#include "recording/recorder.h"
#include "support/headless_program.h"
#include "support/hunt_run.h"

int main(int argc, char **argv)
{
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s FILE [SECONDS]\n", argv[0]);
        return 2;
    }
    const double seconds = argc == 3 ? std::atof(argv[2]) : 120.0;
    if (!(seconds > 0)) {
        std::fprintf(stderr, "%s: SECONDS must be above 0\n", argv[0]);
        return 2;
    }
    start_headless_recording(argv[1], argv[0]);

    const long long ticks = play_hunt(static_cast<long long>(seconds * 1000));
    const int status = finish_recording(stdout, stderr);
    std::printf("%s: %lld ticks, level %d, score %d, %d enemies left\n", argv[1], ticks,
                int(world.level), int(world.score), int(world.enemies_left));
    return status;
}
