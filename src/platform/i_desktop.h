// SPDX-License-Identifier: MIT
// i_desktop.h: the platform edge for the desktop: the window's identity, close button and focus, the desktop's size and modes.
#pragma once

// Before the library starts: the game's own icon and the window class
// "krellwick", "Krellwick", which the library gives its window when it
// creates it at start-up (a desktop entry's StartupWMClass matches the class).
void i_name_the_window();

// After the library started: the title "Krellwick", the icon also as
// _NET_WM_ICON (the same picture, which taskbars read), the process and the
// machine (_NET_WM_PID, WM_CLIENT_MACHINE), and the close button (the window
// manager's WM_DELETE_WINDOW) asking the loop to end, as ESC does.
void i_join_the_desktop();

// Once the window is mapped (the display open): on an X display with no
// window manager, which would give it, the window takes the keyboard focus.
void i_take_focus_without_window_manager();

// The desktop's size in pixels, or 0 x 0 when the library cannot tell.
void i_read_desktop_size(int *w, int *h);

// Whether the X display can show a full-screen mode of w x h: one of the
// video modes it lists (the library switches to it), or its own size.
bool i_desktop_has_mode(int w, int h);
