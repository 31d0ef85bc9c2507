// SPDX-License-Identifier: MIT
// i_message.h: what the game says to the player: one line, "krellwick: " first, no raw control byte.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

// text as a terminal may show it: every control byte (C0, DEL, a C1 control
// written in UTF-8), every byte that is not part of well-formed UTF-8, and
// the bidirectional overrides and isolates, which can make a name read as
// another, become \xNN, one per byte.  The rest stays as it is, so a file
// name in any script reads as the player wrote it.  A newline thus never
// splits a message, and an escape sequence in a file name never reaches the
// terminal.
std::string printable(std::string_view text);

// The one line a message is: "krellwick: ", printable(message) and a newline.
std::string said_line(std::string_view message);

// Writes said_line(message) to `to`, and flushes it unless it is standard output.
void say(std::FILE *to, std::string_view message);
