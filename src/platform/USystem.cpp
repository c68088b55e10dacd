/*
 * Reads the login name, host name and home folder from the environment and system calls, each
 * empty on failure.
 */
#include "platform/USystem.h"

#include <pwd.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

std::string LoginUserName() {
    // The first variable that is set and not empty wins.
    for (const char* name : {"USERNAME", "USER", "LOGNAME"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0')
            return value;
    }
    return {};
}

std::string HostName() {
    // gethostname need not terminate a truncated name: keep the last byte for the NUL.
    char buffer[HOST_NAME_MAX + 2] = {};
    if (gethostname(buffer, sizeof buffer - 1) != 0)
        return {};
    buffer[sizeof buffer - 1] = '\0';
    return buffer;
}

std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/')
        return home;
    // getpwuid is asked only when HOME is unset or not absolute.
    if (const passwd* user = ::getpwuid(::getuid());
        user != nullptr && user->pw_dir != nullptr && user->pw_dir[0] == '/')
        return user->pw_dir;
    return {};
}

// For example, "/a/b//" becomes "/a/b".
std::string WithoutTrailingSlashes(std::string path) {
    while (!path.empty() && path.back() == '/')
        path.pop_back();
    return path;
}
