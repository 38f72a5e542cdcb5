#include "Core/WinPrelude.h"
#include "Core/SystemTimeConversions.h"
