#pragma once
int LOGTRACE(const char* category, int level, const char* fmt, ...) __attribute__((format(printf, 3, 4)));
