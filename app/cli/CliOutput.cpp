/*
 * Collects output in a 64 KiB buffer and passes it to file descriptor 1. The stream calls
 * overflow, xsputn and sync all end in Flush or Write, and Write keeps the first error in Error_.
 * From then on nothing more is written. The destructor flushes too but cannot report, so Finish
 * has to be called to learn of a failure.
 */
#include "app/cli/CliOutput.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace varnel::cli {

namespace {

constexpr std::size_t kBufferSize = 64 * 1024;

}  // namespace

TStandardOutput::TStandardOutput() : Buffer_(kBufferSize), LineBuffered_(::isatty(STDOUT_FILENO) == 1) {
    setp(Buffer_.data(), Buffer_.data() + Buffer_.size());
}

TStandardOutput::~TStandardOutput() { Flush(); }

std::string TStandardOutput::Finish() {
    Flush();
    return Error_ == 0 ? std::string() : std::strerror(Error_);
}

bool TStandardOutput::Write(const char* data, std::size_t size) {
    while (size > 0 && Error_ == 0) {
        // write may take only part: of 65536 bytes with 40000 taken, the next round sends the
        // other 25536.
        const ssize_t written = ::write(STDOUT_FILENO, data, size);
        if (written < 0) {
            // A signal without SA_RESTART may cut a write to a slow reader short.
            if (errno != EINTR) Error_ = errno;
            continue;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return Error_ == 0;
}

bool TStandardOutput::Flush() {
    const bool written = Write(pbase(), static_cast<std::size_t>(pptr() - pbase()));
    // The buffer is emptied after a failed write as well, so the same bytes are never sent twice.
    setp(Buffer_.data(), Buffer_.data() + Buffer_.size());
    return written;
}

TStandardOutput::int_type TStandardOutput::overflow(int_type c) {
    if (!Flush()) return traits_type::eof();
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    if (LineBuffered_ && traits_type::to_char_type(c) == '\n' && !Flush()) return traits_type::eof();
    return c;
}

std::streamsize TStandardOutput::xsputn(const char* text, std::streamsize count) {
    const auto size = static_cast<std::size_t>(count);
    // Buffered text has to go out before a long text that bypasses the buffer. Without a flush
    // here, a text of 65536 bytes fits only when the buffer is empty, so the order holds then too.
    if (size > static_cast<std::size_t>(epptr() - pptr()) && !Flush()) return 0;
    if (size < Buffer_.size()) {
        std::memcpy(pptr(), text, size);
        pbump(static_cast<int>(size));
    } else if (!Write(text, size)) {
        return 0;
    }
    if (LineBuffered_ && std::find(text, text + size, '\n') != text + size && !Flush()) return 0;
    return count;
}

int TStandardOutput::sync() { return Flush() ? 0 : -1; }

}  // namespace varnel::cli
