#pragma once
// Our own reader and writer of INI files, behaving as the Windows private-profile functions do
// (GetPrivateProfileStringA, WritePrivateProfileStringA). Every build keeps its settings with it;
// the Windows tests hold it against the system's functions with one table of cases.
//
// Unlike the system, a write is whole against crashes and other writers: it reads, changes and
// writes the file while it holds an exclusive lock on the lock file "<file>.lock" beside it (made
// at the first write and left there), and the new file replaces the old one only once it is
// complete. Reads take the same lock shared (when the lock file exists), so that on Windows a
// reader never holds the file while a writer replaces it.
//
// The file, as the system reads it:
// - lines end at LF or CR; blanks, tabs, VT, FF, CR and Ctrl-Z around a line are dropped, empty
//   lines are skipped; a UTF-8 byte-order mark is kept and written back;
// - "[name]" (up to the last ']' of the line, the name trimmed) starts a section; keys before the
//   first section belong to a section without name (section "");
// - "key = value": the name ends at the first '=' and is trimmed, the value is trimmed; a line
//   without '=' (a comment, say) is a key without value, which reads as missing;
// - sections and keys are found by their trimmed names compared ignoring (ASCII) case; the first
//   section of that name and its first key of that name count.
// A value read loses one pair of enclosing quotes ('..' or ".."); so does the default, which also
// loses its trailing blanks.
// A write rewrites the whole file in the normal layout "[name]" / "key=value" with CR LF line ends,
// dropping empty lines and the text after a section's ']', only when it changes a value; the new
// file replaces the old one at once (temporary file and rename). A file name is taken as it is:
// unlike the system, a name without folder is not looked for in the Windows folder.
// Bytes are taken as they are (no code page conversion); files in UTF-16 are not read and not
// written (reads answer the default, writes fail).
#include <string>

// Reads section/key into out (size bytes): the value or def (null: empty), cut to size - 1
// characters. Returns the number of characters in out. A missing file reads as empty.
int IniEngineRead(const char* file, const char* section, const char* key, const char* def, char* out,
                  int size);

// Writes value to section/key (value null: removes the key; key null: removes the section).
// Returns 1 on success (also when nothing had to change), 0 when the file cannot be read or
// written (a missing folder, a folder in its place, no section given).
int IniEngineWrite(const char* file, const char* section, const char* key, const char* value);

// The same rules on the bytes of a file held in memory (an empty text reads as a missing file).
int IniTextRead(const std::string& bytes, const char* section, const char* key, const char* def, char* out,
                int size);
// 1 when the write changed the text (bytes then hold the new file), 0 when nothing had to change,
// -1 when it is refused (UTF-16 text, no section).
int IniTextWrite(std::string& bytes, const char* section, const char* key, const char* value);
