// SPDX-License-Identifier: MIT
// i_display_probe.cpp: one connection to the X display tried on a thread of its own, with a bound on the wait.
#include "platform/i_display_probe.h"

#include <X11/Xlib.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

display_probe i_probe_display(long long wait_ms)
{
    struct probe_state {
        std::mutex lock;
        std::condition_variable ended_signal;
        bool ended = false;
        bool opened = false;
    };
    auto probe = std::make_shared<probe_state>();
    std::thread prober;
    try {
        prober = std::thread([probe]() {
            Display *display = XOpenDisplay(nullptr);
            if (display)
                XCloseDisplay(display);
            std::lock_guard<std::mutex> hold(probe->lock);
            probe->opened = display != nullptr;
            probe->ended = true;
            probe->ended_signal.notify_one();
        });
    } catch (const std::system_error &error) {
        return {display_unasked, error.code().value()};
    }

    std::unique_lock<std::mutex> hold(probe->lock);
    if (probe->ended_signal.wait_for(hold, std::chrono::milliseconds(wait_ms),
                                     [&probe]() { return probe->ended; })) {
        const bool opened = probe->opened;
        hold.unlock();
        prober.join();
        return {opened ? display_answers : display_refuses, 0};
    }
    prober.detach();
    return {display_silent, 0};
}
