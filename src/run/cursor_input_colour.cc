// The colour part of cursor_input.h: read_colour_source. A unit of its own,
// so that the programs that read no colour source link none of the colour
// decoders, nor stb_image, nor the C library calls they make.
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "formats/byte_source.h"
#include "formats/colour_cursor.h"
#include "formats/foreign_cursor.h"
#include "formats/icon_image.h"
#include "formats/png_image.h"
#include "formats/xcursor_image.h"
#include "run/cursor_input.h"

#include "forms/form_table.h"

namespace {

// The largest of the limits of the formats read whole (an Xcursor file is
// read forward instead, its first bytes here, what it skips past them).
// Static, and one more byte than is read, to tell a file that goes past
// its limit; only the pages a file fills are touched.
unsigned char colour_bytes[std::max(kPngFileBytes, kIconFileBytes) + 1];
// The most of an Xcursor file skipped at once, into colour_bytes: few
// reads, and few pages touched.
constexpr std::size_t kSkipBytes = std::size_t{64} * 1024;
static_assert(kCursorBytes + kSkipBytes <= sizeof colour_bytes,
              "an Xcursor file's skipped bytes go past its first ones");

// The colour source being read.
struct ColourInput {
  const Program& program;
  const char* name;  // as messages show it
  std::FILE* stream;
  std::size_t start_size;  // read into colour_bytes already
};

bool report_too_long(const ColourInput& input, long limit) {
  std::fprintf(stderr,
               "%s: %s holds more than %ld bytes, far more than a cursor of "
               "its form; is it the right file?\n",
               input.program.name, shown(input.name).text, limit);
  return false;
}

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
  return *size <= most || report_too_long(input, limit);
}

bool report_colour_error(const ColourInput& input, const ColourError& error) {
  std::fprintf(stderr, "%s: %s %s\n", input.program.name,
               shown(input.name).text, error.text);
  return false;
}

// The most of a file of `kind` read whole that is read: each format's own
// (equal for now, but each bound to its format). An Xcursor file is read
// forward, to kXcursorFileBytes.
long whole_file_limit(ColourKind kind) {
  switch (kind) {
    case ColourKind::kPng:
      return kPngFileBytes;
    case ColourKind::kWindows:
    case ColourKind::kXcursor:
      break;
  }
  return kIconFileBytes;
}

// Whether the first `size` bytes of a file, at `start`, are a colour
// source's that a two-colour form reads as one. The first byte settles it
// for every other file, a picture or a cursor file, at the cost of a test.
bool is_colour_start(const unsigned char* start, std::size_t size) {
  if (size == 0) {
    return false;
  }
  switch (start[0]) {
    case 0x89:  // a PNG's signature
      return is_png(start, size);
    case 'X':  // an Xcursor file's magic
      return is_xcursor(start, size);
    case 0:
      // A Windows file's reserved word, then its type and its count of
      // images, where a cursor file has its third word, 0.
      return size >= kCursorHeaderBytes && (start[4] != 0 || start[5] != 0) &&
             foreign_form(start, size) == ForeignForm::kWindows &&
             holds_colour_images(start, size);
    default:
      return false;
  }
}

// Whether --size can choose among the images of a file that starts so,
// for the colour forms and the two-colour forms alike: an Xcursor file, or
// a Windows file that the colour reader reads (several images, or one of
// colour), even one of a single size, which --size then names by its width
// as a build's SIZE may before the file gains more. A PNG holds one image,
// and a Windows file of one 1-bit image is read with no size to choose.
bool takes_size(const unsigned char* start, std::size_t size) {
  return is_colour_start(start, size) && !is_png(start, size);
}

// Says that --size is refused for `input`, which takes no --size; returns
// false. The one text of it, whichever form is asked for.
bool report_size_unused(const ColourInput& input) {
  std::fprintf(stderr,
               "%s: --size is for an Xcursor file or a Windows cursor or "
               "icon file of several sizes, and %s is none; leave it out\n",
               input.program.name, shown(input.name).text);
  return false;
}

// An Xcursor file read forward, as decode_xcursor asks for it: its first
// bytes from colour_bytes, where read_colour_source put them, the rest from
// the stream, what is not asked for skipped into colour_bytes past them.
// Not by offset: fseek and ftell would be imports that every run of
// kavro-embed binds at its start, and a pipe has no offsets. Takes at most
// the file's limit and one byte, to tell a file past it without holding
// it.
struct ForwardReader {
  const ColourInput& input;
  std::uint64_t position;  // the bytes of the file taken so far
  bool failed;             // a read failed, for the reason error_number
  int error_number;
  bool too_long;  // the file holds more than kXcursorFileBytes
};

constexpr auto kXcursorLimit = static_cast<std::uint64_t>(kXcursorFileBytes);

// Takes up to `count` more bytes of the stream into `into`, never past the
// limit's byte; returns how many.
std::size_t take(ForwardReader* reader, unsigned char* into,
                 std::size_t count) {
  const std::uint64_t room = kXcursorLimit + 1 - reader->position;
  const std::size_t asked =
      count < room ? count : static_cast<std::size_t>(room);
  errno = 0;
  const std::size_t got = std::fread(into, 1, asked, reader->input.stream);
  reader->position += got;
  if (std::ferror(reader->input.stream) != 0) {
    reader->failed = true;
    reader->error_number = errno;
  }
  reader->too_long = reader->position > kXcursorLimit;
  return got;
}

// Takes the bytes before `offset`; false where the file ends before it,
// a read fails, or the file goes past its limit.
bool skip_to(ForwardReader* reader, std::uint64_t offset) {
  unsigned char* const scratch = colour_bytes + reader->input.start_size;
  while (reader->position < offset) {
    const std::uint64_t left = offset - reader->position;
    const std::size_t chunk =
        left < kSkipBytes ? static_cast<std::size_t>(left) : kSkipBytes;
    if (take(reader, scratch, chunk) != chunk || reader->too_long) {
      return false;
    }
  }
  return true;
}

ByteRead read_forward(void* context, std::uint64_t offset, unsigned char* into,
                      std::size_t count, std::uint64_t* end) {
  auto* const reader = static_cast<ForwardReader*>(context);
  std::size_t done = 0;
  if (offset < reader->input.start_size) {
    done = std::min(
        count, reader->input.start_size - static_cast<std::size_t>(offset));
    std::memcpy(into, colour_bytes + offset, done);
    if (done == count) {
      return ByteRead::kRead;
    }
  }
  if (offset + done < reader->position) {
    // Behind what was taken, which the decoder promises never to ask.
    reader->failed = true;
    reader->error_number = EINVAL;
    return ByteRead::kFailed;
  }
  if (skip_to(reader, offset + done) &&
      take(reader, into + done, count - done) == count - done &&
      !reader->too_long) {
    return ByteRead::kRead;
  }
  if (reader->failed || reader->too_long) {
    return ByteRead::kFailed;
  }
  *end = reader->position;
  return ByteRead::kEnded;
}

bool read_xcursor_input(const ColourInput& input, unsigned wanted_size,
                        ColourImage* image, ColourSource* source) {
  ForwardReader reader{input, input.start_size, false, 0, false};
  const ByteSource bytes{read_forward, &reader};
  XcursorFacts facts{};
  ColourError error{};
  const XcursorResult result =
      decode_xcursor(bytes, wanted_size, image, &facts, &error);
  // The rest, to tell a file past its limit, as one read whole is told,
  // whatever the decoder made of its start.
  if (!reader.failed && !reader.too_long) {
    skip_to(&reader, kXcursorLimit + 1);
  }
  if (reader.failed) {
    report_input_error(input.program, "read", input.name, reader.error_number);
    return false;
  }
  if (reader.too_long) {
    return report_too_long(input, kXcursorFileBytes);
  }
  if (result != XcursorResult::kDecoded) {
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
  // The rule of the two-colour forms, so that a file takes --size or not
  // whichever form is asked for; before the read, as nothing else counts.
  if (wanted_size != 0 && !takes_size(colour_bytes, input.start_size)) {
    return report_size_unused(input);
  }
  std::size_t size = 0;
  if (!read_whole_colour(input, whole_file_limit(source->kind), &size)) {
    return false;
  }
  ColourError error{};
  const bool decoded =
      png ? decode_png(colour_bytes, size, image, &error)
          : decode_icon_image(colour_bytes, size, wanted_size, image, &error);
  return decoded || report_colour_error(input, error);
}

// Reads the source whose first bytes are in colour_bytes, and closes its
// stream: a close that fails after a read that did not is said, as what
// was read cannot be trusted then.
bool read_colour_and_close(const ColourInput& input, unsigned wanted_size,
                           ColourImage* image, ColourSource* source) {
  const bool read = read_colour(input, wanted_size, image, source);
  errno = 0;
  const bool closed = std::fclose(input.stream) == 0;
  if (!closed && read) {
    report_input_error(input.program, "read", input.name, errno);
  }
  return closed && read;
}

// ---- The two-colour forms' colour sources. ----

// The colour forms, which take what the two-colour forms refuse, as the
// messages name them: "the colour forms (--for sdl-color, ...)".
struct ColourFormsText {
  char text[128];
};
ColourFormsText colour_forms_text() {
  char words[96];
  list_form_words(words, sizeof words, is_colour_form);
  ColourFormsText phrase{};
  std::snprintf(phrase.text, sizeof phrase.text, "the colour forms (--for %s)",
                words);
  return phrase;
}

// Static: 256 KiB, too much for any stack. Only a 16x16 image's pixels
// are touched.
ColourImage two_colour_image;

// Sets `cursor` to the pixels of `image`, read from `input`, and to its own
// hot spot unless --hot-spot gives one; says what it refuses.
bool take_colour_cursor(const ColourInput& input, const InputRequest& request,
                        const ColourImage& image, Cursor* cursor) {
  RefusedPixel refused{};
  switch (cursor_of_colour_image(image, cursor, &refused)) {
    case ColourCursorFault::kSize:
      std::fprintf(stderr,
                   "%s: %s holds a %dx%d image; a two-colour form takes "
                   "16x16, and %s any size from 1 to %d\n",
                   input.program.name, shown(input.name).text, image.width,
                   image.height, colour_forms_text().text, kColourImageLimit);
      return false;
    case ColourCursorFault::kPixel:
      std::fprintf(stderr,
                   "%s: %s: the pixel at x %d, y %d (from 0) is "
                   "#%02X%02X%02X%02X; a two-colour form takes opaque "
                   "black, white or #FF00FF (inverted), or fully "
                   "transparent, and %s any colour\n",
                   input.program.name, shown(input.name).text, refused.x,
                   refused.y, unsigned{refused.rgba[0]},
                   unsigned{refused.rgba[1]}, unsigned{refused.rgba[2]},
                   unsigned{refused.rgba[3]}, colour_forms_text().text);
      return false;
    case ColourCursorFault::kNone:
      break;
  }
  if (request.header_ignored) {
    return true;  // --hot-spot gives it
  }
  if (!image.has_hot_spot) {
    report_no_hot_spot(input.program, input.name);
    return false;
  }
  ColourError error{};
  if (!check_hot_spot_inside(image, image.hot_x, image.hot_y, &error)) {
    return report_colour_error(input, error);
  }
  // Inside the 16x16 image, so each fits.
  cursor->hot_x = static_cast<int>(image.hot_x);
  cursor->hot_y = static_cast<int>(image.hot_y);
  return true;
}

}  // namespace

bool read_colour_source(const Program& program, const InputRequest& request,
                        unsigned wanted_size, std::FILE* stream,
                        ColourImage* image, ColourSource* source) {
  ColourInput input{program, input_label(request.name), stream, 0};
  errno = 0;
  input.start_size = std::fread(colour_bytes, 1, kCursorBytes, stream);
  if (std::ferror(stream) != 0) {
    const int read_errno = errno;
    std::fclose(stream);  // nothing was read to trust
    report_input_error(program, "read", input.name, read_errno);
    return false;
  }
  return read_colour_and_close(input, wanted_size, image, source);
}

bool read_two_colour_source(const Program& program, const InputRequest& request,
                            unsigned wanted_size, std::FILE* stream,
                            CursorSource* source) {
  errno = 0;
  const std::size_t start_size =
      std::fread(colour_bytes, 1, kCursorBytes, stream);
  if (std::ferror(stream) != 0) {
    const int read_errno = errno;
    std::fclose(stream);  // nothing was read to trust
    report_input_error(program, "read", input_label(request.name), read_errno);
    return false;
  }
  // A picture or a cursor file goes its way at once: kavro-embed's runs
  // from those are counted (bench/callgrind.sh).
  if (wanted_size == 0 && !is_colour_start(colour_bytes, start_size)) {
    return read_cursor_source_rest(program, request, stream, colour_bytes,
                                   start_size, source);
  }
  const ColourInput input{program, input_label(request.name), stream,
                          start_size};
  if (wanted_size != 0 && !takes_size(colour_bytes, start_size)) {
    std::fclose(stream);  // refused whatever the rest holds
    return report_size_unused(input);
  }
  if (request.mask_name != nullptr) {
    std::fclose(stream);  // refused whatever the rest holds
    report_mask_unused(program, input.name);
    return false;
  }
  source->kind = SourceKind::kColour;
  source->hot_spot_line = false;
  ColourSource colour_source{};
  return read_colour_and_close(input, wanted_size, &two_colour_image,
                               &colour_source) &&
         take_colour_cursor(input, request, two_colour_image, &source->cursor);
}

void report_no_hot_spot(const Program& program, const char* name) {
  std::fprintf(stderr,
               "%s: %s holds no hot spot (a PNG or an .ico has none); give it "
               "with --hot-spot X Y\n",
               program.name, shown(name).text);
}
