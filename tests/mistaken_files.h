// Files given by mistake, built from their bytes, and what each of
// kavro-cursor, kavro-picture and kavro-embed says of them: the one table
// that picture_tools_test and embed_test both run.
#ifndef KAVRO_TESTS_MISTAKEN_FILES_H_
#define KAVRO_TESTS_MISTAKEN_FILES_H_

#include <string>
#include <vector>

struct MistakenFile {
  std::string name;
  std::string bytes;
  // The whole of standard error of each program given the file; "" where
  // it takes the file (kavro-cursor FILE out.cur, kavro-picture FILE,
  // kavro-embed hand FILE).
  std::string cursor;
  std::string picture;
  std::string embed;
};

namespace mistaken {

// `bytes` padded with zeros to `size` bytes.
inline std::string padded(std::string bytes, std::size_t size = 80) {
  bytes.resize(size, '\0');
  return bytes;
}

inline std::string bytes(const char* text, std::size_t length) {
  return {text, length};
}

// A picture of 16 transparent rows, with the hot spot line `first`.
inline std::string picture(const std::string& first) {
  std::string text = first;
  for (int row = 0; row < 16; ++row) {
    text += "................\n";
  }
  return text;
}

// A cursor file whose hot spot is (3, 0), all transparent.
inline std::string cursor_file() {
  std::string file = bytes("\x03\x00\x00\x00\x00\x00", 6);
  file += std::string(32, '\xff') + std::string(32, '\0');
  return file;
}

// A cursor file whose hot spot is (0, 1), as a Windows icon file starts,
// and whose masks hold a 0 and a small number where an icon's first entry
// holds its reserved byte and its image's offset: only its count of 0
// images tells it from one.
inline std::string icon_like_cursor_file() {
  std::string file = bytes("\x00\x00\x01\x00\x00\x00", 6);
  file += std::string(32, '\xff') + std::string(32, '\0');
  file[9] = '\0';
  file.replace(18, 4, bytes("\x46\x00\x00\x00", 4));
  return file;
}

// A picture of rows alone, each line ended by CR LF, as a Windows editor
// saves it.
inline std::string crlf_picture() {
  std::string text;
  for (int row = 0; row < 16; ++row) {
    text += "#...............\r\n";
  }
  return text;
}

inline std::string image(const std::string& name, const std::string& format,
                         const std::string& program) {
  // A colour source's, with the way kavro-embed takes it.
  const bool xcursor = format == "Xcursor";
  const std::string from_colour =
      format != "PNG" && !xcursor
          ? ""
          : "kavro-embed takes it as a colour image: as it is for --for "
            "sdl-color, glfw, xcursor or windows-color, and for the other "
            "forms where it is 16x16 of opaque black, white and #FF00FF "
            "(inverted) and fully transparent pixels; or ";
  const std::string is_a = " is " + std::string(xcursor ? "an " : "a ") +
                           format + (xcursor ? " file" : " image");
  const std::string draw =
      from_colour +
      "draw the cursor as a picture, a text of 16 rows of 16 pixels (. "
      "transparent, # black, O white, ~ inverted)\n";
  if (program == "kavro-cursor") {
    return program + ": " + name + is_a + ", not a picture; " + draw;
  }
  if (program == "kavro-picture") {
    return program + ": " + name + is_a + ", not a cursor file; " +
           from_colour +
           "give a cursor file, or draw the "
           "cursor as a picture and make its cursor file with kavro-cursor\n";
  }
  return program + ": " + name + is_a + ", not a cursor file or a picture; " +
         draw;
}

// An image named as such by each program.
inline MistakenFile image_file(const std::string& name,
                               const std::string& format,
                               const std::string& file) {
  return {name, file, image(name, format, "kavro-cursor"),
          image(name, format, "kavro-picture"),
          image(name, format, "kavro-embed")};
}

// A colour source, named as such by kavro-cursor and kavro-picture, and
// read by kavro-embed, which gives its decoder's refusal `embed`.
inline MistakenFile colour_file(const std::string& name,
                                const std::string& format,
                                const std::string& file,
                                const std::string& embed) {
  return {name, file, image(name, format, "kavro-cursor"),
          image(name, format, "kavro-picture"),
          "kavro-embed: " + name + " " + embed + "\n"};
}

const char kTextHint[] = "(is it a text file?)\n";

// A text that is no valid picture, nor a cursor file: kavro-cursor and
// kavro-embed, which read pictures, give the picture reader's `message`,
// and kavro-picture, which reads cursor files, says it is none, with the
// hot spot its first bytes would give.
inline MistakenFile text_file(const std::string& name, const std::string& text,
                              const std::string& message,
                              const std::string& hot_spot) {
  const std::string where = name + ":1:1: " + message + "\n";
  return {name, text, where,
          "kavro-picture: " + name + " is no cursor file: its hot spot (" +
              hot_spot + ") is outside -16..16 " + kTextHint,
          where};
}

}  // namespace mistaken

inline std::vector<MistakenFile> mistaken_files() {
  using mistaken::bytes;
  using mistaken::colour_file;
  using mistaken::image_file;
  using mistaken::padded;
  const std::string png_start = bytes("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
  // A BMP's file header, then the size of its bitmap header.
  const std::string bmp_start = bytes("BM\x46\0\0\0\0\0\0\0\x36\0\0\0", 14);
  return {
      colour_file("hand.png", "PNG", padded(png_start),
                  "is a damaged PNG image: the CRC of its IHDR chunk at byte "
                  "8 is wrong"),
      // A PNG shorter than a cursor file.
      colour_file("tiny.png", "PNG", png_start,
                  "is a PNG image cut short: it ends before its IEND chunk"),
      // An Xcursor file's magic and header, and no table of contents.
      colour_file("left_ptr", "Xcursor",
                  padded(bytes("Xcur\x10\0\0\0\0\0\1\0\0\0\0\0", 16)),
                  "is an Xcursor file that holds no image"),
      // Only the magic, where it is all the file holds.
      colour_file("Xcur", "Xcursor", "Xcur",
                  "is an Xcursor file cut short in its header"),
      image_file("hand.gif", "GIF", padded(bytes("GIF89a\x10\0\x10\0", 10))),
      image_file("old.gif", "GIF", padded("GIF87a")),
      image_file("hand.bmp", "BMP", padded(bmp_start + bytes("\x28\0\0\0", 4))),
      image_file("os2.bmp", "BMP", padded(bmp_start + bytes("\x0c\0\0\0", 4))),
      image_file("v5.bmp", "BMP", padded(bmp_start + bytes("\x7c\0\0\0", 4))),
      image_file("hand.jpg", "JPEG",
                 padded(bytes("\xff\xd8\xff\xe0\0\x10JFIF\0", 11))),
      // Only where the whole signature is there.
      {"cut.png", padded(bytes("\x89PNG\r\n\x1a\x0b", 8)),
       "cut.png:1:1: byte 0x89 is no pixel; draw each pixel as . "
       "(transparent), # (black), O (white) or ~ (inverted)\n",
       "kavro-picture: cut.png is no cursor file: its hot spot (20617, "
       "18254) is outside -16..16 (is it a text file?)\n",
       "kavro-embed: cut.png is no cursor file: its hot spot (20617, 18254) "
       "is outside -16..16 (is it a text file?)\n"},
      {"GIF.txt", padded("GIF90a"),
       "GIF.txt:1:1: 'G' starts no row and no hot spot line; the first line "
       "holds \"hot spot X Y\" or the first row of pixels (. # O ~), and a "
       "picture has no comments\n",
       "kavro-picture: GIF.txt is no cursor file: its hot spot (18759, "
       "14662) is outside -16..16 " +
           std::string(mistaken::kTextHint),
       "kavro-embed: GIF.txt is no cursor file: its hot spot (18759, 14662) "
       "is outside -16..16 " +
           std::string(mistaken::kTextHint)},
      {"BMW.txt", padded(bmp_start + bytes("\x29\0\0\0", 4)),
       "BMW.txt:1:1: 'B' starts no row and no hot spot line; the first line "
       "holds \"hot spot X Y\" or the first row of pixels (. # O ~), and a "
       "picture has no comments\n",
       "kavro-picture: BMW.txt is no cursor file: its hot spot (19778, 70) "
       "is outside -16..16 " +
           std::string(mistaken::kTextHint),
       "kavro-embed: BMW.txt is no cursor file: its hot spot (19778, 70) is "
       "outside -16..16 " +
           std::string(mistaken::kTextHint)},
      {"jpeg.cur", padded(bytes("\xff\xd8\x00", 3)),
       "jpeg.cur:1:1: byte 0xFF is no pixel; draw each pixel as . "
       "(transparent), # (black), O (white) or ~ (inverted)\n",
       "kavro-picture: jpeg.cur is no cursor file: its hot spot (-9985, 0) "
       "is outside -16..16 " +
           std::string(mistaken::kTextHint),
       "kavro-embed: jpeg.cur is no cursor file: its hot spot (-9985, 0) is "
       "outside -16..16 " +
           std::string(mistaken::kTextHint)},
      // A picture where a cursor file is meant, and the other way round.
      {"hand.txt", mistaken::picture("hot spot 3 0\n"), "",
       "kavro-picture: hand.txt is a picture, not a cursor file; make its "
       "cursor file with 'kavro-cursor hand.txt CURSOR-FILE'\n",
       ""},
      {"rows.txt", mistaken::picture(""), "",
       "kavro-picture: rows.txt is a picture, not a cursor file; make its "
       "cursor file with 'kavro-cursor rows.txt CURSOR-FILE'\n",
       ""},
      {"hand.cur", mistaken::cursor_file(),
       "kavro-cursor: hand.cur is a cursor file, not a picture; print its "
       "picture with 'kavro-picture hand.cur'\n",
       "", ""},
      {"low.cur", mistaken::icon_like_cursor_file(),
       "kavro-cursor: low.cur is a cursor file, not a picture; print its "
       "picture with 'kavro-picture low.cur'\n",
       "", ""},
      {"crlf.txt", mistaken::crlf_picture(), "",
       "kavro-picture: crlf.txt is a picture, not a cursor file; make its "
       "cursor file with 'kavro-cursor crlf.txt CURSOR-FILE'\n",
       ""},
      // Texts that start as no picture: each program that reads pictures
      // says where and why, as the picture reader does.
      mistaken::text_file("bom.txt",
                          "\xef\xbb\xbf" + mistaken::picture("hot spot 1 1\n"),
                          "the file starts with a UTF-8 byte order mark; save "
                          "it as plain text without one",
                          "-17425, 26815"),
      mistaken::text_file("blank.txt", "\n" + mistaken::picture(""),
                          "an empty line after 0 rows; the picture has 16 "
                          "rows of 16 pixels",
                          "11786, 11822"),
      mistaken::text_file("title.txt", mistaken::picture("Hand cursor\n"),
                          "'H' starts no row and no hot spot line; the first "
                          "line holds \"hot spot X Y\" or the first row of "
                          "pixels (. # O ~), and a picture has no comments",
                          "24904, 25710"),
      mistaken::text_file("slash.txt", mistaken::picture("// hand\n"),
                          "'/' starts no row and no hot spot line; the first "
                          "line holds \"hot spot X Y\" or the first row of "
                          "pixels (. # O ~), and a picture has no comments",
                          "12079, 26656"),
      // A picture with a mistake of its own is still told as a picture, by
      // each program that reads pictures.
      {"Hand.txt", mistaken::picture("Hot spot 3 0\n"),
       "Hand.txt:1:1: write \"hot spot\" in small letters; the first line "
       "holds \"hot spot X Y\" or the first row of pixels (. # O ~)\n",
       "kavro-picture: Hand.txt is no cursor file: its hot spot (28488, "
       "8308) is outside -16..16 " +
           std::string(mistaken::kTextHint),
       "Hand.txt:1:1: write \"hot spot\" in small letters; the first line "
       "holds \"hot spot X Y\" or the first row of pixels (. # O ~)\n"},
  };
}

#endif  // KAVRO_TESTS_MISTAKEN_FILES_H_
