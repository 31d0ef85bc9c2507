// SPDX-License-Identifier: MIT
// i_display_events.h: the platform edge for the X connection served from the loop's own thread: its events once a pass, and each frame's fence.
#pragma once

// Holds the library's background thread, which would otherwise wake every
// millisecond to look for X events: from now on i_take_display_events
// takes them.  The thread is let go again when the library shuts down.
// At start-up, right after the library starts.
void i_hold_library_thread();

// Once the display is open: the frames shown from then on are fenced.
void i_watch_frames();

// At the head of every pass of the loop: the events the X server has sent
// since the last pass go through the library's own handler, so key[], the
// mouse and the close button are as fresh as the pass.  No waiting when
// there are none.  Nothing while no display is open.
void i_take_display_events();

// Returns once the X server has taken the last frame sent, so that the
// screen's image can be written again.  It has always done so long before
// the next frame is due; only then does this wait.
void i_wait_until_frame_taken();

// Sends the requests of a frame just written, followed by its fence: a
// property change whose notice comes back once the X server has done them.
void i_send_frame();
