// SPDX-License-Identifier: MIT
// intro.cpp: the intro story: the pulsing prompt, the scroll, SPACE to the menu, and its drawing.
#include "game/front/intro.h"

#include <allegro.h>

#include "game/base/bindings.h"
#include "game/base/flags.h"
#include "game/base/images.h"
#include "game/base/tick_command.h"
#include "game/front/front_state.h"
#include "game/front/menu_picture.h"

// Eight blocks of 9, 6, 2, 7, 12, 4, 6 and 2 lines, 10 pixels apart with an
// empty line between blocks.  Each line fits the picture's 40 characters.
const char *const story_lines[story_line_count] = {
    "Flight 714 left on time, for once.",
    "The coffee was warm, the seats were",
    "narrow and the in-flight movie was",
    "a comedy that nobody had asked for.",
    "Then, somewhere over the ocean, a",
    "rusty piece of a forgotten satellite",
    "fell out of orbit and went straight",
    "through the left wing. Nobody had",
    "planned for that. Least of all NASA.",

    "The plane did what planes do when",
    "they lose a wing: it came down,",
    "loudly, on a small island that no",
    "map had ever bothered to mention.",
    "The landing was not smooth. It was",
    "not, strictly speaking, a landing.",

    "Most of the passengers survived.",
    "That was the bad news.",

    "Something on the island did not",
    "care for visitors. By nightfall the",
    "survivors had stopped complaining",
    "about their luggage and started",
    "groaning, shuffling and biting.",
    "The few who kept their wits were",
    "eaten by things from the jungle.",

    "One passenger was spared: Father",
    "Krellwick, a priest on his way to a",
    "quiet retreat, who had packed two",
    "custom-made handguns in his carry-on",
    "for reasons he has never explained",
    "to anyone, least of all his bishop.",
    "He said a short prayer for the lost",
    "souls of economy class. He said a",
    "shorter one for business class.",
    "Then he counted his rounds: twelve",
    "in each pistol, and a spare clip",
    "for every sin he meant to forgive.",

    "The island is not large. Its beach",
    "is one flat shelf of rock between",
    "two cliffs, and the dead keep on",
    "coming to it, hopping like toads.",

    "Nobody is coming to rescue him.",
    "The airline has sent a letter of",
    "regret and a voucher for his next",
    "flight. So the priest stands on the",
    "rock, a pistol in each hand, and",
    "waits for the shuffling to start.",

    "Aim well, Father.",
    "They are not getting any deader.",
};

const int story_offsets[story_line_count] = {
    270, 280, 290, 300, 310, 320, 330, 340, 350, 370, 380, 390, 400, 410, 420, 440,
    450, 470, 480, 490, 500, 510, 520, 530, 550, 560, 570, 580, 590, 600, 610, 620,
    630, 640, 650, 660, 680, 690, 700, 710, 730, 740, 750, 760, 770, 780, 800, 810,
};

// Centred on x 160, its 33rd character sits at x 280..287: the two accent
// dots drawn at x 280 and 285 make that "o" the "ö" of Malmö.
const char credit_line[] = "Blessed and bodged by KRWK, Malmo.";

enum { credit_offset = 860 };

void update_intro(const tick_command &command)
{
    // The prompt climbs and falls one grey level every third tick.
    int32_t t = front.title_glow_ticks + 1;
    if (t == 3 && front.title_glow_rising == 1) {
        front.title_glow = front.title_glow + 1;
        front.title_glow_ticks = 0;
    } else if (t == 3) {
        front.title_glow = front.title_glow - 1;
        front.title_glow_ticks = 0;
    } else {
        front.title_glow_ticks = t;
    }

    if (front.title_glow == 255 && front.title_glow_rising == 1)
        front.title_glow_rising = 0;
    else if (front.title_glow == 100 && front.title_glow_rising == 0)
        front.title_glow_rising = 1;

    front.intro_scroll = front.intro_scroll - 0.007;

    if (key_held(command, game_key_space)) {
        flags.screen_state = screen_menu;
        paint_menu_backdrop();
    }
}

// The top of a scrolling element: the scroll plus its offset, truncated.
static int scrolled(int offset)
{
    return static_cast<int>(front.intro_scroll + offset);
}

static void draw_intro_pass(BITMAP *target, int story_x, int story_colour)
{
    const int grey = makecol(100, 100, 100);
    const int red = makecol(255, 100, 100);
    const int accent = makecol(250, 100, 100);

    textprintf_centre_ex(target, font, 162, scrolled(210), grey, -1, "[KRWK]");
    textprintf_centre_ex(target, font, 160, scrolled(210), red, -1, "[KRWK]");
    textprintf_centre_ex(target, font, 162, scrolled(220), grey, -1, "Krellwick");
    textprintf_centre_ex(target, font, 160, scrolled(220), red, -1, "Krellwick");

    for (int i = 0; i < story_line_count; i++)
        textprintf_centre_ex(target, font, story_x, scrolled(story_offsets[i]), story_colour, -1,
                             "%s", story_lines[i]);

    const int credit_y = scrolled(credit_offset);
    putpixel(target, 280, credit_y, accent);
    putpixel(target, 279, credit_y, grey);
    putpixel(target, 285, credit_y, accent);
    putpixel(target, 284, credit_y, grey);

    textprintf_centre_ex(target, font, 159, credit_y, grey, -1, "%s", credit_line);
    textprintf_centre_ex(target, font, 160, credit_y, accent, -1, "%s", credit_line);
}

void draw_intro(BITMAP *target, const key_bindings &keys)
{
    clear_to_color(target, makecol(0, 48, 151));

    draw_sprite(target, image(image_intro), static_cast<int>(-50 - 0.5 * front.intro_scroll), 50);

    // A fringe pass one pixel left, then the face over it.
    draw_intro_pass(target, 159, makecol(100, 100, 200));
    draw_intro_pass(target, 160, makecol(244, 169, 11));

    textprintf_centre_ex(target, font, 160, 225,
                         makecol(front.title_glow, front.title_glow, front.title_glow), -1, "%s",
                         in_player_keys("- PRESS [{SPACE}] TO SKIP INTRO -", keys).c_str());
}
