#pragma once
// Texts the dataset has written, kept by the question that asked for them
// (which text, the code, the forms), with the messages writing them gave.
// Setting a pair up writes the same few CRS and transformation texts each
// time; each costs a dozen queries and more to write. A kept text is the
// one writing it again would give while the dataset and its naming mode
// stay as they were: the dataset forgets its texts when either changes, and
// keeps no text that looks at areas (the user's area changes with every
// pair set up). The texts kept are bounded: a catalogue that writes every
// CRS once would otherwise keep them all; past the bound all are forgotten.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <tuple>

namespace Kve::geo2
{

class kept_texts
{
public:
    /// Which text, its code and up to three forms (0 where unused).
    using question = std::tuple<int, std::int64_t, std::int64_t, std::int64_t, std::int64_t>;
    struct answer
    {
        std::string text;
        /// The messages writing the text appended.
        std::string messages;
    };
    static constexpr std::size_t most_kept = 1024;

    /// The answer kept for the question; null when there is none.
    const answer* find(const question& q) const;
    void keep(const question& q, answer a);
    void clear() { m_answers.clear(); }
    std::size_t size() const { return m_answers.size(); }

private:
    std::map<question, answer> m_answers;
};

} // namespace Kve::geo2
