// exit_output.h - matchers for what a death test's process wrote to stderr.
//
//     EXPECT_EXIT(v[9], ::testing::ExitedWithCode(1),
//                 exactly("Illegal vector index: 9 max index = 2\n"));
//
// exactly() compares the whole text, unlike the regular expression that
// EXPECT_EXIT takes by default.  exactlyBesidesAllocatorWarning() also
// accepts the one warning line the AddressSanitizer allocator writes when it
// gives back a null pointer instead of memory.
#ifndef EXIT_OUTPUT_H
#define EXIT_OUTPUT_H

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>

inline ::testing::Matcher<const std::string&> exactly(const std::string& text)
{
    return ::testing::Matcher<const std::string&>(text);
}

class ExactlyBesidesAllocatorWarning : public ::testing::MatcherInterface<const std::string&> {
public:
    explicit ExactlyBesidesAllocatorWarning(std::string expected) : expected_(std::move(expected)) {}

    bool MatchAndExplain(const std::string& text, ::testing::MatchResultListener* /*listener*/) const override
    {
        std::string kept;
        std::size_t from = 0;
        while (from < text.size()) {
            std::size_t end = text.find('\n', from);
            end = end == std::string::npos ? text.size() : end + 1;
            const std::string line = text.substr(from, end - from);
            if (line.find("AddressSanitizer failed to allocate") == std::string::npos) kept += line;
            from = end;
        }
        return kept == expected_;
    }
    void DescribeTo(std::ostream* os) const override { *os << "is \"" << expected_ << "\""; }

private:
    std::string expected_;
};

inline ::testing::Matcher<const std::string&> exactlyBesidesAllocatorWarning(const std::string& text)
{
    return ::testing::MakeMatcher(new ExactlyBesidesAllocatorWarning(text));
}

#endif  // EXIT_OUTPUT_H
