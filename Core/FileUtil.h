#pragma once
// Low-level file utilities: a byte-wise line reader on an open stream, folder creation along a
// path, file size and time queries, a file copy with distinct failure codes, deletion, separator
// conversion of paths in place, a zero-filled allocation and the machine's name.
// None of them shows or logs a message; each answers with its documented code.
#include <cstdint>
#include <cstdio>

// One line from an open stream: LF ends the line; CR ends it and the byte after it is swallowed
// (so CR LF is one line end); at most size - 1 characters kept, the rest of a longer line dropped.
// Returns the characters kept; -1 at the end of the file or on a read error (the partial last
// line stays in line, terminated).
int ReadLineFile(char* line, int size, FILE* f);
// Up to size bytes from a file descriptor; the count read, 0 at the end of the file or on error.
int ReadBytes(int fd, void* buf, int size);
// size bytes of zero-filled heap memory (free with free); null when memory is exhausted.
void* ZeroAlloc(unsigned size);

// Creates every folder along path ('/' or single '\\' separators; a doubled backslash, the start
// of a network path, is no separator). lastIsFile != 0: the last component is a file name and is
// not created. An existing folder counts as success. 0, or -1 when the deciding folder could not
// be created.
int MakeDirs(const char* path, int lastIsFile);

// Size in bytes (INT32_MAX for larger files): -2 null or empty path (-1 in the libraries' variant,
// Core/LibraryVariant.h),
// -1 when the file does not exist. A folder has size 0.
int FileSize(const char* path);
// Size of a file opened for shared reading: -1 when it does not exist, 0 when it cannot be opened.
int64_t FileSize64(const char* path);
// Last modification in seconds since 1970: -1 when the file does not exist, 0 when the name part
// of path is "NUL" (any case).
int FileTime(const char* path);

// Copies from onto to. The copy is written to a temporary file beside to and renamed over it at
// the end, so a failed copy leaves to as it was. 0 copied (or the same name ignoring case: nothing
// done); -1 from does not exist; -2 to cannot be replaced; -3 no copy buffer; -4 from cannot be
// opened; -5 the temporary file cannot be created; -6 a block was not written completely;
// -7 to does not exist afterwards; -8 from could not be read to its end.
int FileCopy(const char* from, const char* to);
// 1 no such file; force 1 first clears the read-only attribute (-1 when that fails); 0 deleted;
// -(system error code) when the deletion fails (a read-only file without force too).
int FileDelete(const char* path, int force);

// In place: single backslashes become '/' (a doubled backslash is kept), then trailing '/' go.
void PathToSlash(char* path);
// In place: '/' become backslashes (a doubled backslash is kept), then trailing '/' and
// backslashes go.
void PathToBackslash(char* path);

// The machine's name into out (at least 1000 bytes): the environment variable USERDOMAIN, else the
// system's computer name. Its length; -1 when the system's name cannot be looked up, -2 when it
// cannot be read (out is then empty).
int GetMachineName(char* out);
