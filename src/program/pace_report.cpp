// SPDX-License-Identifier: MIT
// pace_report.cpp: the pace lines: ticks consumed, milliseconds elapsed and frames per second, from inside the loop.
#include "program/pace_report.h"

#if KRELLWICK_PACE_REPORT

#include <cstdint>
#include <cstdio>

#include "platform/i_system.h"
#include "platform/i_tick_clock.h"

namespace {

const double report_every_ms = 5000;

bool started = false;
long long loop_start_us = 0;   // the monotonic clock's
double last_report_ms = 0;
int64_t ticks_consumed = 0;
int64_t frames_drawn = 0;
int64_t frames_at_last_report = 0;

double ms_since_start()
{
    return static_cast<double>(i_clock_us() - loop_start_us) / 1000;
}

// The clock starts in the loop's first pass, just after the tick clock
// started, so ticks consumed plus pending should equal the milliseconds.
// Ticks are whole milliseconds of the same monotonic clock, so what departs
// is small: the ticks that came due between the two starts (a constant
// lead), the part of a millisecond not yet a whole tick (a lag of under one
// tick), and the rest of a gap beyond the catch-up bound, which passes
// uncounted.
void start_once()
{
    if (started)
        return;
    started = true;
    loop_start_us = i_clock_us();
}

void print_line(const char *when, double now_ms)
{
    const int32_t pending = tick_counter;
    const double ahead = static_cast<double>(ticks_consumed) - now_ms;
    const double span_s = (now_ms - last_report_ms) / 1000.0;
    const double recent_fps = span_s > 0 ? (frames_drawn - frames_at_last_report) / span_s : 0;
    const double overall_fps = now_ms > 0 ? frames_drawn / (now_ms / 1000.0) : 0;
    std::fprintf(stderr,
                 "krellwick pace %s: ticks %lld consumed, %d pending; elapsed %.1f ms; "
                 "consumed - elapsed %+.1f (%+.3f%%); frames %lld, %.1f/s lately, %.1f/s overall\n",
                 when, static_cast<long long>(ticks_consumed), static_cast<int>(pending), now_ms,
                 ahead, now_ms > 0 ? 100.0 * ahead / now_ms : 0.0,
                 static_cast<long long>(frames_drawn), recent_fps, overall_fps);
    last_report_ms = now_ms;
    frames_at_last_report = frames_drawn;
}

}   // namespace

void note_pace_ticks_consumed()
{
    start_once();
    const double now_ms = ms_since_start();
    if (now_ms - last_report_ms >= report_every_ms)
        print_line("now", now_ms);
}

void note_pace_tick()
{
    ticks_consumed++;
}

void note_pace_frame()
{
    frames_drawn++;
}

void report_pace_at_end()
{
    start_once();
    print_line("at the end", ms_since_start());
}

#endif
