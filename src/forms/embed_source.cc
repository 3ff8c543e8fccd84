#include "forms/embed_source.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "formats/byte_order.h"
#include "forms/mask_lines.h"
#include "text/source_text.h"

namespace {

// Words that cannot name an array: the keywords of C up to C23 and of C++
// up to C++20 (NAME.h is read by both), C++'s alternative tokens, and main,
// which compilers expect to be a function. Like the list below, an array of
// arrays, not of pointers, which the loader would relocate on every run;
// packed by hand, as clang-format would pack a list of pointers.
using Word = char[17];
// clang-format off
constexpr Word kKeywords[] = {
    "_Alignas", "_Alignof", "_Atomic", "_BitInt", "_Bool", "_Complex",
    "_Decimal128", "_Decimal32", "_Decimal64", "_Generic", "_Imaginary",
    "_Noreturn", "_Static_assert", "_Thread_local", "alignas", "alignof", "and",
    "and_eq", "asm", "auto", "bitand", "bitor", "bool", "break", "case",
    "catch", "char", "char16_t", "char32_t", "char8_t", "class", "co_await",
    "co_return", "co_yield", "compl", "concept", "const", "const_cast",
    "consteval", "constexpr", "constinit", "continue", "decltype", "default",
    "delete", "do", "double", "dynamic_cast", "else", "enum", "explicit",
    "export", "extern", "false", "float", "for", "friend", "goto", "if",
    "inline", "int", "long", "main", "mutable", "namespace", "new", "noexcept",
    "not", "not_eq", "nullptr", "operator", "or", "or_eq", "private",
    "protected", "public", "register", "reinterpret_cast", "requires",
    "restrict", "return", "short", "signed", "sizeof", "static",
    "static_assert", "static_cast", "struct", "switch", "template", "this",
    "thread_local", "throw", "true", "try", "typedef", "typeid", "typename",
    "typeof", "typeof_unqual", "union", "unsigned", "using", "virtual", "void",
    "volatile", "wchar_t", "while", "xor", "xor_eq"};
// clang-format on

constexpr bool is_before(const char* a, const char* b) {
  for (; *a != '\0' && *a == *b; ++a, ++b) {
  }
  return static_cast<unsigned char>(*a) < static_cast<unsigned char>(*b);
}

constexpr bool is_sorted_list() {
  for (std::size_t i = 1; i < std::size(kKeywords); ++i) {
    if (!is_before(kKeywords[i - 1], kKeywords[i])) {
      return false;
    }
  }
  return true;
}
// They are looked up by binary search.
static_assert(is_sorted_list(), "kKeywords is in strcmp's order");

// The C library's headers, up to C23, whose names NAME.h must not take.
// clang-format off
constexpr Word kLibraryHeaders[] = {
    "assert", "complex", "ctype", "errno", "fenv", "float", "inttypes",
    "iso646", "limits", "locale", "math", "setjmp", "signal", "stdalign",
    "stdarg", "stdatomic", "stdbit", "stdbool", "stdckdint", "stddef", "stdint",
    "stdio", "stdlib", "stdnoreturn", "string", "tgmath", "threads", "time",
    "uchar", "wchar", "wctype"};
// clang-format on

// The first line of every file written, after "/* Made by kavro": the
// build step before kavro-embed began its files the same way, so that a
// build tree it made is taken over.
constexpr const auto& kMadeBy = kEmbedMadeBy;

bool is_letter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool is_identifier(const char* name) {
  if (!is_letter(name[0])) {
    return false;
  }
  for (const char* at = name + 1; *at != '\0'; ++at) {
    if (!is_letter(*at) && !(*at >= '0' && *at <= '9')) {
      return false;
    }
  }
  return true;
}

char lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Whether the identifier `name` is `header` in any case.
bool is_header_name(const char* name, const char* header) {
  for (; *name != '\0' && lower(*name) == *header; ++name, ++header) {
  }
  return *name == '\0' && *header == '\0';
}

bool ends_with(const char* text, std::size_t length, const char* end) {
  const std::size_t end_length = std::strlen(end);
  return length >= end_length &&
         std::memcmp(text + length - end_length, end, end_length) == 0;
}

}  // namespace

bool check_embed_name(const char* name, char* why, std::size_t size) {
  const std::size_t length = std::strlen(name);
  if (!is_identifier(name)) {
    std::snprintf(why, size,
                  "is not a C identifier; use letters, digits and '_', not "
                  "starting with a digit");
    return false;
  }
  if (length > static_cast<std::size_t>(kEmbedNameLimit)) {
    std::snprintf(why, size,
                  "is %lu characters long; C compilers need tell apart only "
                  "31, so choose a name of at most 31",
                  static_cast<unsigned long>(length));
    return false;
  }
  if (ends_with(name, length, "_hot_x") || ends_with(name, length, "_hot_y")) {
    std::snprintf(why, size,
                  "ends like the hot spot macros of another cursor "
                  "(NAME_hot_x, NAME_hot_y); choose another name");
    return false;
  }
  if (std::binary_search(std::begin(kKeywords), std::end(kKeywords), name,
                         is_before)) {
    std::snprintf(why, size,
                  std::strcmp(name, "main") == 0
                      ? "is the name of the program's main function in C and "
                        "C++; choose another name"
                      : "is a keyword of C or C++; choose another name");
    return false;
  }
  const auto* const header =
      std::find_if(std::begin(kLibraryHeaders), std::end(kLibraryHeaders),
                   [name](const char* library_header) {
                     return is_header_name(name, library_header);
                   });
  if (header != std::end(kLibraryHeaders)) {
    std::snprintf(why, size,
                  "would make the header %s.h, which hides the C library's "
                  "<%s.h> from sources that include its folder; choose "
                  "another name",
                  name, *header);
    return false;
  }
  return true;
}

namespace {

constexpr char kStampLine[] = "#define KAVRO_STAMP_";

// The hash of the `length` bytes at `text`: FNV-1a's 64-bit steps, each
// over eight bytes taken low byte first, as two little_long words (so every
// host gets the same value, and compilers make one load of them, which
// they did not of a loop over the eight), and the last bytes one by one,
// folded to 32 bits. A byte at a time would cost a NAME.h of 600
// bytes some 3,000 instructions, a fiftieth of a whole run.
std::uint32_t hash_of(const char* text, std::size_t length) {
  constexpr std::uint64_t kPrime = 1099511628211U;
  std::uint64_t hash = 14695981039346656037U;
  const auto* const bytes = reinterpret_cast<const unsigned char*>(text);
  std::size_t i = 0;
  for (; i + 8 <= length; i += 8) {
    const std::uint64_t word =
        little_long(bytes + i) |
        (static_cast<std::uint64_t>(little_long(bytes + i + 4)) << 32U);
    hash = (hash ^ word) * kPrime;
  }
  for (; i < length; ++i) {
    hash = (hash ^ bytes[i]) * kPrime;
  }
  return static_cast<std::uint32_t>(hash ^ (hash >> 32U));
}

// The stamp's name: KAVRO_STAMP_, the hash's eight digits, '_' and NAME.
void write_stamp(SourceText* out, std::uint32_t hash, const char* name) {
  constexpr char kDigits[] = "0123456789abcdef";
  char digits[9];
  for (int i = 0; i < 8; ++i) {
    digits[i] = kDigits[(hash >> static_cast<unsigned>(28 - 4 * i)) & 15U];
  }
  digits[8] = '\0';
  *out << kStampLine + sizeof "#define" << digits << "_" << name;
}

}  // namespace

void end_with_stamp(SourceText* out, const char* start, const char* name) {
  const auto length = static_cast<std::size_t>(out->length_from(start));
  *out << "#define ";
  write_stamp(out, hash_of(start, length), name);
  *out << "\n#endif\n";
}

void write_stamp_check(SourceText* out, const char* header, const char* name) {
  // The stamp's name, copied from the header's line before its last, as
  // end_with_stamp wrote it, rather than hashed again; found by hand, as
  // strstr would be one more of the C library's calls for the loader to
  // look up on every run.
  const char* end = header + std::strlen(header) - sizeof "\n#endif";
  const char* start = end;
  while (start > header && start[-1] != '\n') {
    --start;
  }
  start += sizeof "#define";
  *out << "#ifndef ";
  if (start < end) {
    std::memcpy(out->at, start, static_cast<std::size_t>(end - start));
    out->at += end - start;
  }
  *out << "\n#error \"" << name << ".h is not the one written with " << name
       << ".c: run kavro-embed again\"\n#endif\n";
}

int format_embed_source(const EmbedCursor& cursor, const char* header,
                        char* text) {
  const char* const name = cursor.name;
  SourceText out{text};
  out << kMadeBy << "-embed: the cursor array " << name << ". */\n"
      << "#include \"" << name << ".h\"\n";
  write_stamp_check(&out, header, name);
  out << "\n"
      << (cursor.constant ? "const " : "") << "unsigned char " << name
      << "[64] = {\n";
  out.at += format_mask_lines(cursor.masks, LineBreak::kLf, out.at);
  out << "};\n";
  return out.length_from(text);
}

int format_embed_header(const EmbedCursor& cursor, char* text) {
  const char* const name = cursor.name;
  SourceText out{text};
  out << kMadeBy << "-embed: the cursor array " << name
      << " and its hot spot. */\n"
      << "#ifndef KAVRO_CURSOR_" << name << "_H\n"
      << "#define KAVRO_CURSOR_" << name << "_H\n"
      << "#ifdef __cplusplus\n"
         "extern \"C\" {\n"
         "#endif\n"
         "/* The DOS form of the cursor, as the mouse driver's INT 33h\n"
         "   function 9 takes it: the screen mask's 16 words, then the cursor\n"
         "   mask's, each low byte first, row 0 first, the leftmost pixel in\n"
         "   bit 15. For SDL, Windows or X, run kavro-embed with --for sdl,\n"
         "   windows or x11. */\n"
      << "extern " << (cursor.constant ? "const " : "") << "unsigned char "
      << name << "[64];\n"
      << "#ifdef __cplusplus\n"
         "}\n"
         "#endif\n"
      << "#define " << name << "_hot_x (" << cursor.hot_x << ")\n"
      << "#define " << name << "_hot_y (" << cursor.hot_y << ")\n";
  end_with_stamp(&out, text, name);
  return out.length_from(text);
}

bool is_embed_output(const char* text, std::size_t length) {
  const std::size_t made_by = sizeof kMadeBy - 1;
  return length >= made_by && std::memcmp(text, kMadeBy, made_by) == 0;
}
