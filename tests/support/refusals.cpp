// SPDX-License-Identifier: MIT
// refusals.cpp: a seccomp filter that answers the calls asked for with an error number.
#include "support/refusals.h"

#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <vector>

#if defined(__x86_64__)
#define KRELLWICK_AUDIT_ARCH AUDIT_ARCH_X86_64
#elif defined(__aarch64__)
#define KRELLWICK_AUDIT_ARCH AUDIT_ARCH_AARCH64
#endif

std::string refuse_system_calls(std::initializer_list<long> calls, int error)
{
#ifndef KRELLWICK_AUDIT_ARCH
    (void)calls;
    (void)error;
    return "no seccomp filter for this architecture";
#else
    // A call of another architecture (a 32-bit one) is let through as it is.
    std::vector<sock_filter> filter = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, KRELLWICK_AUDIT_ARCH, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
    };
    for (long call : calls) {
        filter.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<unsigned>(call), 0, 1));
        filter.push_back(
            BPF_STMT(BPF_RET | BPF_K,
                     SECCOMP_RET_ERRNO | (static_cast<unsigned>(error) & SECCOMP_RET_DATA)));
    }
    filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    const sock_fprog program = {static_cast<unsigned short>(filter.size()), filter.data()};
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
        ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0)
        return std::string("seccomp: ") + std::strerror(errno);
    return "";
#endif
}
