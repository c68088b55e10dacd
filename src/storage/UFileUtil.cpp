#include "storage/UFileUtil.h"

#include "platform/ULanguage.h"
#include "storage/UConvert.h"

#include <QFile>
#include <QFileInfo>
#include <QtGlobal>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <signal.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// The temporary file of a write of `path` by the process `pid`; the number tells the tries
// apart.
std::string TemporaryName(const std::string& path, pid_t pid, int attempt) {
    return path + ".tmp" + std::to_string(pid) + "-" + std::to_string(attempt);
}

// The mode a new file gets from the process's umask (read, not set, so no other thread's new
// file is affected).
mode_t NewFileMode() {
    static const mode_t mode = [] {
        std::ifstream status("/proc/self/status");
        std::string line;
        while (std::getline(status, line)) {
            if (line.rfind("Umask:", 0) == 0)
                return static_cast<mode_t>(0666 & ~std::stoul(line.substr(6), nullptr, 8));
        }
        return static_cast<mode_t>(0644);
    }();
    return mode;
}

// What went wrong with a file, in the user's language: "<what> "<path>". <why>".
constexpr const char* CannotCreate =
    QT_TRANSLATE_NOOP("TFileUtil", "Cannot create file \"%1\". %2");
constexpr const char* CannotWrite = QT_TRANSLATE_NOOP("TFileUtil", "Cannot write file \"%1\". %2");
constexpr const char* CannotOpen = QT_TRANSLATE_NOOP("TFileUtil", "Cannot open file \"%1\". %2");
constexpr const char* CannotRead = QT_TRANSLATE_NOOP("TFileUtil", "Cannot read file \"%1\". %2");

[[noreturn]] void FileError(const char* what, const std::string& path, const std::string& why) {
    throw Exception(FormatText(Translate("TFileUtil", what), {path, why}));
}

QString ToPath(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}

// The file a path names once symbolic links are followed, chains and relative links included;
// a dangling link gives the missing file it names. Writing there, not over the link, keeps the
// link a link (notes kept in a synced folder and linked into ours).
std::string ResolveLinks(const std::string& path) {
    std::string current = path;
    for (int hops = 0;; ++hops) {
        struct stat info {};
        if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return current;
        if (hops == 40)
            FileError(CannotCreate, path, std::strerror(ELOOP));
        std::vector<char> target(PATH_MAX);
        const ssize_t n = ::readlink(current.c_str(), target.data(), target.size());
        if (n < 0 || static_cast<size_t>(n) >= target.size())
            return current; // writing then fails with the system's reason
        const std::string link(target.data(), static_cast<size_t>(n));
        current = link.starts_with('/') ? link : current.substr(0, current.rfind('/') + 1) + link;
    }
}

// Writes `target`, the file `path` names (links followed); messages name `path`, the name the
// user knows.
void WriteResolved(const std::string& path, const std::string& target, std::string_view bytes,
                   bool sync) {
    const auto fail = [&path](const char* what, int error) {
        FileError(what, path, std::strerror(error));
    };
    struct stat existing {};
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode))
        fail(CannotCreate, EISDIR);
    // A read-only file means the user does not want it changed; renaming over it would.
    if (exists && (existing.st_mode & S_IWUSR) == 0)
        FileError(CannotCreate, path,
                  Translate("TFileUtil", QT_TRANSLATE_NOOP("TFileUtil", "The file is read-only.")));

    std::string temporary;
    int fd = -1;
    for (int attempt = 0; fd < 0; ++attempt) {
        temporary = TemporaryName(target, ::getpid(), attempt);
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && (errno != EEXIST || attempt > 100))
            fail(CannotCreate, errno);
    }
    const auto abandon = [&](const char* what) {
        const int error = errno;
        ::close(fd);
        ::unlink(temporary.c_str());
        fail(what, error);
    };
    if (exists && (existing.st_mode & 07777) != NewFileMode() &&
        ::fchmod(fd, existing.st_mode & 07777) != 0)
        abandon(CannotCreate);
    for (size_t written = 0; written < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0)
            errno = EIO;
        if (n <= 0)
            abandon(CannotWrite);
        written += static_cast<size_t>(n);
    }
    if (sync && ::fdatasync(fd) != 0)
        abandon(CannotWrite);
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        fail(CannotWrite, error);
    }
    // Without a sync, swap the two files instead of renaming over the old one: ext4 flushes a
    // file that replaces another by rename at once, which would cost the sync saved. The old
    // text then has the temporary name and goes.
    if (!sync && exists &&
        ::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0) {
        ::unlink(temporary.c_str());
        return;
    }
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        fail(CannotWrite, error);
    }
}

} // namespace

bool FileExists(const std::string& path) {
    const QFileInfo info(ToPath(path));
    return info.exists() && !info.isDir();
}

bool IsRegularFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::optional<std::string> ReadFileIfExists(const std::string& path) {
    const auto fail = [&path](const char* what, const std::string& why) {
        FileError(what, path, why);
    };
    const auto notRegular = [] {
        return Translate("TFileUtil", QT_TRANSLATE_NOOP("TFileUtil", "It is not a regular file."));
    };
    // Only a regular file is read: opening a FIFO would wait for a writer, and a device or a
    // socket holds no text of ours. The type is checked before opening and again on what was
    // opened, in case the file was swapped in between.
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return std::nullopt;
        fail(CannotOpen, std::strerror(errno));
    }
    if (!S_ISREG(info.st_mode))
        fail(CannotOpen, notRegular());
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        fail(CannotOpen, std::strerror(errno));
    std::string bytes;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        fail(CannotOpen, notRegular());
    }
    bytes.reserve(static_cast<size_t>(info.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int error = errno;
            ::close(fd);
            fail(CannotRead, std::strerror(error));
        }
        if (n == 0)
            break;
        bytes.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return bytes;
}

std::string ReadFileBytes(const std::string& path) {
    std::optional<std::string> bytes = ReadFileIfExists(path);
    if (!bytes)
        FileError(CannotOpen, path, std::strerror(ENOENT));
    return std::move(*bytes);
}

void RemoveStaleTemporaries(const std::string& folder,
                            const std::function<bool(const std::string& name)>& owned) {
    DIR* listing = ::opendir(folder.c_str());
    if (listing == nullptr)
        return;
    const std::string prefix = folder + (folder.ends_with('/') ? "" : "/");
    std::vector<std::string> stale;
    std::vector<std::string> links;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string name = entry->d_name;
        if ((entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) && owned(name)) {
            struct stat info {};
            if (::lstat((prefix + name).c_str(), &info) == 0 && S_ISLNK(info.st_mode))
                links.push_back(name);
        }
        const size_t mark = name.rfind(".tmp");
        const size_t dash = name.find('-', mark);
        if (mark == std::string::npos || mark == 0 || dash == std::string::npos)
            continue;
        int32_t pid = 0;
        int32_t attempt = 0;
        if (!TryStrToInt(std::string_view(name).substr(mark + 4, dash - mark - 4), pid) ||
            !TryStrToInt(std::string_view(name).substr(dash + 1), attempt) || pid <= 0 ||
            attempt < 0 || name != TemporaryName(name.substr(0, mark), pid, attempt) ||
            !owned(name.substr(0, mark)))
            continue;
        if (pid != ::getpid() && ::kill(pid, 0) != 0 && errno == ESRCH)
            stale.push_back(name);
    }
    ::closedir(listing);
    for (const std::string& name : stale)
        ::unlink((prefix + name).c_str());
    // A linked file is written beside its target, so that is where its temporaries are.
    for (const std::string& name : links) {
        std::string target;
        try {
            target = ResolveLinks(prefix + name);
        } catch (const Exception&) {
            continue; // a loop of links: nothing was ever written through it
        }
        const size_t slash = target.rfind('/');
        const std::string base = target.substr(slash + 1);
        RemoveStaleTemporaries(slash == std::string::npos ? "." : target.substr(0, slash + 1),
                               [&base](const std::string& other) { return other == base; });
    }
}

void WriteFileAtomic(const std::string& path, std::string_view bytes, bool sync) {
    WriteResolved(path, ResolveLinks(path), bytes, sync);
}

void SyncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::syncfs(fd);
    ::close(fd);
}

void WriteFilesAtomic(std::vector<TFileWrite>& writes) {
    // The files actually written: a linked note is written (and synced) beside its target.
    std::vector<std::string> targets(writes.size());
    std::atomic<size_t> next = 0;
    const auto work = [&] {
        for (size_t i = next++; i < writes.size(); i = next++) {
            try {
                targets[i] = ResolveLinks(writes[i].Path);
                WriteResolved(writes[i].Path, targets[i], writes[i].Bytes, false);
            } catch (const std::exception& error) {
                writes[i].Error = error.what();
            }
        }
    };
    const size_t helpers = std::min<size_t>(3, writes.size() / 16);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < helpers; ++i)
        threads.emplace_back(work);
    work();
    for (std::thread& thread : threads)
        thread.join();
    std::vector<std::string> folders;
    for (const std::string& target : targets) {
        if (target.empty())
            continue; // its links could not be followed; nothing was written
        const std::string folder = target.substr(0, target.rfind('/') + 1);
        if (std::find(folders.begin(), folders.end(), folder) == folders.end())
            folders.push_back(folder);
    }
    for (const std::string& folder : folders)
        SyncFolder(folder.empty() ? "." : folder);
}

std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\r' && c != '\n')
            continue;
        lines.emplace_back(text.substr(start, i - start));
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines.emplace_back(text.substr(start));
    return lines;
}

std::string ToCRLF(std::string_view text) {
    std::string result;
    result.reserve(text.size() + text.size() / 16);
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            result += "\r\n";
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            result += c;
        }
    }
    return result;
}

std::string JoinLinesCRLF(const std::vector<std::string>& lines) {
    size_t size = 0;
    for (const auto& line : lines)
        size += line.size() + 2;
    std::string text;
    text.reserve(size);
    for (const auto& line : lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

bool RenameFile(const std::string& from, const std::string& to) {
    return QFile::rename(ToPath(from), ToPath(to));
}

std::string NumberedFileName(std::string_view prefix, uint64_t number, std::string_view suffix) {
    constexpr size_t width = 12;
    std::string digits = std::to_string(number);
    if (digits.size() < width)
        digits.insert(0, width - digits.size(), '0');
    return std::string(prefix) + digits + std::string(suffix);
}

std::optional<uint64_t> FileNameNumber(std::string_view name, std::string_view prefix,
                                       std::string_view suffix) {
    if (name.size() <= prefix.size() + suffix.size() || !name.starts_with(prefix) ||
        !name.ends_with(suffix))
        return std::nullopt;
    const std::string_view digits =
        name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    uint64_t number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (error != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    return number;
}

std::vector<uint64_t> TakeInNumberedFiles(const std::string& folder, std::string_view prefix,
                                          std::string_view suffix, uint64_t& next) {
    RemoveStaleTemporaries(folder, [prefix, suffix](const std::string& name) {
        return FileNameNumber(name, prefix, suffix).has_value();
    });
    std::vector<uint64_t> numbers;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::optional<uint64_t> number =
            FileNameNumber(entry->path().filename().native(), prefix, suffix);
        if (!number)
            continue;
        next = std::max(next, *number + 1);
        if (entry->is_regular_file(error))
            numbers.push_back(*number);
    }
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}
