#pragma once
// Opening a document or web address with the shell's "open" verb (the user's browser for an http
// address). Replaceable, so that tests see what would be opened without starting anything.

// target: a URL or a path. 0 when opened; else -(system error code). Natively nothing is opened
// and the answer is -38 (the function is not available).
using KlxShellOpenFn = int (*)(const char* target);

int KlxShellOpen(const char* target);
// Replaces the opener (null: the system's again); returns the one replaced.
KlxShellOpenFn KlxSetShellOpen(KlxShellOpenFn fn);
// The system's opener itself.
int KlxShellOpenSystem(const char* target);
