// SPDX-License-Identifier: MIT
// fresh.h: a state value made afresh where it lies, with the start values its members declare.
#pragma once

#include <new>
#include <type_traits>

// Made in place rather than assigned from a fresh temporary, which would put
// the whole value (the world's 37 KiB, the tile map's megabyte) on the stack.
template <typename T> void start_afresh(T *value)
{
    static_assert(std::is_trivially_destructible<T>::value, "a state value owns nothing");
    value->~T();
    ::new (static_cast<void *>(value)) T;
}
