// SPDX-License-Identifier: MIT
// picture_inputs.h: what a frame's drawing reads, kept from the last frame drawn, so that a picture that does not change is not drawn again.
#pragma once

// The drawers read nothing but the game's state values (the world, the map's
// cells in view, the front end, the screens' flags), the latest tick's
// command, the key bindings, the menu backdrop's pixels and the time bar's
// state, and the score page's cursor over its runs and its note.  All of it is compared with a copy
// kept from the frame last drawn, byte for byte, but for two members that the updates write and no
// drawer reads: the generator's state, drawn from on every tick of a briefing by its enemies, and
// the run's length, counted on every tick of the game screen. Under a briefing, whose backdrop
// hides the world, only the world's texts count, not the enemies that jump under it, nor the
// pointer.

// Whether a frame drawn now would read anything the last one drawn did not;
// true before the first.
bool picture_inputs_changed();

// After a frame is drawn: what it read is kept.
void keep_picture_inputs();

// Nothing kept: the next frame is drawn (program start, tests).
void forget_picture_inputs();
