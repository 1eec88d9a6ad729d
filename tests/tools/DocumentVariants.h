// DocumentVariants.h - valid offering documents and random variants of them.
//
// For the tests that hold the explainer's and the tool's verdicts to the
// catalogue's: a few documents of the accepted shape (declaration forms,
// CR LF line ends, a NUL with bytes after it), and mutations of them made of
// one to three deletions, insertions, substitutions or repeated slices at
// random places, drawn from a seeded generator so that every run sees the
// same variants.
//
// Threads: a DocumentVariants object is used by one thread.
#pragma once

#include <random>
#include <string>
#include <vector>

// Documents of the accepted shape.
std::vector<std::string> validDocuments();

class DocumentVariants {
public:
    explicit DocumentVariants(std::uint32_t seed) : m_random(seed), m_documents(validDocuments()) {}

    // Returns the next variant: a mutation of one of validDocuments(), in turn.
    std::string next();

private:
    char pickByte(const std::string& document);

    std::mt19937 m_random;
    std::vector<std::string> m_documents;
    std::size_t m_count = 0;
};
