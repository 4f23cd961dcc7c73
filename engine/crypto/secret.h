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

// `Underlying` does the allocating (std::allocator; a test's allocator
// looks at what comes back to it).
template <class T, class Underlying = std::allocator<T>>
struct WipingAllocator {
    using value_type = T;
    template <class U>
    struct rebind {
        using other = WipingAllocator<U, typename std::allocator_traits<Underlying>::template rebind_alloc<U>>;
    };
    WipingAllocator() = default;
    template <class U, class V>
    WipingAllocator(const WipingAllocator<U, V>&) noexcept {}
    T* allocate(std::size_t n) { return Underlying().allocate(n); }
    void deallocate(T* p, std::size_t n) noexcept {
        Wipe(p, n * sizeof(T));
        Underlying().deallocate(p, n);
    }
    template <class U, class V>
    bool operator==(const WipingAllocator<U, V>&) const noexcept { return true; }
};

using SecretBytes = std::vector<std::uint8_t, WipingAllocator<std::uint8_t>>;

// A string whose every byte is wiped: the allocator wipes what lives on the
// heap, and this the short text a string keeps inside itself (most passwords
// fit there), which no allocator sees: on destruction, on assignment, and in
// a string moved from.
template <class Char>
class BasicSecretString : public std::basic_string<Char, std::char_traits<Char>, WipingAllocator<Char>> {
public:
    using Base = std::basic_string<Char, std::char_traits<Char>, WipingAllocator<Char>>;
    using Base::Base;
    BasicSecretString() noexcept = default;
    BasicSecretString(const BasicSecretString& other) : Base(other) {}
    BasicSecretString(BasicSecretString&& other) noexcept : Base(std::move(other)) { other.WipeAll(); }
    // From what a string operation returned (substr, +).
    BasicSecretString(Base&& other) noexcept : Base(std::move(other)) { Wipe(other.data(), (other.capacity() + 1) * sizeof(Char)); }
    BasicSecretString& operator=(const BasicSecretString& other) {
        if (this != &other) {
            WipeAll();
            Base::operator=(other);
        }
        return *this;
    }
    BasicSecretString& operator=(BasicSecretString&& other) noexcept {
        if (this != &other) {
            WipeAll();
            Base::operator=(std::move(other));
            other.WipeAll();
        }
        return *this;
    }
    ~BasicSecretString() { WipeAll(); }

private:
    // Wiped, then emptied back into the string's own buffer, which is wiped
    // too (a text that outgrew it may have left bytes there).
    void WipeAll() noexcept {
        Wipe(this->data(), (this->capacity() + 1) * sizeof(Char));
        this->clear();
        this->shrink_to_fit();
        Wipe(this->data(), (this->capacity() + 1) * sizeof(Char));
    }
};

// A password as the user typed it, in UTF-8.
using SecretString = BasicSecretString<char>;

inline SecretString ToSecret(std::string_view text) { return SecretString(text.data(), text.size()); }

// A password as every format hashes it: its UTF-16LE code units, no
// terminator. Bytes that are no UTF-8 become U+FFFD, as on any other way in.
SecretBytes PasswordUtf16Le(const SecretString& password);

}  // namespace engine::crypto
