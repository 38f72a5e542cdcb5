#pragma once
// Names of run files that no other run holds, taken by creating the file exclusively: two threads
// or two processes asking at the same moment never get the same name.
#include <string>

// Creates the first file "<before><n as width digits><after>" (n from 1) that does not exist yet,
// empty. Returns n with path set, or -1 with the system's error when a name that is free cannot be
// created (a missing folder, no rights) or every number is taken.
int BtCreateNextFile(const std::string& before, int width, const std::string& after, std::string& path,
                     int& sysError);
