// SPDX-License-Identifier: MIT
// i_shared_image.cpp: the X driver's shared-memory image marked for removal as soon as the X server holds it.
#include "platform/i_shared_image.h"

#include <allegro.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <xalleg.h>

void i_release_shared_image()
{
    XLOCK();
    if (_xwin.use_shm) {
        // The X server has attached the segment once it has done the request.
        XSync(_xwin.display, False);
        shmctl(_xwin.shminfo.shmid, IPC_RMID, nullptr);
    }
    XUNLOCK();
}
