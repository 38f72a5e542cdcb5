#pragma once
// The one process-wide switch between the desktop program's behaviour and the libraries' variant
// of the shared code: the program folder and INI file are the host program's with the folder
// lower-cased, INI switches accept only YES, and the log lines go to the library's own writer.
// A library sets it once when it loads, before its first other call; the program never sets it.
void KlxSetLibraryVariant(bool library);
bool KlxIsLibraryVariant();
