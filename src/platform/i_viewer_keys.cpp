// SPDX-License-Identifier: MIT
// i_viewer_keys.cpp: a replay's keys read from the library's typed-key buffer, by the character they type or the key.
#include "platform/i_viewer_keys.h"

#include <allegro.h>

#include "platform/i_video.h"

namespace {

// + and - by the character they type, wherever the keyboard puts them, and
// = as +, the key + is on without SHIFT on most keyboards; the keypad's also
// by their keys, which type nothing without Num Lock.
viewer_key key_meaning(int character, int scancode)
{
    if (character == '+' || character == '=' || scancode == KEY_PLUS_PAD)
        return viewer_key_faster;
    if (character == '-' || scancode == KEY_MINUS_PAD)
        return viewer_key_slower;
    switch (scancode) {
    case KEY_SPACE:
        return viewer_key_pause;
    case KEY_RIGHT:
        return viewer_key_forward;
    case KEY_LEFT:
        return viewer_key_back;
    case KEY_PGUP:
        return viewer_key_forward_far;
    case KEY_PGDN:
        return viewer_key_back_far;
    case KEY_HOME:
        return viewer_key_to_start;
    case KEY_END:
        return viewer_key_to_end;
    default:
        return viewer_key_none;
    }
}

// For a held SPACE: whether it was down when the last batch of keys (a
// frame's) began, whether a batch is being taken, and whether a SPACE in
// this batch is the held key's repeat.
bool space_was_down = false;
bool taking = false;
bool space_repeats = false;

}   // namespace

viewer_key i_take_viewer_key()
{
    if (display_opened == display_none)
        return viewer_key_none;
    // A held SPACE pauses once.  Its repeats come into the buffer while the
    // key stays down, so in a batch SPACE counts only if the key was up when
    // the batch before began, and once a batch.  That passes over every
    // repeat, and loses a press only within two frames of a release.
    if (!taking) {
        space_repeats = space_was_down;
        space_was_down = key[KEY_SPACE] != 0;
        taking = true;
    }
    while (keypressed()) {
        int scancode = 0;
        const int character = ureadkey(&scancode);
        const viewer_key meaning = key_meaning(character, scancode);
        if (meaning == viewer_key_pause) {
            if (space_repeats)
                continue;
            space_repeats = true;
        }
        if (meaning != viewer_key_none)
            return meaning;
    }
    taking = false;
    return viewer_key_none;
}
