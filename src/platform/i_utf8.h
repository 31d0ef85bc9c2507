// SPDX-License-Identifier: MIT
// i_utf8.h: one UTF-8 sequence read by its form alone: lead byte, continuation bytes, shortest form, U+10FFFF at most.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// The length (1 to 4) of the UTF-8 sequence at text[at], with its value in
// *code; 0, *code untouched, when the bytes there are not one: a lead byte
// that starts none, a continuation byte missing or cut off by the end, an
// overlong form, a value past U+10FFFF.  UTF-16 surrogates pass: whether
// they may stand is the caller's to say.
size_t decode_utf8(std::string_view text, size_t at, uint32_t *code);
