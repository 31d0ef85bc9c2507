// SPDX-License-Identifier: MIT
// test_main.cpp: the test program's entry point.
#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#endif

int main(int argc, char **argv)
{
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer reads the program's debug information the first time it
    // names a frame.  Done here, once, it is done for every child the tests
    // fork too (a trial load that crashes is reported in the child): each
    // child would read it afresh, at some 5 ms a child.
    char frame[256];
    __sanitizer_symbolize_pc(reinterpret_cast<void *>(&main), "%F %L", frame, sizeof frame);
#endif
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
