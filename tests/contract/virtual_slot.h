// Where a pointer to a virtual member function points in the class's table of
// virtual functions. The encoding is the platform's C++ ABI:
//   Itanium (x86-64 and others): ptr = 1 + byte offset in the table, adj even;
//   ARM (armhf, AArch64): ptr = byte offset, adj = 2 * this-adjustment + 1.
#ifndef VIRTUAL_SLOT_H
#define VIRTUAL_SLOT_H

#include <cstddef>
#include <cstring>

// The slot index, or -1 when the member function is not virtual.
template <typename MemberFunction> std::ptrdiff_t virtualSlot(MemberFunction member)
{
    static_assert(sizeof(MemberFunction) == 2 * sizeof(std::ptrdiff_t),
        "a member function pointer is two words");
    std::ptrdiff_t words[2];
    std::memcpy(words, &member, sizeof words);
#if defined(__arm__) || defined(__aarch64__)
    const bool isVirtual = words[1] & 1;
    const std::ptrdiff_t offset = words[0];
#else
    const bool isVirtual = words[0] & 1;
    const std::ptrdiff_t offset = words[0] - 1;
#endif
    return isVirtual ? offset / std::ptrdiff_t(sizeof(void*)) : -1;
}

#endif
