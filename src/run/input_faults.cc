#include "run/input_faults.h"

#include <cstdio>
#include <cstring>
#include <utility>

namespace {

// The name of an Xcursor file, whose magic is its first four letters.
constexpr char kXcursorName[] = "Xcursor";

// Whether the bytes read as a cursor file once each header word is taken
// high byte first, as a copy made on a big-endian machine may have it.
// `bytes` holds a whole cursor file's 70.
bool is_header_high_byte_first(const unsigned char* bytes) {
  unsigned char swapped[kCursorBytes];
  std::memcpy(swapped, bytes, sizeof swapped);
  for (int at = 0; at < kCursorHeaderBytes; at += 2) {
    std::swap(swapped[at], swapped[at + 1]);
  }
  Cursor cursor{};
  return decode_cursor(swapped, sizeof swapped, &cursor) == CursorFault::kNone;
}

// Compared byte by byte: std::memcmp would be one more symbol for the
// loader to bind at the start of every run.
bool starts_with(const unsigned char* bytes, std::size_t size,
                 const char* start, std::size_t length) {
  if (size < length) {
    return false;
  }
  for (std::size_t at = 0; at < length; ++at) {
    if (bytes[at] != static_cast<unsigned char>(start[at])) {
      return false;
    }
  }
  return true;
}

// A BMP file starts with "BM", and its 14-byte file header is followed by
// the size of the bitmap header, one of those that Windows and OS/2 wrote:
// more than the two letters, which a text may start with.
bool is_bmp(const unsigned char* bytes, std::size_t size) {
  constexpr std::size_t kHeaderSizeAt = 14;
  if (!starts_with(bytes, size, "BM", 2) || size < kHeaderSizeAt + 4) {
    return false;
  }
  const unsigned long header_size =
      bytes[kHeaderSizeAt] |
      (static_cast<unsigned long>(bytes[kHeaderSizeAt + 1]) << 8U) |
      (static_cast<unsigned long>(bytes[kHeaderSizeAt + 2]) << 16U) |
      (static_cast<unsigned long>(bytes[kHeaderSizeAt + 3]) << 24U);
  switch (header_size) {
    case 12:  // OS/2 1.x, Windows 2
    case 16:  // OS/2 2.x, short
    case 40:  // Windows 3 and on
    case 52:
    case 56:
    case 64:   // OS/2 2.x
    case 108:  // Windows 95
    case 124:  // Windows 98
      return true;
    default:
      return false;
  }
}

// The name of the image format whose file `bytes` starts as, or nullptr.
// An Xcursor file is told by its magic alone, as kavro-embed tells it.
const char* image_format(const unsigned char* bytes, std::size_t size) {
  if (starts_with(bytes, size, "\x89PNG\r\n\x1a\n", 8)) {
    return "PNG";
  }
  if (starts_with(bytes, size, kXcursorName, 4)) {
    return kXcursorName;
  }
  if (starts_with(bytes, size, "GIF87a", 6) ||
      starts_with(bytes, size, "GIF89a", 6)) {
    return "GIF";
  }
  if (starts_with(bytes, size, "\xff\xd8\xff", 3)) {
    return "JPEG";
  }
  return is_bmp(bytes, size) ? "BMP" : nullptr;
}

// Whether `bytes` starts as a picture: its hot spot line, or a row of 16
// pixels and the end of its line.
bool is_picture(const unsigned char* bytes, std::size_t size) {
  if (starts_with(bytes, size, "hot spot ", 9)) {
    return true;
  }
  if (size < kCursorSize + 1) {
    return false;
  }
  for (int at = 0; at < kCursorSize; ++at) {
    if (!is_pixel_character(bytes[at])) {
      return false;
    }
  }
  return bytes[kCursorSize] == '\n' || bytes[kCursorSize] == '\r';
}

// What a program that reads `wanted` takes, in its messages.
const char* wanted_words(Wanted wanted) {
  switch (wanted) {
    case Wanted::kCursorFile:
      return "a cursor file";
    case Wanted::kPicture:
      return "a picture";
    case Wanted::kEither:
      break;
  }
  return "a cursor file or a picture";
}

constexpr char kDrawAPicture[] =
    "draw the cursor as a picture, a text of 16 rows of 16 pixels "
    "(" KAVRO_PIXEL_LEGEND ")";

// The way from a colour source to a cursor: kavro-embed reads it, for its
// colour forms as it is, and for the others where it is 16x16 of their
// four kinds of pixel.
constexpr char kFromColour[] =
    "kavro-embed takes it as a colour image: as it is for --for sdl-color, "
    "glfw, xcursor or windows-color, and for the other forms where it is "
    "16x16 of opaque black, white and #FF00FF (inverted) and fully "
    "transparent pixels; or ";

// Says that `name` is an image of `format`, not what the program reads.
void report_image(const Program& program, Wanted wanted, const char* name,
                  const char* format) {
  const bool xcursor = std::strcmp(format, kXcursorName) == 0;
  const bool colour = xcursor || std::strcmp(format, "PNG") == 0;
  std::fprintf(stderr, "%s: %s is %s %s %s, not %s; %s%s\n", program.name,
               shown(name).text, xcursor ? "an" : "a", format,
               xcursor ? "file" : "image", wanted_words(wanted),
               colour ? kFromColour : "",
               wanted == Wanted::kCursorFile
                   ? "give a cursor file, or draw the cursor as a picture "
                     "and make its cursor file with kavro-cursor"
                   : kDrawAPicture);
}

}  // namespace

OtherFile tell_other_file(Wanted wanted, const unsigned char* bytes,
                          std::size_t size, const char** format) {
  *format = image_format(bytes, size);
  if (*format != nullptr) {
    return OtherFile::kImage;
  }
  if (wanted == Wanted::kCursorFile && is_picture(bytes, size)) {
    return OtherFile::kPicture;
  }
  Cursor cursor{};
  if (wanted == Wanted::kPicture &&
      decode_cursor(bytes, size, &cursor) == CursorFault::kNone) {
    return OtherFile::kCursorFile;
  }
  return OtherFile::kNone;
}

bool report_other_file(const Program& program, Wanted wanted, const char* name,
                       const unsigned char* bytes, std::size_t size) {
  const char* format = nullptr;
  switch (tell_other_file(wanted, bytes, size, &format)) {
    case OtherFile::kImage:
      report_image(program, wanted, name, format);
      return true;
    case OtherFile::kPicture:
      std::fprintf(stderr,
                   "%s: %s is a picture, not a cursor file; make its cursor "
                   "file with 'kavro-cursor %s CURSOR-FILE'\n",
                   program.name, shown(name).text,
                   shown(operand_of(name)).text);
      return true;
    case OtherFile::kCursorFile:
      std::fprintf(stderr,
                   "%s: %s is a cursor file, not a picture; print its "
                   "picture with 'kavro-picture %s'\n",
                   program.name, shown(name).text,
                   shown(operand_of(name)).text);
      return true;
    case OtherFile::kNone:
      break;
  }
  return false;
}

void report_cursor_fault(const Program& program, Wanted wanted,
                         const char* name, CursorFault fault,
                         const unsigned char* bytes, std::size_t size,
                         const Cursor& cursor) {
  if (report_other_file(program, wanted, name, bytes, size)) {
    return;
  }
  if (fault == CursorFault::kShort) {
    std::fprintf(stderr,
                 "%s: %s is no cursor file: it holds %lu bytes, and a cursor "
                 "file at least %d\n",
                 program.name, shown(name).text,
                 static_cast<unsigned long>(size), kCursorBytes);
  } else if (fault == CursorFault::kHotSpotOutside) {
    std::fprintf(stderr,
                 "%s: %s is no cursor file: its hot spot (%d, %d) is "
                 "outside " KAVRO_HOT_SPOT_RANGE " (%s)\n",
                 program.name, shown(name).text, cursor.hot_x, cursor.hot_y,
                 is_header_high_byte_first(bytes)
                     ? "are its words high byte first? a cursor file's are "
                       "low byte first"
                     : "is it a text file?");
  } else {
    std::fprintf(stderr,
                 "%s: %s is no cursor file: its third word is %u, not 0 (a "
                 "Windows .cur counts its images there)\n",
                 program.name, shown(name).text, cursor_word(bytes, 2));
  }
}

void report_picture_error(const Program& program, Wanted wanted,
                          const char* name, const PictureError& error) {
  if (report_other_file(program, wanted, name, error.start, error.start_size)) {
    return;
  }
  std::fprintf(stderr, "%s:%ld:%ld: %s\n", shown(name).text, error.line,
               error.column, error.text);
}
