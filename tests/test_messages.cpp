// SPDX-License-Identifier: MIT
// test_messages.cpp: a message is one line that shows every name as the player wrote it, but no control byte raw.
#include <gtest/gtest.h>

#include <string>

#include "base/message_text.h"
#include "support/headless.h"

namespace {

TEST(messages, control_bytes_and_broken_utf8_are_shown_escaped_and_the_rest_as_written)
{
    struct {
        std::string text, shown;
    } cases[] = {
        {"run.rec", "run.rec"},
        {"L\xc3\xa4ufe/\xe6\x97\xa5\xe6\x9c\xac.rec \xf0\x9f\x8e\xae",
         "L\xc3\xa4ufe/\xe6\x97\xa5\xe6\x9c\xac.rec \xf0\x9f\x8e\xae"},
        {"\x1b]0;pwned\x07", "\\x1b]0;pwned\\x07"},
        {"two\nlines\r", "two\\x0alines\\x0d"},
        {"a\tb", "a\\x09b"},
        {std::string("nul\0byte", 8), "nul\\x00byte"},
        {"\x7f", "\\x7f"},
        // C1 controls in UTF-8 (CSI), and as the lone bytes a terminal may take for them.
        {"\xc2\x9b"
         "31m",
         "\\xc2\\x9b"
         "31m"},
        {"\x9b"
         "31m",
         "\\x9b"
         "31m"},
        // Not UTF-8: a stray byte, an overlong '/', a cut sequence, a surrogate, past U+10FFFF.
        {"\xff", "\\xff"},
        {"\xc0\xaf", "\\xc0\\xaf"},
        {"\xe2\x82", "\\xe2\\x82"},
        {"\xed\xa0\x80", "\\xed\\xa0\\x80"},
        {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
        // A right-to-left override would make "run.rec" of "cer.nur".
        {"\xe2\x80\xae"
         "cer.nur",
         "\\xe2\\x80\\xae"
         "cer.nur"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(printable(c.text), c.shown) << ::testing::PrintToString(c.text);
}

TEST(messages, a_message_is_one_line_after_the_programs_name)
{
    const streams_text text = capture_streams(
        [](std::FILE *, std::FILE *err) { say(err, "a\nb.rec: cannot read it: \x1b[2J"); });
    EXPECT_EQ(text.err, "krellwick: a\\x0ab.rec: cannot read it: \\x1b[2J\n");
}

}   // namespace
