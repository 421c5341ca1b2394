// The wide console path of std::cout and std::cerr (see console_streams.h).
#include "frontend/win32/console_streams.h"

#include <windows.h>

#include <iostream>
#include <streambuf>
#include <string>

#include "platform/win32/utf16.h"

namespace keldan {

namespace {

// The length of the longest prefix of `bytes` that ends on a whole UTF-8 character.
size_t completeUtf8(const std::string& bytes) {
  size_t end = bytes.size();
  // A UTF-8 character has at most four bytes, so an unfinished one has its lead byte among the
  // last three. For 41 E6 98 the lead E6 is found at back = 2 and needs 3 bytes, so end becomes 1
  // and only "A" is complete.
  for (size_t back = 1; back <= 3 && back <= bytes.size(); ++back) {
    const unsigned char c = static_cast<unsigned char>(bytes[bytes.size() - back]);
    if ((c & 0xC0) != 0x80) {  // the lead byte of the last character
      const size_t need = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
      if (need > back) end = bytes.size() - back;
      break;
    }
  }
  return end;
}

// Collects the stream's bytes and writes the whole characters on each flush.
class WideConsoleBuffer : public std::streambuf {
 public:
  explicit WideConsoleBuffer(DWORD which) : which_(which) {}
  ~WideConsoleBuffer() override { sync(); }

 protected:
  // The buffer sets up no put area, so single characters arrive here and strings in xsputn. End of
  // file carries no character and is answered as success.
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    pending_ += traits_type::to_char_type(c);
    if (c == '\n') sync();
    return c;
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    // A line end inside a string does not flush; the text waits for the stream's flush or a "\n"
    // put as a single character.
    pending_.append(s, static_cast<size_t>(n));
    return n;
  }
  int sync() override {
    const size_t whole = completeUtf8(pending_);
    if (whole == 0) return 0;
    write(pending_.substr(0, whole));
    // The bytes of an unfinished character stay for the next flush, because converting half of it
    // would garble it.
    pending_.erase(0, whole);
    return 0;
  }

 private:
  void write(const std::string& text) const {
    HANDLE h = GetStdHandle(which_);
    // A program without a console may have no handle; the text is then dropped.
    if (h == nullptr || h == INVALID_HANDLE_VALUE) return;
    DWORD mode = 0, done = 0;
    // Succeeds only for a console handle, which tells a console from a file or pipe.
    if (GetConsoleMode(h, &mode)) {
      const std::wstring w = platform::toWide(text);
      WriteConsoleW(h, w.data(), static_cast<DWORD>(w.size()), &done, nullptr);
    } else {
      WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &done, nullptr);
    }
  }

  DWORD which_;
  std::string pending_;
};

}  // namespace

// Member order matters: buffer_ must exist before the initializer of saved_ installs it in the
// stream and keeps the old one.
struct ConsoleStreams::Stream {
  Stream(std::ostream& stream, DWORD which)
      : stream_(stream), buffer_(which), saved_(stream.rdbuf(&buffer_)) {}
  ~Stream() {
    stream_.flush();
    // The old buffer goes back before buffer_ is destroyed, since the standard streams outlive
    // this object.
    stream_.rdbuf(saved_);
  }
  std::ostream& stream_;
  WideConsoleBuffer buffer_;
  std::streambuf* saved_;
};

ConsoleStreams::ConsoleStreams()
    : out_(std::make_unique<Stream>(std::cout, STD_OUTPUT_HANDLE)),
      err_(std::make_unique<Stream>(std::cerr, STD_ERROR_HANDLE)) {}

// Defined here because unique_ptr needs the complete Stream to delete it.
ConsoleStreams::~ConsoleStreams() = default;

}  // namespace keldan
