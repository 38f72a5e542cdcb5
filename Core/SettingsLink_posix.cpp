#include "Core/SettingsLink.h"
#include <cstdio>

// No desktop: the box's text goes to the error stream and counts as acknowledged.
int LinkDefaultMsgBox(const char* text, const char* title, int) {
    std::fprintf(stderr, "%s: %s\n", title ? title : "", text ? text : "");
    return 0;
}
