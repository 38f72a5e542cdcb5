#include "Core/SystemTimeTypes.h"
#include "DateTimeRecordsTestBody.h"
