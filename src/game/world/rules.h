// SPDX-License-Identifier: MIT
// rules.h: the number of the rules the world plays by, which every recording names.
#pragma once

// Raised by every change that makes the world answer the same input
// otherwise (a constant, the order of the draws, a truncation, a new
// variable that plays a part).  A recording made under other rules would go
// its own way sooner or later, so it is refused before it starts; one made
// under these rules plays whatever the game's version.
enum { rules_version = 1 };
