#pragma once
// Damaged copies of good input for the readers' robustness tests: seeded,
// so every run feeds the same inputs and a failure can be replayed by its
// iteration number.
//
// Besides random edits (bit flips, odd bytes, cuts, inserted, removed and
// repeated runs) there are the systematic ones a binary reader must survive:
// every prefix of the input, and huge counts written over every offset.
//
// `AllocationGuard` watches single allocations while it lives (in the
// sanitizer build, through the allocator's hooks): a reader that sizes a
// buffer from a damaged count instead of from the bytes there is caught
// even when the allocation happens to succeed.

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's hook interface; GCC ships no header for it.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void*, std::size_t),
                                                         void (*onFree)(const volatile void*));
#define KVE_TEST_ALLOCATION_HOOKS 1
#endif

namespace KveTest
{

class Mutator
{
public:
    explicit Mutator(std::uint32_t seed, std::vector<std::string> tokens = {})
        : random_(seed), tokens_(std::move(tokens))
    {
    }

    /// One to four edits of `input`.
    std::string Mutate(std::string input)
    {
        const int edits = 1 + Below(4);
        for (int i = 0; i < edits; ++i)
            EditOnce(input);
        return input;
    }

    int Below(int n) { return n <= 0 ? 0 : static_cast<int>(random_() % static_cast<std::uint32_t>(n)); }

private:
    std::size_t Position(const std::string& s, bool inclusiveEnd)
    {
        const std::size_t n = s.size() + (inclusiveEnd ? 1 : 0);
        return n == 0 ? 0 : static_cast<std::size_t>(random_() % n);
    }

    void Overwrite(std::string& s, std::uint64_t value, std::size_t width)
    {
        if (s.size() < width)
            return;
        const std::size_t at = Position(s, false) % (s.size() - width + 1);
        for (std::size_t i = 0; i < width; ++i)
            s[at + i] = static_cast<char>(value >> (8 * i));
    }

    void EditOnce(std::string& s)
    {
        static constexpr unsigned char kBytes[] = {0x00, 0x01, 0x7F, 0x80, 0xFE, 0xFF, '<', '>', '/', '"',
                                                   '\'', '&', ';', '=', '%', '\\', '\r', '\n', '0', '9'};
        static constexpr std::uint32_t kWords[] = {0xFFFFFFFFu, 0x7FFFFFFFu, 0x80000000u, 0x0FFFFFFFu,
                                                   0x00FFFFFFu, 0x0000FFFFu, 0x0000FFFEu, 0x00010000u};
        switch (Below(tokens_.empty() ? 9 : 10))
        {
        case 0: // flip one bit
            if (!s.empty())
                s[Position(s, false)] ^= static_cast<char>(1u << Below(8));
            break;
        case 1: // an odd byte
            if (!s.empty())
                s[Position(s, false)] = static_cast<char>(kBytes[Below(sizeof kBytes)]);
            break;
        case 2: // cut short
            s.resize(Position(s, true));
            break;
        case 3: // insert random bytes
        {
            std::string run(static_cast<std::size_t>(1 + Below(8)), '\0');
            for (char& c : run)
                c = static_cast<char>(random_());
            s.insert(Position(s, true), run);
            break;
        }
        case 4: // remove a run
            if (!s.empty())
            {
                const std::size_t at = Position(s, false);
                s.erase(at, static_cast<std::size_t>(1 + Below(16)));
            }
            break;
        case 5: // a huge or odd 32-bit count
            Overwrite(s, kWords[Below(sizeof kWords / sizeof kWords[0])], 4);
            break;
        case 6: // the escapes of the short count forms
            if (Below(2))
                Overwrite(s, 0xFFFF, 2);
            else
                Overwrite(s, 0xFF, 1);
            break;
        case 7: // repeat a run somewhere else
            if (!s.empty())
            {
                const std::size_t from = Position(s, false);
                const std::string run = s.substr(from, static_cast<std::size_t>(1 + Below(64)));
                s.insert(Position(s, true), run);
            }
            break;
        case 8: // a large negative or huge 64-bit value (sizes, times)
            Overwrite(s, Below(2) ? 0xFFFFFFFFFFFFFFFFull : 0x7FF0000000000000ull, 8);
            break;
        default: // a token of the input's own syntax
            s.insert(Position(s, true), tokens_[static_cast<std::size_t>(Below(static_cast<int>(tokens_.size())))]);
            break;
        }
    }

    std::mt19937 random_;
    std::vector<std::string> tokens_;
};

/// Copies of `input` with a count written over each offset: 0xFF and 0xFFFF
/// (the escapes of the counted forms), and 32-bit values that are huge,
/// negative or just past the bytes there.
inline std::vector<std::string> CountsAtEveryOffset(const std::string& input)
{
    std::vector<std::string> out;
    const std::uint64_t past = input.size() + 1;
    const std::uint64_t values[][2] = {{0xFF, 1},       {0xFFFF, 2},     {0xFFFFFFFF, 4},
                                       {0x7FFFFFFF, 4}, {0x80000000, 4}, {past, 4}};
    for (std::size_t at = 0; at < input.size(); ++at)
    {
        for (const auto& [value, width] : values)
        {
            if (at + width > input.size())
                continue;
            std::string copy = input;
            for (std::size_t i = 0; i < width; ++i)
                copy[at + i] = static_cast<char>(value >> (8 * i));
            out.push_back(std::move(copy));
        }
    }
    return out;
}

/// Deeply nested text: `open` repeated, a body, `close` repeated.
inline std::string Nested(std::string_view open, std::string_view close, int depth, std::string_view body = {})
{
    std::string s;
    s.reserve((open.size() + close.size()) * static_cast<std::size_t>(depth) + body.size());
    for (int i = 0; i < depth; ++i)
        s += open;
    s += body;
    for (int i = 0; i < depth; ++i)
        s += close;
    return s;
}

/// Records the largest single allocation made while an instance lives
/// (only in the sanitizer build; elsewhere `Largest` stays 0).
class AllocationGuard
{
public:
    AllocationGuard()
    {
        largest_ = 0;
        active_ = true;
#ifdef KVE_TEST_ALLOCATION_HOOKS
        static const bool installed = __sanitizer_install_malloc_and_free_hooks(&OnMalloc, &OnFree) != 0;
        (void)installed;
#endif
    }
    ~AllocationGuard() { active_ = false; }
    AllocationGuard(const AllocationGuard&) = delete;
    AllocationGuard& operator=(const AllocationGuard&) = delete;

    /// Starts a new measurement.
    void Reset() { largest_ = 0; }
    std::size_t Largest() const { return largest_; }

private:
    static void OnMalloc(const volatile void*, std::size_t size)
    {
        if (active_ && size > largest_)
            largest_ = size;
    }
    static void OnFree(const volatile void*) {}

    static inline thread_local bool active_ = false;
    static inline thread_local std::size_t largest_ = 0;
};

/// The most a reader may allocate at once for `inputSize` bytes of input:
/// a few copies of the input and a fixed working margin.
inline std::size_t AllocationLimit(std::size_t inputSize) { return 4 * 1024 * 1024 + 16 * inputSize; }

} // namespace KveTest
