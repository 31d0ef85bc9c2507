// SPDX-License-Identifier: MIT
// pace_report.h: with KRELLWICK_PACE_REPORT, lines on standard error that set ticks consumed against real time.
#pragma once

// A line every five seconds and one when the loop ends: the ticks the loop
// has consumed (and those still pending), the milliseconds since its first
// pass, their difference, and the frames per second (drawn, or kept still).
// The normal build leaves all of it out: the calls below are then empty.
#if KRELLWICK_PACE_REPORT
void note_pace_ticks_consumed();   // once per pass, after the pending ticks ran
void note_pace_tick();             // once per update the loop runs
void note_pace_frame();            // once per pass's frame, drawn or kept still
void report_pace_at_end();         // when the loop ends
#else
inline void note_pace_ticks_consumed() {}
inline void note_pace_tick() {}
inline void note_pace_frame() {}
inline void report_pace_at_end() {}
#endif
