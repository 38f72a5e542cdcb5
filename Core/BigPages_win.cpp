#include "Core/BigPages.h"

// Big pages need the "lock pages in memory" privilege under Windows: the buffer stays as it is.
void AdviseBigPages(void*, size_t) {}
