// Xcursor files, as the themes in /usr/share/icons/*/cursors hold them, as
// colour sources. A file holds images of one or more nominal sizes; the
// images of one size past the first are an animation's later frames.
//
// The file: "Xcur", its header's length, a version and the count of its
// table of contents, then the table, 12 bytes an entry (a chunk's type,
// its subtype, its position in the file), each word low byte first. An
// image chunk (type 0xFFFD0002, subtype its nominal size) holds its
// header's length, type, subtype, version, width, height, hot spot x and
// y and delay, then width * height pixels, each a word of ARGB with the
// colours premultiplied by the alpha, row 0 first.
//
// The file is read through a ByteSource, forward only: its header, its
// table, then only the image taken, so that a theme's 4 MB animation need
// not be held whole, nor be a file that can be read by offset.
#ifndef KAVRO_FORMATS_XCURSOR_IMAGE_H_
#define KAVRO_FORMATS_XCURSOR_IMAGE_H_

#include <cstddef>

#include "formats/byte_source.h"
#include "formats/colour_image.h"

// The bytes that tell an Xcursor file: its magic.
constexpr std::size_t kXcursorMagicBytes = 4;
// The largest Xcursor file that is read: four times Adwaita's watch
// (4,146,256 bytes, 60 frames of 5 sizes up to 96x96), and far above any
// other file of a theme. The source holds it: the decoder never learns a
// file's size, only where a read finds its end.
constexpr long kXcursorFileBytes = 16L * 1024 * 1024;

// Whether the first `size` bytes of a file (kXcursorMagicBytes are
// enough) are an Xcursor file's magic.
bool is_xcursor(const unsigned char* start, std::size_t size);

// What decode_xcursor took of the file.
struct XcursorFacts {
  unsigned nominal_size;  // of the image taken
  unsigned frames;        // images of that size: more than 1 in an animation
};

enum class XcursorResult {
  kDecoded,
  kRefused,    // the error says why
  kReadFailed  // the source's read failed; its caller reports why
};

// Reads the Xcursor file of `source` into `image`: the first image, in the
// order of its table of contents (as libXcursor's XcursorFilenameLoadImage
// takes it), of the nominal size `wanted_size`, or of the one size the file
// holds where `wanted_size` is 0. Its pixels become straight RGBA: each
// colour divided by the alpha, rounded to the nearest, and at most 255;
// where the alpha is 0 the pixel is 0 0 0 0. The hot spot is the image's.
// Sets `facts` on success. Reads at rising offsets only, each past the
// last read's end: the header, the table, the image's header, its rows.
// Refuses a table of contents or an image past the file's end, a size the
// file lacks or several sizes without a choice (naming the sizes it
// holds), an image whose chunk starts within the header or the table
// (which a file read forward has passed), and an image outside 1..256
// pixels each way.
XcursorResult decode_xcursor(const ByteSource& source, unsigned wanted_size,
                             ColourImage* image, XcursorFacts* facts,
                             ColourError* error);

#endif  // KAVRO_FORMATS_XCURSOR_IMAGE_H_
