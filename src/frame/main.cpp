// SPDX-License-Identifier: MIT
// main.cpp: the program: start-up, the main loop until ESC or "QUIT GAME", exit status 0.
#include <allegro.h>

#include "frame/loop.h"
#include "frame/startup.h"

int main()
{
    reset_game_state();
    init_game();

    while (run_loop_pass()) {
    }

    // Nothing is released by hand: the library's shutdown runs at exit.
    clear_keybuf();
    return 0;
}
END_OF_MAIN()
