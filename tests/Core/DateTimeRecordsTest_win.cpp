#include "Core/WinPrelude.h"
#include "DateTimeRecordsTestBody.h"
