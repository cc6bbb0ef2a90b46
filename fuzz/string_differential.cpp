// string_differential.cpp - the apstring / std::string differential run.
#include "string_differential.h"

#include <climits>
#include <cstring>
#include <istream>
#include <sstream>
#include <streambuf>
#include <string>

#include "apstring.h"
#include "fuzz_support.h"

namespace {

// Steps that run the operations after their read; later steps only read.
const std::size_t FULL_STEPS = 48;

// ---------------------------------------------------------------------------
// A stream buffer over a string that hands it out in windows
// ---------------------------------------------------------------------------

// window 0: no get area at all, every character through underflow/uflow;
// window n: a get area of at most n characters past the current one, with
// everything before it still there for putback.
class WindowBuffer : public std::streambuf {
public:
    WindowBuffer(const std::string& text, int window) : bytes(text), windowSize(window), next(0) {}

    // Characters consumed so far, whatever the stream's state.
    std::size_t position() const { return windowSize == 0 ? next : (std::size_t)(gptr() - eback()); }

protected:
    int_type underflow() override
    {
        int_type result = traits_type::eof();
        std::size_t at = position();
        if (at < bytes.size()) {
            if (windowSize > 0) {
                std::size_t end = at + (std::size_t)windowSize < bytes.size() ? at + windowSize : bytes.size();
                char* base = const_cast<char*>(bytes.data());
                setg(base, base + at, base + end);
            }
            result = traits_type::to_int_type(bytes[at]);
        }
        return result;
    }

    int_type uflow() override
    {
        int_type result = underflow();
        if (!traits_type::eq_int_type(result, traits_type::eof())) {
            if (windowSize == 0) {
                next++;
            } else {
                gbump(1);
            }
        }
        return result;
    }

    int_type pbackfail(int_type ch) override
    {
        int_type result = traits_type::eof();
        if (windowSize == 0 && next > 0) {
            next--;
            result = traits_type::eq_int_type(ch, traits_type::eof()) ? traits_type::not_eof(ch) : ch;
        }
        return result;
    }

private:
    const std::string& bytes;
    int windowSize;
    std::size_t next;  // for window 0
};

// ---------------------------------------------------------------------------
// Capacity rules
// ---------------------------------------------------------------------------

// The capacity after appending `added` characters at once to `length` in
// `capacity`: exact growth, doubled for a single character.
long long appendedCapacity(long long capacity, long long length, long long added)
{
    long long newCount = length + added;
    if (newCount >= capacity) {
        capacity = added == 1 ? 2 * (newCount + 1) : newCount + 1;
    }
    return capacity;
}

// The capacity after reading `count` characters one at a time into an
// emptied string of `capacity`.
long long readCapacity(long long capacity, long long count)
{
    for (long long n = 0; n < count; n++) capacity = appendedCapacity(capacity, n, 1);
    return capacity;
}

long long assignedCapacity(long long capacity, long long length)
{
    return capacity < length + 1 ? length + 1 : capacity;
}

// ---------------------------------------------------------------------------
// Comparing one apstring with its model
// ---------------------------------------------------------------------------

void expectSame(const apstring& actual, const std::string& model, long long capacity, const char* what)
{
    bool same = actual.length() == (int)model.size() && std::memcmp(actual.c_str(), model.data(), model.size()) == 0 &&
                actual.c_str()[model.size()] == '\0';
    fuzzCheck(same, what);
    fuzzCheck(actual.bufferCapacity() == capacity, "capacity follows the growth rules");
}

// The state the apstring's stream must have when std's has `state`: reaching
// the end also fails the apstring read.
std::ios_base::iostate expectedState(std::ios_base::iostate state)
{
    return (state & std::ios_base::eofbit) != 0 ? (state | std::ios_base::failbit) : state;
}

// An index argument from an op byte: the edges of the text, small numbers
// and the ends of the int range.
int indexArgument(std::uint8_t op, int length)
{
    const int choices[] = {-3, -1, 0, 1, 2, length / 2, length - 1, length, length + 1, INT_MAX, INT_MIN, 7};
    return choices[op % (sizeof choices / sizeof choices[0])];
}

std::string modelSubstr(const std::string& text, int start, int count)
{
    long long from = start < 0 ? 0 : start;
    long long length = (long long)text.size();
    std::string result;
    if (from < length) {
        long long last = from + (long long)count - 1;
        if (last >= length) last = length - 1;
        if (last >= from) result = text.substr((std::size_t)from, (std::size_t)(last - from + 1));
    }
    return result;
}

int modelFind(std::size_t at)
{
    return at == std::string::npos ? -1 : (int)at;
}

// ---------------------------------------------------------------------------
// The paired run
// ---------------------------------------------------------------------------

// Everything one side of the run holds, with the model beside it.
struct Pair {
    apstring word;   // what the reads fill
    apstring total;  // what the appends build
    std::string wordModel;
    std::string totalModel;
    long long wordCapacity = 1;
    long long totalCapacity = 1;
};

void readStep(Pair& pair, std::istream& actualIn, std::istream& modelIn, bool byLine)
{
    pair.wordModel.clear();  // std keeps the old text when its read fails
    if (byLine) {
        getline(actualIn, pair.word);
        std::getline(modelIn, pair.wordModel);
    } else {
        actualIn >> pair.word;
        modelIn >> pair.wordModel;
    }
    pair.wordCapacity = readCapacity(pair.wordCapacity, (long long)pair.wordModel.size());
    expectSame(pair.word, pair.wordModel, pair.wordCapacity, byLine ? "getline text" : "operator>> text");
    fuzzCheck(actualIn.rdstate() == expectedState(modelIn.rdstate()), "stream state after the read");
}

void appendStep(Pair& pair, std::uint8_t op)
{
    const int length = (int)pair.totalModel.size();
    switch (op % 6) {
    case 0:
        pair.totalCapacity = appendedCapacity(pair.totalCapacity, length, (long long)pair.wordModel.size());
        pair.total += pair.word;
        pair.totalModel += pair.wordModel;
        break;
    case 1:
        pair.totalCapacity = appendedCapacity(pair.totalCapacity, length, 1);
        pair.total += (char)op;
        pair.totalModel += (char)op;
        break;
    case 2:
        if (length < 1024) {
            pair.totalCapacity = appendedCapacity(pair.totalCapacity, length, length);
            pair.total += pair.total;
            pair.totalModel += pair.totalModel;
        }
        break;
    case 3:
        pair.totalCapacity = assignedCapacity(pair.totalCapacity, (long long)pair.wordModel.size());
        pair.total = pair.word;
        pair.totalModel = pair.wordModel;
        break;
    case 4:
        // Through the characters: the text up to its first NUL.
        pair.totalModel = std::string(pair.word.c_str());
        pair.totalCapacity = assignedCapacity(pair.totalCapacity, (long long)pair.totalModel.size());
        pair.total = pair.word.c_str();
        break;
    default:
        pair.totalCapacity = assignedCapacity(pair.totalCapacity, 1);
        pair.total = (char)op;
        pair.totalModel = std::string(1, (char)op);
        break;
    }
    expectSame(pair.total, pair.totalModel, pair.totalCapacity, "append or assignment");
}

void queryStep(const Pair& pair, std::uint8_t op)
{
    const apstring& total = pair.total;
    const std::string& model = pair.totalModel;
    int start = indexArgument(op, (int)model.size());
    int count = indexArgument((std::uint8_t)(op >> 4), (int)model.size());
    std::string part = modelSubstr(model, start, count);
    expectSame(total.substr(start, count), part, (long long)part.size() + 1, "substr");

    fuzzCheck(total.find(pair.word) == modelFind(model.find(pair.wordModel)), "find of a string");
    apstring piece = total.substr(start, 3);
    fuzzCheck(total.find(piece) == modelFind(model.find(modelSubstr(model, start, 3))), "find of a substring");
    fuzzCheck(total.find((char)op) == modelFind(model.find((char)op)), "find of a character");

    int order = pair.wordModel.compare(model);
    fuzzCheck((pair.word == total) == (order == 0), "operator==");
    fuzzCheck((pair.word != total) == (order != 0), "operator!=");
    fuzzCheck((pair.word < total) == (order < 0), "operator<");
    fuzzCheck((pair.word <= total) == (order <= 0), "operator<=");
    fuzzCheck((pair.word > total) == (order > 0), "operator>");
    fuzzCheck((pair.word >= total) == (order >= 0), "operator>=");

    std::string joined = pair.wordModel + model;
    expectSame(pair.word + total, joined, (long long)joined.size() + 1, "string + string");
    expectSame((char)op + total, (char)op + model, (long long)model.size() + 2, "char + string");
    expectSame(total + (char)op, model + (char)op, (long long)model.size() + 2, "string + char");
    apstring copy(total);
    expectSame(copy, model, (long long)model.size() + 1, "copy");

    std::ostringstream actualOut;
    std::ostringstream modelOut;
    actualOut << total;
    // cppcheck-suppress stlcstrStream ; the text up to its first NUL is the model
    modelOut << model.c_str();
    fuzzCheck(actualOut.str() == modelOut.str(), "operator<< writes the text up to its first NUL");
}

}  // namespace

void runStringDifferential(const std::uint8_t* data, std::size_t size)
{
    ByteReader head(data, size);
    int window = head.byte();
    std::size_t opCount = head.byte() % 16;
    std::size_t opsAt = size < 2 ? size : 2;
    std::size_t textAt = opsAt + opCount < size ? opsAt + opCount : size;
    opCount = textAt - opsAt;
    std::string text((const char*)data + textAt, size - textAt);

    WindowBuffer actualBuffer(text, window);
    WindowBuffer modelBuffer(text, window);
    std::istream actualIn(&actualBuffer);
    std::istream modelIn(&modelBuffer);
    Pair pair;
    bool more = true;
    for (std::size_t step = 0; more; step++) {
        std::uint8_t op = opCount == 0 ? (std::uint8_t)step : data[opsAt + step % opCount];
        readStep(pair, actualIn, modelIn, (op & 1) != 0);
        fuzzCheck(actualBuffer.position() == modelBuffer.position(), "stream position after the read");
        // The operations after the first steps would only repeat them on
        // longer texts, at a cost that grows with the square of the input.
        if (step < FULL_STEPS) {
            appendStep(pair, (std::uint8_t)(op >> 1));
            queryStep(pair, (std::uint8_t)(op * 37u + (unsigned)step));
        }
        // One more step once a stream has failed: reads on a failed stream.
        more = !modelIn.fail() || !actualIn.fail();
    }
}
