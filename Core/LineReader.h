#pragma once
// The buffered line reader: one process-wide buffer through which large text files (bar data,
// trade lists) or a block of memory are read line by line with few system calls.
//
// The buffer holds the environment variable BGETLRAM bytes (decimal, at least 1010), 300000 when it
// is not set; the size is fixed when the buffer is first allocated and kept until bgetlClose.
// Not re-entrant: one reading at a time per process, on one thread.
//   bgetlOpen(path) or bgetlSetRam(...)  ->  bgetl(...) until -1  ->  bgetlClose / bgetlCloseFile /
//   bgetlResetRam

// Opens path for reading. 1 opened (first buffer read); 0 null or empty path or a file that cannot
// be opened (errno tells why); -2 no buffer could be allocated.
int bgetlOpen(const char* path);
// The next line into line (size bytes, at most size - 1 characters kept, the rest of a longer line
// dropped): CR dropped, LF or a zero byte ends the line, Ctrl-Z (26) ends it and, as the first byte
// of a line, ends the data (later calls answer -1 until the next opening). Returns the characters
// kept, -1 at the end of the data.
int bgetl(char* line, int size);
// The next buffer full from the file: 0 bytes were read, 1 nothing more came.
int bgetlFill();
void bgetlClose();         // closes the file and frees the buffer
int bgetlCloseFile();      // closes the file only, keeping the buffer; returns 0
int bgetlAlloc(int size);  // a buffer of size bytes; 0, or -1 when memory is exhausted
// Reads the lines of the caller's block of size bytes instead of a file; the block stays the
// caller's. -1 null data, -2 size <= 0, else 0.
int bgetlSetRam(char* data, int size);
void bgetlResetRam();  // forgets the caller's block (nothing freed)

// Size of the buffer a new reading would allocate (BGETLRAM rule); for diagnostics and tests.
int bgetlBufferSizeFromEnv();
int bgetlBufferSize();  // bytes of the current buffer, 0 when there is none
