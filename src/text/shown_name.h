// How the programs show a file name in their messages: as given, except
// that each control character shows as '?', as `ls -q` shows it, so that
// no name can end the message's line or drive the terminal. Control
// characters are the bytes below 32 and 127, the C1 controls U+0080 to
// U+009F written in UTF-8 (0xC2 0x80 to 0xC2 0x9F), which terminals take as
// escapes too, and the bytes 0x80 to 0x9F that are no part of a valid UTF-8
// sequence, which a terminal reading another code page takes as C1
// controls. Every other byte, the rest of UTF-8 included, stays.
#ifndef KAVRO_SHOWN_NAME_H_
#define KAVRO_SHOWN_NAME_H_

#include <cstddef>

// A piece of a name: `length` bytes that show as they are, or one control
// character, of `length` bytes, that shows as a single '?'.
struct NamePiece {
  std::size_t length;  // 1 to 4
  bool hidden;
};

// The piece that starts at `at`, which is not the name's terminating '\0':
// a valid UTF-8 sequence whole, or else one byte.
NamePiece next_name_piece(const char* at);

#endif  // KAVRO_SHOWN_NAME_H_
