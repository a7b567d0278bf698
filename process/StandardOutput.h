#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace kelvara {

// A program's standard output, and how a program finds out whether what it
// printed reached its destination.

// Opens /dev/null on any of the descriptors 0, 1 and 2 that is closed, so that
// no file the program opens later takes its place; it is opened the wrong way
// round (input for writing, output for reading), so that using a descriptor
// that was closed still fails. A program calls it before it opens anything.
void keepStandardDescriptors();

// A stdio stream written in pieces: the first failure is remembered with its
// errno, and once a piece has failed the later ones are not tried.
class CheckedOutput {
  public:
    // How a piece reaches the stream: true when all of it was taken (errno
    // tells why not). By default fwrite; a program may hand in its own, such
    // as one that gives a Windows console UTF-16.
    using PieceWriter = bool (*)(std::FILE* stream, std::string_view piece);

    explicit CheckedOutput(std::FILE* stream, PieceWriter writer = writeBytes)
        : stream_(stream), writer_(writer)
    {
    }

    // Writes the piece with fwrite.
    static bool writeBytes(std::FILE* stream, std::string_view piece);

    // Writes the whole text; false when it (or an earlier piece) failed.
    bool write(std::string_view text);
    bool failed() const { return error_ != 0; }

    // Flushes and closes the stream; the errno of the first failure, or 0 when
    // everything arrived.
    int close();

  private:
    std::FILE* stream_;
    PieceWriter writer_;
    int error_ = 0;
    bool closed_ = false;
};

// The line a program prints on standard error when its output failed with
// `error`: "<program>: cannot write the output: <reason>".
std::string outputErrorLine(std::string_view program, int error);

// Closes the program's output and returns the exit status it ends with:
// `status` when everything arrived. Otherwise 2, after the output error's line
// on `err`; except for a reader that went away (a broken pipe), which ends the
// program as SIGPIPE does, without a word (on Windows, which has no SIGPIPE,
// with 2 and without a word).
int finishOutput(CheckedOutput& out, std::string_view program, int status, std::FILE* err);

} // namespace kelvara
