#pragma once

namespace kelvara {

// 128-bit unsigned integers for the exact products and quotients of 64-bit
// significands. Every compiler the program is built with has them (g++ and
// clang on 64-bit targets, clang for WebAssembly); __extension__ tells
// -Wpedantic that we know they are no standard type.
__extension__ typedef unsigned __int128 Wide;

} // namespace kelvara
