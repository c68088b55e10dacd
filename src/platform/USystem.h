#pragma once

#include <string>

// The login name: the environment variable USERNAME, else USER, else LOGNAME; empty when none
// is set.
std::string LoginUserName();

// This computer's host name (gethostname); empty when it cannot be had.
std::string HostName();

// The user's home folder: HOME when it is an absolute path, else the home folder of the password
// database; empty when neither names one.
std::string HomeFolder();

// The path without any trailing '/', so "/" becomes empty and a name can be joined with '/'.
std::string WithoutTrailingSlashes(std::string path);
