// The colour part of cursor_input.h: read_colour_source. A unit of its own,
// so that the programs that read no colour source link none of the colour
// decoders, nor stb_image, nor the C library calls they make.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "formats/byte_source.h"
#include "formats/foreign_cursor.h"
#include "formats/icon_image.h"
#include "formats/png_image.h"
#include "formats/xcursor_image.h"
#include "run/cursor_input.h"

namespace {

// The largest of the limits of the formats read whole: an Xcursor file
// from standard input is. Static, and one more byte than is read, to tell
// a file that goes past its limit; only the pages a file fills are
// touched.
unsigned char colour_bytes[kXcursorFileBytes + 1];

// The colour source being read.
struct ColourInput {
  const Program& program;
  const char* name;  // as messages show it
  std::FILE* stream;
  std::size_t start_size;  // read into colour_bytes already
};

// Reads the stream to its end after its start, into colour_bytes; sets
// `*size`. Reports a failed read, and a file past `limit`.
bool read_whole_colour(const ColourInput& input, long limit,
                       std::size_t* size) {
  const auto most = static_cast<std::size_t>(limit);
  errno = 0;
  *size =
      input.start_size + std::fread(colour_bytes + input.start_size, 1,
                                    most + 1 - input.start_size, input.stream);
  if (std::ferror(input.stream) != 0) {
    report_input_error(input.program, "read", input.name, errno);
    return false;
  }
  if (*size > most) {
    std::fprintf(stderr,
                 "%s: %s holds more than %ld bytes, far more than a cursor "
                 "of its form; is it the right file?\n",
                 input.program.name, shown(input.name).text, limit);
    return false;
  }
  return true;
}

bool report_colour_error(const ColourInput& input, const ColourError& error) {
  std::fprintf(stderr, "%s: %s %s\n", input.program.name,
               shown(input.name).text, error.text);
  return false;
}

// The most of a file of `kind` that is read, each format's own (equal for
// now, but each bound to its format).
long file_limit(ColourKind kind) {
  switch (kind) {
    case ColourKind::kPng:
      return kPngFileBytes;
    case ColourKind::kWindows:
      return kIconFileBytes;
    case ColourKind::kXcursor:
      break;
  }
  return kXcursorFileBytes;
}

bool read_xcursor_input(const ColourInput& input, unsigned wanted_size,
                        ColourImage* image, ColourSource* source) {
  // Read whole, not by offset through the stream: fseek and ftell would be
  // imports that every run of kavro-embed binds at its start. A 256x256
  // cursor's file is 256 KiB; only a theme's animation is megabytes.
  std::size_t size = 0;
  if (!read_whole_colour(input, file_limit(ColourKind::kXcursor), &size)) {
    return false;
  }
  const ByteSource bytes = memory_source(colour_bytes, size);
  XcursorFacts facts{};
  ColourError error{};
  const XcursorResult result =
      decode_xcursor(bytes, wanted_size, image, &facts, &error);
  if (result == XcursorResult::kReadFailed) {
    report_input_error(input.program, "read", input.name, errno);
    return false;
  }
  if (result == XcursorResult::kRefused) {
    return report_colour_error(input, error);
  }
  source->frames = facts.frames;
  if (facts.frames > 1) {
    std::fprintf(stderr,
                 "%s: note: %s holds an animation of %u frames at size %u; "
                 "its first frame is taken\n",
                 input.program.name, shown(input.name).text, facts.frames,
                 facts.nominal_size);
  }
  return true;
}

// Reads the source whose first `start_size` bytes are in colour_bytes.
bool read_colour(const ColourInput& input, unsigned wanted_size,
                 ColourImage* image, ColourSource* source) {
  source->frames = 1;
  if (is_xcursor(colour_bytes, input.start_size)) {
    source->kind = ColourKind::kXcursor;
    return read_xcursor_input(input, wanted_size, image, source);
  }
  const bool png = is_png(colour_bytes, input.start_size);
  if (!png &&
      foreign_form(colour_bytes, input.start_size) != ForeignForm::kWindows) {
    std::fprintf(stderr,
                 "%s: %s is no PNG image, Xcursor file or Windows cursor or "
                 "icon file, which a colour form is made of\n",
                 input.program.name, shown(input.name).text);
    return false;
  }
  source->kind = png ? ColourKind::kPng : ColourKind::kWindows;
  std::size_t size = 0;
  if (!read_whole_colour(input, file_limit(source->kind), &size)) {
    return false;
  }
  ColourError error{};
  const bool decoded =
      png ? decode_png(colour_bytes, size, image, &error)
          : decode_icon_image(colour_bytes, size, wanted_size, image, &error);
  return decoded || report_colour_error(input, error);
}

}  // namespace

bool read_colour_source(const Program& program, const InputRequest& request,
                        unsigned wanted_size, std::FILE* stream,
                        ColourImage* image, ColourSource* source) {
  ColourInput input{program, input_label(request.name), stream, 0};
  errno = 0;
  input.start_size = std::fread(colour_bytes, 1, kCursorBytes, stream);
  bool read = std::ferror(stream) == 0;
  if (!read) {
    report_input_error(program, "read", input.name, errno);
  } else {
    read = read_colour(input, wanted_size, image, source);
  }
  errno = 0;
  const bool closed = std::fclose(stream) == 0;
  if (!closed && read) {
    report_input_error(program, "read", input.name, errno);
  }
  return closed && read;
}
