// What a secret leaves behind in memory given back: the blocks its
// allocator frees (seen by an allocator underneath that keeps a copy of
// each), and the bytes of a string object itself, where a short text lives.
#include <gtest/gtest.h>

#include <algorithm>
#include <new>
#include <string>
#include <vector>

#include "engine/crypto/secret.h"

namespace engine::crypto {
namespace {

// Every block given back, as it was at that moment.
std::vector<std::string> g_freed;

template <class T>
struct Recording {
    using value_type = T;
    Recording() = default;
    template <class U>
    Recording(const Recording<U>&) noexcept {}
    T* allocate(std::size_t n) { return std::allocator<T>().allocate(n); }
    void deallocate(T* p, std::size_t n) noexcept {
        g_freed.emplace_back(reinterpret_cast<const char*>(p), n * sizeof(T));
        std::allocator<T>().deallocate(p, n);
    }
    template <class U>
    bool operator==(const Recording<U>&) const noexcept { return true; }
};

bool AllZero(const std::string& block) {
    return std::all_of(block.begin(), block.end(), [](char c) { return c == 0; });
}

bool AnyHolds(const std::vector<std::string>& blocks, const std::string& text) {
    return std::any_of(blocks.begin(), blocks.end(), [&](const std::string& b) { return b.find(text) != std::string::npos; });
}

// Grown a byte at a time, so that it moves several times.
template <class Container>
void Grow(Container& c, const std::string& text) {
    for (int i = 0; i < 20; ++i)
        for (char ch : text) c.push_back(static_cast<typename Container::value_type>(ch));
}

TEST(Secret, FreedBlocksAreZeroAlsoWhenAVectorOrStringGrows) {
    const std::string pw = "correct horse";
    g_freed.clear();
    {
        std::vector<std::uint8_t, WipingAllocator<std::uint8_t, Recording<std::uint8_t>>> bytes;
        Grow(bytes, pw);
        bytes.shrink_to_fit();
        std::basic_string<char, std::char_traits<char>, WipingAllocator<char, Recording<char>>> text;
        Grow(text, pw);
    }
    EXPECT_GE(g_freed.size(), 6u) << "the containers did not move";
    EXPECT_TRUE(std::all_of(g_freed.begin(), g_freed.end(), AllZero));

    // The recording sees what an allocator that does not wipe leaves.
    g_freed.clear();
    {
        std::vector<std::uint8_t, Recording<std::uint8_t>> plain;
        Grow(plain, pw);
    }
    EXPECT_TRUE(AnyHolds(g_freed, pw));
}

// The compiler must not drop stores to an object about to end: as far as it
// knows, this reads the memory.
void Barrier(void* p) { asm volatile("" : : "r"(p) : "memory"); }

// A SecretString built in storage of the test's own, used, destroyed: what
// the storage still holds.
template <class Use>
std::string LeftInObject(const Use& use) {
    alignas(SecretString) unsigned char storage[sizeof(SecretString)];
    auto* s = new (storage) SecretString();
    use(*s);
    Barrier(storage);
    s->~SecretString();
    Barrier(storage);
    return std::string(reinterpret_cast<const char*>(storage), sizeof storage);
}

TEST(Secret, AStringWipesTheTextItHoldsInside) {
    const std::string pw = "hunter2";  // short enough to be held inside
    const struct {
        const char* what;
        void (*use)(SecretString&);
    } cases[] = {
        {"short text", [](SecretString& s) { s = ToSecret("hunter2"); }},
        {"typed a character at a time", [](SecretString& s) { for (char c : std::string("hunter2")) s.push_back(c); }},
        {"grown out of its own buffer", [](SecretString& s) { s = ToSecret("hunter2"); s.append(40, 'x'); }},
        {"cut short", [](SecretString& s) { s = ToSecret("hunter2"); s.resize(1); }},
        {"moved from", [](SecretString& s) { s = ToSecret("hunter2"); SecretString taken(std::move(s)); }},
        {"moved away by assignment", [](SecretString& s) { s = ToSecret("hunter2"); SecretString taken; taken = std::move(s); }},
        {"assigned over", [](SecretString& s) { s = ToSecret("hunter2"); s = ToSecret("x"); }},
        {"from a substring", [](SecretString& s) { s = ToSecret("<hunter2>").substr(1, 7); }},
    };
    for (const auto& c : cases) EXPECT_EQ(LeftInObject(c.use).find(pw), std::string::npos) << c.what;

    // What a plain string leaves there, as the check sees it.
    alignas(std::string) unsigned char storage[sizeof(std::string)];
    auto* s = new (storage) std::string("hunter2");
    Barrier(storage);
    s->~basic_string();
    Barrier(storage);
    EXPECT_NE(std::string(reinterpret_cast<const char*>(storage), sizeof storage).find(pw), std::string::npos);
}

TEST(Secret, AVectorOfShortPasswordsLeavesNoneWhenItGrows) {
    g_freed.clear();
    {
        std::vector<SecretString, Recording<SecretString>> passwords;
        for (int i = 0; i < 20; ++i) passwords.push_back(ToSecret("pw-" + std::to_string(100 + i)));
    }
    EXPECT_GE(g_freed.size(), 4u);
    for (int i = 0; i < 20; ++i) EXPECT_FALSE(AnyHolds(g_freed, "pw-" + std::to_string(100 + i))) << i;
}

TEST(Secret, WideStringsToo) {
    alignas(BasicSecretString<wchar_t>) unsigned char storage[sizeof(BasicSecretString<wchar_t>)];
    auto* s = new (storage) BasicSecretString<wchar_t>(L"pw");
    Barrier(storage);
    s->~BasicSecretString<wchar_t>();
    Barrier(storage);
    const std::wstring pw = L"pw";
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(storage), sizeof storage)
                  .find(std::string(reinterpret_cast<const char*>(pw.data()), pw.size() * sizeof(wchar_t))),
              std::string::npos);
}

}  // namespace
}  // namespace engine::crypto
