// particles.cpp: seeding and motion of the ambient particles.
#include "world/particles.h"

void seed_particles() {}
void update_particles() {}
