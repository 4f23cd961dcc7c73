#pragma once
// Bytes that must not outlive their use: passwords, derived keys and
// intermediate keys. Their memory is wiped whenever it is given back, also
// when a vector grows, so that no copy stays behind in freed memory.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine::crypto {

// Overwrites n bytes in a way the compiler may not drop.
void Wipe(void* data, std::size_t n) noexcept;

template <class T>
struct WipingAllocator {
    using value_type = T;
    WipingAllocator() = default;
    template <class U>
    WipingAllocator(const WipingAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) { return std::allocator<T>().allocate(n); }
    void deallocate(T* p, std::size_t n) noexcept {
        Wipe(p, n * sizeof(T));
        std::allocator<T>().deallocate(p, n);
    }
    template <class U>
    bool operator==(const WipingAllocator<U>&) const noexcept { return true; }
};

using SecretBytes = std::vector<std::uint8_t, WipingAllocator<std::uint8_t>>;
// A password as the user typed it, in UTF-8.
using SecretString = std::basic_string<char, std::char_traits<char>, WipingAllocator<char>>;

inline SecretString ToSecret(std::string_view text) { return SecretString(text.data(), text.size()); }

// A password as every format hashes it: its UTF-16LE code units, no
// terminator. Bytes that are no UTF-8 become U+FFFD, as on any other way in.
SecretBytes PasswordUtf16Le(const SecretString& password);

}  // namespace engine::crypto
