// What a failed run leaves of the file it replaces, in one table for both
// programs that replace one: kavro's cursor.c (cli_test) and kavro-cursor's
// cursor file (picture_tools_test). Each row names the program, the kind of
// file there before, the failure and what the run must leave; each test
// checks its program's rows.
#ifndef KAVRO_TESTS_REPLACEMENT_FAULTS_H_
#define KAVRO_TESTS_REPLACEMENT_FAULTS_H_

#include <algorithm>
#include <iterator>
#include <vector>

enum class Program { kKavro, kKavroCursor };

// What the file replaced is (cursor.c, or hand.cur for kavro-cursor).
enum class Kind {
  kFile,              // a file of its own: replaced
  kNew,               // no file of that name yet
  kLink,              // a symbolic link to sub/real.c (.cur): that replaced
  kHardLink,          // a file also named other.c (.cur): written in place
  kLongName,          // a link to a file whose name has no room for more
  kNewLongName,       // no file yet, and a name with no room for more
  kOtherGroup,        // nobody's, of a group nobody is not in: in place
  kOtherUsers,        // another user's (root's), in a folder anyone may
                      // write: written in place
  kUnwritableFolder,  // in a folder the program may not write: in place
  kDevice,            // a null device (make_null_device)
};

enum class Fault {
  kShortFile,  // the input is a regular file of 69 bytes
  kShortFifo,  // the input is a FIFO that ends after 40 bytes
  kWrite,      // the write of the new bytes fails with ENOSPC
  kClose,      // the close of the file written fails with EIO
  kFchmod,     // giving the new file its permission bits fails with EPERM
  kRename,     // the rename over the earlier file fails with EXDEV
  kStream,     // the stream cannot be made (fdopen's fcntl fails with EBADF)
  kCreate,     // the new file cannot be made (out of inodes: ENOSPC)
  kCut,        // cutting a file written in place to length fails with EIO
};

// What a failed run must leave.
enum class Left {
  kKept,        // the earlier file as it was, and a plain message
  kNone,        // no file: there was none, and none is left
  kIncomplete,  // a start of the new bytes (all of them, once a close
                // failed), and the message says so
  kRemoved,     // no file: written in place, and removed
  kNothing,     // a device: nothing stored
};

struct FaultRow {
  Program program;
  Kind kind;
  Fault fault;
  Left left;
};

// Every row of both programs.
inline const std::vector<FaultRow>& fault_table() {
  using F = Fault;
  using K = Kind;
  using L = Left;
  const Program kavro = Program::kKavro;
  const Program cursor = Program::kKavroCursor;
  static const std::vector<FaultRow> table = {
      {kavro, K::kFile, F::kShortFile, L::kKept},
      {kavro, K::kFile, F::kShortFifo, L::kKept},
      {kavro, K::kFile, F::kWrite, L::kKept},
      {kavro, K::kFile, F::kClose, L::kKept},
      {kavro, K::kLink, F::kShortFile, L::kKept},
      {kavro, K::kLink, F::kShortFifo, L::kKept},
      {kavro, K::kLink, F::kWrite, L::kKept},
      {kavro, K::kLink, F::kClose, L::kKept},
      // In place: an input is read whole before cursor.c is written, over
      // its earlier text, never emptied: a write that reached nothing of
      // it keeps it; once the text is there, a failed cut to its length
      // leaves it incomplete.
      {kavro, K::kHardLink, F::kShortFile, L::kKept},
      {kavro, K::kHardLink, F::kShortFifo, L::kKept},
      {kavro, K::kHardLink, F::kWrite, L::kKept},
      {kavro, K::kHardLink, F::kCut, L::kIncomplete},
      {kavro, K::kHardLink, F::kClose, L::kIncomplete},
      {kavro, K::kUnwritableFolder, F::kShortFile, L::kKept},
      {kavro, K::kUnwritableFolder, F::kShortFifo, L::kKept},
      {kavro, K::kUnwritableFolder, F::kWrite, L::kKept},
      {kavro, K::kUnwritableFolder, F::kCut, L::kIncomplete},
      {kavro, K::kUnwritableFolder, F::kClose, L::kIncomplete},
      // Another user's file is never removed.
      {kavro, K::kOtherUsers, F::kShortFile, L::kKept},
      {kavro, K::kOtherUsers, F::kShortFifo, L::kKept},
      {kavro, K::kOtherUsers, F::kWrite, L::kKept},
      {kavro, K::kOtherUsers, F::kCut, L::kIncomplete},
      {kavro, K::kOtherUsers, F::kClose, L::kIncomplete},
      {kavro, K::kDevice, F::kShortFile, L::kNothing},
      {kavro, K::kDevice, F::kShortFifo, L::kNothing},
      {kavro, K::kDevice, F::kWrite, L::kNothing},
      {kavro, K::kDevice, F::kClose, L::kNothing},
      // In place, as no new file's name fits; the user's own file is removed
      // once the text reached it, unless its close failed: that ended the
      // lock, and the next run in place may have written the file since.
      {kavro, K::kLongName, F::kShortFile, L::kKept},
      {kavro, K::kLongName, F::kShortFifo, L::kKept},
      {kavro, K::kLongName, F::kWrite, L::kKept},
      {kavro, K::kLongName, F::kCut, L::kRemoved},
      {kavro, K::kLongName, F::kClose, L::kIncomplete},

      {cursor, K::kFile, F::kWrite, L::kKept},
      {cursor, K::kFile, F::kClose, L::kKept},
      {cursor, K::kFile, F::kFchmod, L::kKept},
      {cursor, K::kFile, F::kRename, L::kKept},
      {cursor, K::kFile, F::kStream, L::kKept},
      {cursor, K::kFile, F::kCreate, L::kKept},
      // No earlier file: nothing to keep, and none is left.
      {cursor, K::kNew, F::kWrite, L::kNone},
      {cursor, K::kNew, F::kClose, L::kNone},
      {cursor, K::kNew, F::kFchmod, L::kNone},
      {cursor, K::kNew, F::kRename, L::kNone},
      {cursor, K::kNew, F::kStream, L::kNone},
      {cursor, K::kNew, F::kCreate, L::kNone},
      {cursor, K::kLink, F::kWrite, L::kKept},
      {cursor, K::kLink, F::kClose, L::kKept},
      {cursor, K::kLink, F::kRename, L::kKept},
      {cursor, K::kLink, F::kStream, L::kKept},
      {cursor, K::kLink, F::kCreate, L::kKept},
      // In place: written over, never emptied, so a write that reached
      // nothing of it keeps it as it was; once the new bytes are there, a
      // failure to cut it to their length leaves it incomplete.
      {cursor, K::kHardLink, F::kWrite, L::kKept},
      {cursor, K::kHardLink, F::kCut, L::kIncomplete},
      {cursor, K::kHardLink, F::kClose, L::kIncomplete},
      {cursor, K::kHardLink, F::kStream, L::kKept},
      // In place, the user's own file with no other name is removed once
      // the new bytes reached it, unless its close failed: that ended the
      // lock, and the next run in place may have written the file since.
      {cursor, K::kLongName, F::kWrite, L::kKept},
      {cursor, K::kLongName, F::kCut, L::kRemoved},
      {cursor, K::kLongName, F::kClose, L::kIncomplete},
      {cursor, K::kLongName, F::kStream, L::kKept},
      {cursor, K::kNewLongName, F::kWrite, L::kNone},
      {cursor, K::kNewLongName, F::kCut, L::kNone},
      {cursor, K::kNewLongName, F::kClose, L::kIncomplete},
      {cursor, K::kNewLongName, F::kStream, L::kNone},
      {cursor, K::kOtherGroup, F::kWrite, L::kKept},
      {cursor, K::kOtherGroup, F::kCut, L::kRemoved},
      {cursor, K::kOtherGroup, F::kClose, L::kIncomplete},
      {cursor, K::kOtherGroup, F::kStream, L::kKept},
      // Another user's file is never removed.
      {cursor, K::kOtherUsers, F::kWrite, L::kKept},
      {cursor, K::kOtherUsers, F::kCut, L::kIncomplete},
      {cursor, K::kOtherUsers, F::kClose, L::kIncomplete},
      {cursor, K::kOtherUsers, F::kStream, L::kKept},
      {cursor, K::kUnwritableFolder, F::kWrite, L::kKept},
      {cursor, K::kUnwritableFolder, F::kCut, L::kIncomplete},
      {cursor, K::kUnwritableFolder, F::kClose, L::kIncomplete},
      {cursor, K::kUnwritableFolder, F::kStream, L::kKept},
      {cursor, K::kDevice, F::kWrite, L::kNothing},
      {cursor, K::kDevice, F::kClose, L::kNothing},
      {cursor, K::kDevice, F::kStream, L::kNothing},
  };
  return table;
}

// The rows of `program`, in the table's order.
inline std::vector<FaultRow> fault_rows_of(Program program) {
  std::vector<FaultRow> rows;
  std::copy_if(
      fault_table().begin(), fault_table().end(), std::back_inserter(rows),
      [program](const FaultRow& row) { return row.program == program; });
  return rows;
}

#endif  // KAVRO_TESTS_REPLACEMENT_FAULTS_H_
