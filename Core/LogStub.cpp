/*
 * A LOGTRACE that drops every line and answers 0.
 */
#include "Core/Log.h"
int LOGTRACE(const char*, int, const char*, ...) { return 0; }
