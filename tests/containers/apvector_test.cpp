// Tests of apvector: checked access, resizing, deep copies and the failures
// that end the process.

#include "apvector.h"

#include "apstring.h"

#include <gtest/gtest.h>

#include "exit_output.h"

#include <climits>
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

// The allocation-failure case asks for far more memory than exists; the
// sanitizer's allocator must then give a null pointer, as the normal one does,
// instead of stopping the process with its own report.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __asan_default_options()
{
    // The sanitizer runtime calls this hook by its C name while starting up, before main, so no
    // test has to call it.
    return "allocator_may_return_null=1";
}
#endif

namespace {

// Copies through length() and checked indexing into a standard vector, so one EXPECT_EQ compares
// length and contents together and prints both sides on a mismatch.
std::vector<int> elementsOf(const apvector<int>& v)
{
    std::vector<int> elements;
    elements.reserve(v.length());
    for (int k = 0; k < v.length(); ++k) elements.push_back(v[k]);
    return elements;
}

// An element so large that a few of them cannot be allocated and a few
// million cannot even be addressed.  It is never created.
struct Enormous {
    // The cast comes before the shift because 1 << 40 would overflow a 32-bit int. Each element
    // takes 2^40 bytes, so 2^22 of them need 2^62 bytes.
    char bytes[std::size_t(1) << 40];
};

// The framework builds a new fixture for each test, so a test may resize or overwrite these
// vectors without affecting another.
class ApvectorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        one.resize(1);
        one[0] = 7;
        many.resize(4);
        for (int k = 0; k < 4; ++k) many[k] = k + 1;
    }

    apvector<int> empty;
    apvector<int> one;
    apvector<int> many;
};

using ApvectorDeathTest = ApvectorTest;

// ---- construction and access ----------------------------------------------------------

TEST_F(ApvectorTest, DefaultIsEmpty)
{
    EXPECT_EQ(0, empty.length());
}

TEST_F(ApvectorTest, SizedConstructorGivesZeroedElements)
{
    const int sizes[] = {0, 1, 5, 1000};
    for (int n : sizes) {
        SCOPED_TRACE(n);
        const apvector<int> v(n);
        EXPECT_EQ(n, v.length());
        // Parentheses select the count-and-value constructor; for n = 0 the expected vector is
        // empty.
        EXPECT_EQ(std::vector<int>(static_cast<std::size_t>(n), 0), elementsOf(v));
    }
}

TEST_F(ApvectorTest, ValidIndicesReachElements)
{
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4}), elementsOf(many));
    EXPECT_EQ(7, one[0]);
    many[2] = 30;
    // The reference must lead into the vector's own storage, so the write of 40 shows up in many.
    // It stays valid because nothing resizes many in between.
    int& last = many[3];
    last = 40;
    EXPECT_EQ((std::vector<int>{1, 2, 30, 40}), elementsOf(many));
}

TEST_F(ApvectorDeathTest, BadIndexPrintsLineAndExitsWithOne)
{
    struct Case {
        apvector<int>* v;
        int k;
        const char* line;
    };
    // The reported maximum is length minus one, so an empty vector gives -1. The cases cover the
    // first index past the end as well as negative ones down to INT_MIN.
    const Case cases[] = {
        {&empty, 0, "Illegal vector index: 0 max index = -1\n"},
        {&one, 1, "Illegal vector index: 1 max index = 0\n"},
        {&many, 4, "Illegal vector index: 4 max index = 3\n"},
        {&many, -1, "Illegal vector index: -1 max index = 3\n"},
        {&many, INT_MIN, "Illegal vector index: -2147483648 max index = 3\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Access is tried through a non-const and a const reference, since the two can resolve to
        // different overloads and both must check the index.
        apvector<int>& writable = *c.v;
        const apvector<int>& fixed = *c.v;
        // EXPECT_EXIT runs its statement in a child process, so the exit does not stop the loop
        // and the fixture's vectors stay unchanged.
        EXPECT_EXIT(writable[c.k] = 0, ::testing::ExitedWithCode(1), exactly(c.line));
        EXPECT_EXIT(std::printf("%d", fixed[c.k]), ::testing::ExitedWithCode(1), exactly(c.line));
    }
}

// ---- resizing -----------------------------------------------------------------------------

TEST_F(ApvectorTest, ResizeKeepsCommonPrefix)
{
    many.resize(2);
    EXPECT_EQ((std::vector<int>{1, 2}), elementsOf(many));
    // Growing back to four must not bring the dropped 3 and 4 back; the added places read as zero.
    many.resize(4);
    EXPECT_EQ((std::vector<int>{1, 2, 0, 0}), elementsOf(many));
    empty.resize(3);
    EXPECT_EQ((std::vector<int>{0, 0, 0}), elementsOf(empty));
}

TEST_F(ApvectorTest, ResizeAlwaysGivesNewStorage)
{
    // The pointer is kept only for comparing addresses. It must not be dereferenced after the
    // resize, which replaces the storage even though the length stays four.
    const int* before = &many[0];
    many.resize(4);
    EXPECT_NE(before, &many[0]);
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4}), elementsOf(many));
}

TEST_F(ApvectorDeathTest, ResizeToZeroRejectsEveryIndex)
{
    many.resize(0);
    EXPECT_EQ(0, many.length());
    EXPECT_EXIT(many[0] = 1, ::testing::ExitedWithCode(1), exactly("Illegal vector index: 0 max index = -1\n"));
}

TEST_F(ApvectorTest, ResizeKeepsNonTrivialElements)
{
    apvector<apstring> names;
    names.resize(2);
    names[0] = "Wall.bmp";
    names[1] = "Empty.bmp";
    names.resize(3);
    EXPECT_STREQ("Wall.bmp", names[0].c_str());
    EXPECT_STREQ("Empty.bmp", names[1].c_str());
    // The element added by growing from two to three is a default-constructed, empty string.
    EXPECT_EQ(0, names[2].length());
    names.resize(1);
    EXPECT_EQ(1, names.length());
    EXPECT_STREQ("Wall.bmp", names[0].c_str());
}

// ---- copies --------------------------------------------------------------------------------

TEST_F(ApvectorTest, SelfAssignmentKeepsElementsAndStorage)
{
    const int* before = &many[0];
    apvector<int>& same = many;
    // cppcheck-suppress selfAssignment ; the case under test
    many = same;
    // An unchanged address shows that self-assignment did not replace the storage.
    EXPECT_EQ(before, &many[0]);
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4}), elementsOf(many));
}

TEST_F(ApvectorTest, AssignmentAndCopyAreDeep)
{
    apvector<int> assigned;
    assigned = many;
    apvector<int> copied(many);
    // Each vector is changed at a different index, so shared storage would show in another's
    // result: if assigned shared with many, it would read 100, 2, 3, 400.
    assigned[0] = 100;
    copied[1] = 200;
    many[3] = 400;
    EXPECT_EQ((std::vector<int>{100, 2, 3, 4}), elementsOf(assigned));
    EXPECT_EQ((std::vector<int>{1, 200, 3, 4}), elementsOf(copied));
    EXPECT_EQ((std::vector<int>{1, 2, 3, 400}), elementsOf(many));

    // Assigning an empty vector over four elements must also take over the length, leaving none
    // behind.
    assigned = empty;
    EXPECT_EQ(0, assigned.length());
    apvector<int> copyOfEmpty(empty);
    EXPECT_EQ(0, copyOfEmpty.length());
}

TEST_F(ApvectorTest, RowsCopyDeeply)
{
    apvector<apvector<int>> rows(2);
    rows[0] = many;
    rows[1] = one;
    apvector<apvector<int>> other;
    other = rows;
    // The outer copy must copy each row's elements too; otherwise this -1 would also appear in
    // rows[0].
    other[0][0] = -1;
    other[1].resize(0);
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4}), elementsOf(rows[0]));
    EXPECT_EQ((std::vector<int>{7}), elementsOf(rows[1]));
    EXPECT_EQ((std::vector<int>{-1, 2, 3, 4}), elementsOf(other[0]));
    EXPECT_EQ(0, other[1].length());
    // Growing the outer vector must carry the existing rows over with their contents and add an
    // empty row.
    rows.resize(3);
    EXPECT_EQ(0, rows[2].length());
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4}), elementsOf(rows[0]));
}

// ---- counts that cannot be honoured ----------------------------------------------------------

TEST_F(ApvectorDeathTest, NegativeCountPrintsLineAndExitsWithOne)
{
    EXPECT_EXIT(many.resize(-1), ::testing::ExitedWithCode(1), exactly("Illegal vector size: -1\n"));
    EXPECT_EXIT(many.resize(INT_MIN), ::testing::ExitedWithCode(1), exactly("Illegal vector size: -2147483648\n"));
    EXPECT_EXIT(apvector<int> v(-3), ::testing::ExitedWithCode(1), exactly("Illegal vector size: -3\n"));
}

TEST_F(ApvectorDeathTest, UnobtainableStoragePrintsLineAndExitsWithOne)
{
    struct Case {
        int count;
        const char* line;
    };
    // With INT_MAX the byte count is close to 2^71, more than a 64-bit size can hold, so a plain
    // multiplication would wrap around.
    const Case cases[] = {
        {1 << 22, "Cannot allocate a vector of 4194304 elements\n"},  // addressable, far too large
        {1 << 23, "Cannot allocate a vector of 8388608 elements\n"},  // 2^63 bytes: not addressable
        {INT_MAX, "Cannot allocate a vector of 2147483647 elements\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        apvector<Enormous> huge;
        EXPECT_EXIT(huge.resize(c.count), ::testing::ExitedWithCode(1), exactlyBesidesAllocatorWarning(c.line));
        EXPECT_EXIT(apvector<Enormous> sized(c.count), ::testing::ExitedWithCode(1),
                    exactlyBesidesAllocatorWarning(c.line));
        // The failing resize ran in the child process, so huge still has its initial length here.
        EXPECT_EQ(0, huge.length());
    }
}

}  // namespace
