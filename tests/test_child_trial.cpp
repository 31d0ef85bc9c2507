// SPDX-License-Identifier: MIT
// test_child_trial.cpp: a trial's child that sleeps for good is a hang; one that only waits for a processor on a busy machine is not.
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/i_child_trial.h"

namespace {

// The processor the busy machine is made on: the last this test may use.
int busy_cpu()
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    sched_getaffinity(0, sizeof allowed, &allowed);
    for (int cpu = CPU_SETSIZE - 1; cpu > 0; cpu--)
        if (CPU_ISSET(cpu, &allowed))
            return cpu;
    return 0;
}

void pin_to(int cpu)
{
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    sched_setaffinity(0, sizeof one, &one);
}

// Three processes that spin on that processor until they are killed.
std::vector<pid_t> start_hogs(int cpu)
{
    std::vector<pid_t> hogs;
    for (int i = 0; i < 3; i++) {
        const pid_t hog = fork();
        if (hog == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            pin_to(cpu);
            for (volatile unsigned spin = 0;; spin++) {
            }
        }
        hogs.push_back(hog);
    }
    return hogs;
}

void stop_hogs(const std::vector<pid_t> &hogs)
{
    for (pid_t hog : hogs) {
        kill(hog, SIGKILL);
        waitpid(hog, nullptr, 0);
    }
}

int starved_cpu = 0;

// In the child: the idle class on the hogs' processor, where it gets a
// processor for a few milliseconds now and then, with gaps of a second.
std::string starve()
{
    pin_to(starved_cpu);
    struct sched_param none = {};
    sched_setscheduler(0, SCHED_IDLE, &none);
    return "";
}

std::string nothing_to_prepare()
{
    return "";
}

// 8 ms of the child's own processor time, however long that takes: a few
// of its turns.
std::string work_8_ms()
{
    for (;;) {
        timespec used;
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
        if (used.tv_sec > 0 || used.tv_nsec >= 8000000)
            return "done";
    }
}

std::string sleep_for_good()
{
    for (;;)
        pause();
}

// The bounds a trial is judged by, with room enough in running time that
// only a stall can end these trials early.
const trial_bounds bounds = {
    256u << 20,   // address space
    5000,         // processor time
    500,          // no processor time for this long...
    1000,         // ...after this long is a hang
    600000,       // running time
};

TEST(child_trial_test, a_child_that_sleeps_for_good_is_a_hang)
{
    const trial_outcome trial = i_run_child_trial(nothing_to_prepare, sleep_for_good, bounds);
    EXPECT_EQ(trial.end, trial_hung);
}

// The child waits whole seconds for a processor, runnable, with no
// processor time to show for it: that is a busy machine, not a hang.
TEST(child_trial_test, a_child_starved_of_processors_is_no_hang)
{
    starved_cpu = busy_cpu();
    const std::vector<pid_t> hogs = start_hogs(starved_cpu);
    const trial_outcome trial = i_run_child_trial(starve, work_8_ms, bounds);
    stop_hogs(hogs);
    EXPECT_EQ(trial.end, trial_judged);
    EXPECT_EQ(trial.verdict, "done");
}

}   // namespace
