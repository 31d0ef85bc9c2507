// pistols.cpp: the pistols and the aim.
#include "world/pistols.h"

void update_pistols() {}
void update_aim() {}
