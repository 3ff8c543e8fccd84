#include "forms/colour_source.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "forms/embed_source.h"
#include "forms/form_table.h"
#include "text/source_text.h"

namespace {

// The text put together in a buffer of kColourPieceBytes and handed to the
// sink each time it fills: piece by piece, not by snprintf, whose parsing
// of the format would cost more than the rest of the text does (as
// source_text.h's). After a refused piece nothing more goes to the sink.
class PieceWriter {
 public:
  explicit PieceWriter(ColourSink sink) : sink_(sink) {}

  PieceWriter& operator<<(const char* text) {
    put(text, std::strlen(text));
    return *this;
  }
  PieceWriter& operator<<(unsigned long number) {
    char digits[24];
    const char* const end =
        std::to_chars(digits, digits + sizeof digits, number).ptr;
    put(digits, static_cast<std::size_t>(end - digits));
    return *this;
  }
  // `pattern` with each '@' replaced by `name`.
  void named(const char* pattern, const char* name) {
    // A loop, not strchr: kavro-embed imports no strchr, which every run
    // would bind at its start.
    for (const char* at = pattern; *at != '\0';) {
      std::size_t length = 0;
      while (at[length] != '\0' && at[length] != '@') {
        ++length;
      }
      put(at, length);
      if (at[length] == '\0') {
        return;
      }
      *this << name;
      at += length + 1;
    }
  }
  // "0xAB," and `after`: the hot loop, so written a character at a time.
  void hex_byte(unsigned byte, char after) {
    make_room(6);
    char* const at = buffer_ + used_;
    at[0] = '0';
    at[1] = 'x';
    at[2] = kDigits[(byte >> 4U) & 15U];
    at[3] = kDigits[byte & 15U];
    at[4] = ',';
    at[5] = after;
    used_ += 6;
  }
  // "0xAARRGGBB," and `after`.
  void hex_word(std::uint32_t word, char after) {
    make_room(12);
    char* const at = buffer_ + used_;
    at[0] = '0';
    at[1] = 'x';
    for (unsigned digit = 0; digit < 8; ++digit) {
      at[2 + digit] = kDigits[(word >> (28U - 4U * digit)) & 15U];
    }
    at[10] = ',';
    at[11] = after;
    used_ += 12;
  }
  // Hands the rest to the sink; whether the sink took every piece.
  bool finish() {
    flush();
    return taken_;
  }

 private:
  static constexpr char kDigits[] = "0123456789ABCDEF";

  void put(const char* bytes, std::size_t size) {
    while (size > 0) {
      make_room(1);
      const std::size_t part = std::min(size, sizeof buffer_ - used_);
      std::memcpy(buffer_ + used_, bytes, part);
      used_ += part;
      bytes += part;
      size -= part;
    }
  }
  void make_room(std::size_t size) {
    if (used_ + size > sizeof buffer_) {
      flush();
    }
  }
  void flush() {
    if (used_ > 0 && taken_) {
      taken_ = sink_.write(sink_.context, buffer_, used_);
    }
    used_ = 0;
  }

  ColourSink sink_;
  bool taken_ = true;
  std::size_t used_ = 0;
  char buffer_[kColourPieceBytes]{};
};

// A sink into a buffer, from `at` to `end`, which refuses a piece that
// does not fit.
struct TextSink {
  char* at;
  char* end;  // cppcheck-suppress unusedStructMember ; read through void*
};

bool write_to_text(void* context, const char* bytes, std::size_t size) {
  auto* const room = static_cast<TextSink*>(context);
  if (size > static_cast<std::size_t>(room->end - room->at)) {
    return false;
  }
  std::memcpy(room->at, bytes, size);
  room->at += size;
  return true;
}

// What a form's files say, '@' standing for NAME. Arrays, not pointers,
// which the loader would relocate on every run.
struct ColourText {
  char usage[1024];
  char layout[384];
};

constexpr ColourText kTexts[] = {
    {"/* SDL 2:\n"
     "   SDL_Surface *surface = SDL_CreateRGBSurfaceWithFormatFrom(\n"
     "       @_pixels, @_width, @_height, 32, @_width * 4,\n"
     "       SDL_PIXELFORMAT_RGBA32);\n"
     "   SDL_Cursor *cursor = SDL_CreateColorCursor(surface, @_hot_x,\n"
     "                                              @_hot_y);\n"
     "   SDL_FreeSurface(surface); */\n",
     "/* 4 bytes a pixel: red, green, blue and alpha, the colours not\n"
     "   premultiplied by the alpha; row 0 (the top) first. */\n"},
    {"/* GLFW 3.1 and later:\n"
     "   GLFWimage image;\n"
     "   image.width = @_width;\n"
     "   image.height = @_height;\n"
     "   image.pixels = @_pixels;\n"
     "   GLFWcursor *cursor = glfwCreateCursor(&image, @_hot_x, @_hot_y); */\n",
     "/* 4 bytes a pixel: red, green, blue and alpha, the colours not\n"
     "   premultiplied by the alpha; row 0 (the top) first. */\n"},
    {"/* libXcursor (#include <X11/Xcursor/Xcursor.h>, <string.h>):\n"
     "   XcursorImage *image = XcursorImageCreate(@_width, @_height);\n"
     "   Cursor cursor;\n"
     "   image->xhot = @_hot_x;\n"
     "   image->yhot = @_hot_y;\n"
     "   memcpy(image->pixels, @_argb, sizeof @_argb);\n"
     "   cursor = XcursorImageLoadCursor(display, image);\n"
     "   XcursorImageDestroy(image); */\n",
     "/* A word a pixel, 0xAARRGGBB, the colours premultiplied by the alpha\n"
     "   as X takes them; row 0 (the top) first. unsigned int is 32 bits\n"
     "   wherever X runs, as XcursorPixel is. */\n"},
    {"/* Windows (#include <windows.h>, <string.h>):\n"
     "   BITMAPINFO info;\n"
     "   ICONINFO icon;\n"
     "   void *bits = NULL;\n"
     "   HCURSOR cursor;\n"
     "   memset(&info, 0, sizeof info);\n"
     "   info.bmiHeader.biSize = sizeof info.bmiHeader;\n"
     "   info.bmiHeader.biWidth = @_width;\n"
     "   info.bmiHeader.biHeight = -@_height;\n"
     "   info.bmiHeader.biPlanes = 1;\n"
     "   info.bmiHeader.biBitCount = 32;\n"
     "   info.bmiHeader.biCompression = BI_RGB;\n"
     "   icon.fIcon = FALSE;\n"
     "   icon.xHotspot = @_hot_x;\n"
     "   icon.yHotspot = @_hot_y;\n"
     "   icon.hbmColor = CreateDIBSection(NULL, &info, DIB_RGB_COLORS,\n"
     "                                    &bits, NULL, 0);\n"
     "   memcpy(bits, @_bgra, sizeof @_bgra);\n"
     "   icon.hbmMask = CreateBitmap(@_width, @_height, 1, 1, @_and);\n"
     "   cursor = CreateIconIndirect(&icon);\n"
     "   DeleteObject(icon.hbmColor);\n"
     "   DeleteObject(icon.hbmMask); */\n",
     "/* bgra: 4 bytes a pixel, blue, green, red and alpha, the colours not\n"
     "   premultiplied by the alpha; row 0 (the top) first, for a top-down\n"
     "   DIB (a negative height). and: a bit a pixel, 1 where the alpha is\n"
     "   0, the leftmost pixel in a byte's high bit, each row padded with\n"
     "   0 bits to a multiple of 16; row 0 first. */\n"}};

// In the order of the colour forms' rows, which follow the two-colour
// forms'.
constexpr CursorForm kFirstColourForm = CursorForm::kSdlColor;
constexpr int kColourForms = static_cast<int>(CursorForm::kWindowsColor) -
                             static_cast<int>(kFirstColourForm) + 1;
static_assert(std::size(kTexts) == kColourForms, "a text for each colour form");

const ColourText& text_of(CursorForm form) {
  return kTexts[static_cast<int>(form) - static_cast<int>(kFirstColourForm)];
}

// Bytes of a row of the AND mask: padded to 16 bits, as CreateBitmap
// takes a monochrome bitmap's rows.
int and_row_bytes(int width) { return (width + 15) / 16 * 2; }

// How many pixels go on a line of each array.
constexpr int kBytePixelsALine = 4;
constexpr int kWordsALine = 8;
constexpr int kMaskBytesALine = 16;

// An array's name after NAME, its type and its count of elements.
struct ArrayFacts {
  const char* suffix;
  const char* type;
  unsigned long count;
};

int array_facts(const ColourCursor& cursor, ArrayFacts (&arrays)[2]) {
  const auto pixels = static_cast<unsigned long>(cursor.image->width) *
                      static_cast<unsigned long>(cursor.image->height);
  switch (cursor.form) {
    case CursorForm::kSdlColor:
    case CursorForm::kGlfw:
      arrays[0] = {"_pixels", "unsigned char", 4 * pixels};
      return 1;
    case CursorForm::kXcursor:
      arrays[0] = {"_argb", "unsigned int", pixels};
      return 1;
    case CursorForm::kWindowsColor:
      arrays[0] = {"_bgra", "unsigned char", 4 * pixels};
      arrays[1] = {
          "_and", "unsigned char",
          static_cast<unsigned long>(and_row_bytes(cursor.image->width)) *
              static_cast<unsigned long>(cursor.image->height)};
      return 2;
    case CursorForm::kDos:
    case CursorForm::kSdl:
    case CursorForm::kWindows:
    case CursorForm::kX11:
      break;  // two-colour forms, refused by follows_rules
  }
  return 0;
}

bool follows_rules(const ColourCursor& cursor) {
  const ColourImage& image = *cursor.image;
  return cursor.hot_x < static_cast<unsigned>(image.width) &&
         cursor.hot_y < static_cast<unsigned>(image.height) &&
         form_row(cursor.form).colour &&
         (!cursor.constant || form_row(cursor.form).const_refusal == nullptr);
}

void first_line(PieceWriter* out, const ColourCursor& cursor) {
  *out << kEmbedMadeBy << "-embed: the cursor " << cursor.name << " for "
       << form_row(cursor.form).call << ". */\n";
}

void array_opening(PieceWriter* out, const ColourCursor& cursor,
                   const ArrayFacts& array) {
  *out << (cursor.constant ? "const " : "") << array.type << " " << cursor.name
       << array.suffix << "[" << array.count << "] = {\n";
}

// The pixels as bytes, `order` giving which of RGBA goes first, second,
// third and fourth: a row of pixels starting a line.
void write_pixel_bytes(PieceWriter* out, const ColourImage& image,
                       const unsigned (&order)[4]) {
  for (int y = 0; y < image.height; ++y) {
    const unsigned char* pixel = colour_pixel(image, 0, y);
    for (int x = 0; x < image.width; ++x, pixel += 4) {
      const bool line_ends =
          x + 1 == image.width || (x + 1) % kBytePixelsALine == 0;
      if (x % kBytePixelsALine == 0) {
        *out << "\t";
      }
      out->hex_byte(pixel[order[0]], ' ');
      out->hex_byte(pixel[order[1]], ' ');
      out->hex_byte(pixel[order[2]], ' ');
      out->hex_byte(pixel[order[3]], line_ends ? '\n' : ' ');
    }
  }
}

void write_argb_words(PieceWriter* out, const ColourImage& image) {
  for (int y = 0; y < image.height; ++y) {
    const unsigned char* pixel = colour_pixel(image, 0, y);
    for (int x = 0; x < image.width; ++x, pixel += 4) {
      const bool line_ends = x + 1 == image.width || (x + 1) % kWordsALine == 0;
      if (x % kWordsALine == 0) {
        *out << "\t";
      }
      out->hex_word(premultiplied_argb(pixel), line_ends ? '\n' : ' ');
    }
  }
}

void write_and_mask(PieceWriter* out, const ColourImage& image) {
  const int row_bytes = and_row_bytes(image.width);
  for (int y = 0; y < image.height; ++y) {
    for (int i = 0; i < row_bytes; ++i) {
      unsigned byte = 0;
      for (int bit = 0; bit < 8 && 8 * i + bit < image.width; ++bit) {
        if (colour_pixel(image, 8 * i + bit, y)[3] == 0) {
          byte |= 0x80U >> static_cast<unsigned>(bit);
        }
      }
      const bool line_ends =
          i + 1 == row_bytes || (i + 1) % kMaskBytesALine == 0;
      if (i % kMaskBytesALine == 0) {
        *out << "\t";
      }
      out->hex_byte(byte, line_ends ? '\n' : ' ');
    }
  }
}

}  // namespace

bool write_to_stream(void* stream, const char* bytes, std::size_t size) {
  return std::fwrite(bytes, 1, size, static_cast<std::FILE*>(stream)) == size;
}

std::uint32_t premultiplied_argb(const unsigned char* rgba) {
  const std::uint32_t alpha = rgba[3];
  std::uint32_t word = alpha << 24U;
  for (unsigned channel = 0; channel < 3; ++channel) {
    const std::uint32_t colour = (rgba[channel] * alpha + 127U) / 255U;
    word |= colour << (16U - 8U * channel);
  }
  return word;
}

bool write_colour_source(const ColourCursor& cursor, ColourSink sink) {
  // NAME.h's text, then the lines that check its stamp. Static, as
  // kavro-embed keeps its texts: 8 KiB is too much for some systems'
  // stacks.
  static char texts[2 * kEmbedTextBytes];
  const int length = format_colour_header(cursor, texts);
  if (length < 0) {
    return false;
  }
  const char* const check = texts + length + 1;
  SourceText stamp_check{texts + length + 1};
  write_stamp_check(&stamp_check, texts, cursor.name);
  *stamp_check.at = '\0';
  ArrayFacts arrays[2];
  const int count = array_facts(cursor, arrays);
  PieceWriter out(sink);
  first_line(&out, cursor);
  out << "#include \"" << cursor.name << ".h\"\n" << check;
  for (int i = 0; i < count; ++i) {
    out << "\n";
    array_opening(&out, cursor, arrays[i]);
    if (cursor.form == CursorForm::kXcursor) {
      write_argb_words(&out, *cursor.image);
    } else if (i == 1) {
      write_and_mask(&out, *cursor.image);
    } else if (cursor.form == CursorForm::kWindowsColor) {
      write_pixel_bytes(&out, *cursor.image, {2, 1, 0, 3});
    } else {
      write_pixel_bytes(&out, *cursor.image, {0, 1, 2, 3});
    }
    out << "};\n";
  }
  return out.finish();
}

int format_colour_header(const ColourCursor& cursor, char* text) {
  if (!follows_rules(cursor)) {
    return -1;
  }
  const char* const name = cursor.name;
  const ColourText& colour_text = text_of(cursor.form);
  ArrayFacts arrays[2];
  const int count = array_facts(cursor, arrays);
  // Room for the stamp's two lines after the rest.
  TextSink room = {text, text + kEmbedTextBytes - 128};
  PieceWriter out(ColourSink{&room, write_to_text});
  first_line(&out, cursor);
  out << "#ifndef KAVRO_CURSOR_" << name << "_H\n"
      << "#define KAVRO_CURSOR_" << name << "_H\n";
  out.named(colour_text.usage, name);
  out << "#ifdef __cplusplus\nextern \"C\" {\n#endif\n" << colour_text.layout;
  for (int i = 0; i < count; ++i) {
    out << "extern " << (cursor.constant ? "const " : "") << arrays[i].type
        << " " << name << arrays[i].suffix << "[" << arrays[i].count << "];\n";
  }
  out << "#ifdef __cplusplus\n}\n#endif\n"
      << "#define " << name << "_width ("
      << static_cast<unsigned long>(cursor.image->width) << ")\n"
      << "#define " << name << "_height ("
      << static_cast<unsigned long>(cursor.image->height) << ")\n"
      << "#define " << name << "_hot_x ("
      << static_cast<unsigned long>(cursor.hot_x) << ")\n"
      << "#define " << name << "_hot_y ("
      << static_cast<unsigned long>(cursor.hot_y) << ")\n";
  if (!out.finish()) {
    return -1;
  }
  SourceText stamped{room.at};
  end_with_stamp(&stamped, text, name);
  *stamped.at = '\0';
  return stamped.length_from(text);
}

bool write_colour_header(const ColourCursor& cursor, ColourSink sink) {
  static char header[kEmbedTextBytes];
  const int length = format_colour_header(cursor, header);
  return length >= 0 &&
         sink.write(sink.context, header, static_cast<std::size_t>(length));
}
