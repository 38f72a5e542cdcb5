#include "Core/SystemTimeConversions.h"
