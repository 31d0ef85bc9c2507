// SPDX-License-Identifier: MIT
// hunter.h: input that clears every level by the rules: walk to the nearest enemy, point at it, fire.
#pragma once

// The living enemy nearest the player across; 0 when none lives.
int nearest_enemy();
// Where enemy i's hit point is in the picture; the camera keeps the player
// at 160 across and down.
int hit_point_x(int i);
int hit_point_y(int i);

// The hunter plays the game screen as a player could: it ends each
// briefing with SPACE, walks towards the living enemy nearest across, puts
// the pointer on its hit point once it is in the picture and presses
// whichever pistol can fire (R first when both are empty), and takes ENTER
// once the level is cleared.  Past the last level it leaves the input be.
class hunter {
public:
    // Sets the command of the next game tick: keys, pointer, buttons.
    void hunt();

    long long shots = 0;

private:
    void fire();

    int target = 0;
    unsigned since_choice = 0;
};
