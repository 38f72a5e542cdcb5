/*
 * Sets both the access and the modification time of a file, in whole seconds, through utimensat.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include "ScratchFolder.h"

bool SetFileModified(const std::string& path, int64_t unixSeconds) {
    timespec times[2];
    times[0].tv_sec = static_cast<time_t>(unixSeconds);
    times[0].tv_nsec = 0;
    times[1] = times[0];
    return utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
}
