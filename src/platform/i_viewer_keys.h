// SPDX-License-Identifier: MIT
// i_viewer_keys.h: the platform edge for a replay's own keys: each press, in turn, from the library's buffer of typed keys.
#pragma once

// What a key asks of a replay.  They never reach the game: a replay's
// input is the recording's.
enum viewer_key {
    viewer_key_none,
    viewer_key_pause,         // SPACE: pause or go on
    viewer_key_faster,        // + or = (or the keypad's +)
    viewer_key_slower,        // - (or the keypad's)
    viewer_key_forward,       // RIGHT: 10 s on
    viewer_key_back,          // LEFT: 10 s back
    viewer_key_forward_far,   // PAGE UP: a minute on
    viewer_key_back_far,      // PAGE DOWN: a minute back
    viewer_key_to_start,      // HOME
    viewer_key_to_end,        // END: the last second
};

// The next viewer key pressed since the last call, or viewer_key_none when
// no more are waiting; other keys are passed over.  The buffer holds every
// press however short, and a held key repeats as the desktop repeats it,
// but for SPACE: held, it pauses once.  Without a display there are none.
viewer_key i_take_viewer_key();
