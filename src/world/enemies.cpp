// enemies.cpp: the enemies.
#include "world/enemies.h"

void update_enemies() {}
