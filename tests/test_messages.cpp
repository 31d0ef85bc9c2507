// SPDX-License-Identifier: MIT
// test_messages.cpp: a message is one line that shows every name as the player wrote it, but no control byte raw.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/i_message.h"
#include "platform/i_utf8.h"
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

TEST(messages, a_utf8_sequence_is_read_by_its_form_alone)
{
    struct {
        std::string text;
        size_t at, length;
        uint32_t code;
    } cases[] = {
        {"a", 0, 1, 'a'},
        {"x\xc3\xa4", 1, 2, 0xe4},
        {"\xe2\x82\xac", 0, 3, 0x20ac},
        {"\xf0\x9f\x8e\xae", 0, 4, 0x1f3ae},
        {"\xf4\x8f\xbf\xbf", 0, 4, 0x10ffff},
        // A surrogate has the form; whether it may stand is the caller's.
        {"\xed\xa0\x80", 0, 3, 0xd800},
        // No lead byte, a lead byte of none, overlong forms, past U+10FFFF.
        {"\x80", 0, 0, 0},
        {"\xc1\xbf", 0, 0, 0},
        {"\xe0\x9f\xbf", 0, 0, 0},
        {"\xf0\x8f\xbf\xbf", 0, 0, 0},
        {"\xf4\x90\x80\x80", 0, 0, 0},
        {"\xf5\x80\x80\x80", 0, 0, 0},
        // A continuation byte missing, or cut off by the end.
        {"\xe2\x82(", 0, 0, 0},
        {"\xe2\x82", 0, 0, 0},
    };
    for (const auto &c : cases) {
        uint32_t code = 0;
        EXPECT_EQ(decode_utf8(c.text, c.at, &code), c.length) << ::testing::PrintToString(c.text);
        EXPECT_EQ(code, c.code) << ::testing::PrintToString(c.text);
    }
}

TEST(messages, a_message_is_one_line_after_the_programs_name)
{
    const streams_text text = capture_streams(
        [](std::FILE *, std::FILE *err) { say(err, "a\nb.rec: cannot read it: \x1b[2J"); });
    EXPECT_EQ(text.err, "krellwick: a\\x0ab.rec: cannot read it: \\x1b[2J\n");
}

}   // namespace
