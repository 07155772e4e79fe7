#pragma once

// varnel-cli's standard output. What a command prints there is its data (the
// JSON lines, plans, playlists' paths and the lines of the files done), so a
// write that fails (a full disk, a pipe whose reader has gone) must not pass
// in silence: this buffer writes to file descriptor 1 itself and keeps the
// system's reason for the first failed write, which main reports.

#include <cstddef>
#include <streambuf>
#include <string>
#include <vector>

namespace varnel::cli {

class TStandardOutput final : public std::streambuf {
public:
    // Lines go out one by one when the output is a terminal, else in large
    // pieces.
    TStandardOutput();
    ~TStandardOutput() override;
    TStandardOutput(const TStandardOutput&) = delete;
    TStandardOutput& operator=(const TStandardOutput&) = delete;

    // Writes what is buffered; then empty when every write went through,
    // else the reason the first one failed (what is printed after it is
    // dropped).
    std::string Finish();

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* text, std::streamsize count) override;
    int sync() override;

private:
    bool Flush();
    bool Write(const char* data, std::size_t size);

    std::vector<char> Buffer_;
    bool LineBuffered_;
    int Error_ = 0;
};

}  // namespace varnel::cli
