#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Whole-file reading and writing for the data files. Paths and contents are byte strings.

bool FileExists(const std::string& path);
// Whether the path names a regular file (following links): no folder, FIFO, socket or device.
bool IsRegularFile(const std::string& path);

// The whole file; raises Exception naming the file when it cannot be read or is no regular
// file (a FIFO is refused at once, not waited on).
std::string ReadFileBytes(const std::string& path);
// The same, or nothing when there is no such file.
std::optional<std::string> ReadFileIfExists(const std::string& path);

// Writes the whole file to a temporary file in the same folder and renames it over the old one,
// so a crash, a kill or a full disk never leaves a half-written file: the old one survives a
// failed write. A read-only file is refused. Raises Exception naming the file when writing
// fails. With `sync` the data reaches the disk before the rename; a caller writing many files
// may leave that out and call SyncFolder once at the end. A symbolic link is written through:
// the temporary file goes beside the file the link (chain) finally names and replaces that
// file, so the link stays; a dangling link creates the file it names.
void WriteFileAtomic(const std::string& path, std::string_view bytes, bool sync = true);
// Removes the temporary files that writes of processes killed mid-write left in the folder
// ("<name>.tmp<pid>-<n>" for a name that `owned` accepts and a process that is gone). Those of
// a running process, another copy of the program perhaps, are its writes in progress. For an
// owned name that is a symbolic link, the temporaries beside its target are looked at too.
void RemoveStaleTemporaries(const std::string& folder,
                            const std::function<bool(const std::string& name)>& owned);
// Waits until everything written to the file system that holds the folder is on the disk.
void SyncFolder(const std::string& folder);

struct TFileWrite {
    std::string Path;
    std::string Bytes;
    std::string Error; // empty when the file was written
};
// Writes every file as WriteFileAtomic does, several at a time, then syncs once: a thousand
// note files are saved while the disk answers a few requests, not a thousand one by one. A file
// that cannot be written gets its message in Error; the others are written all the same.
void WriteFilesAtomic(std::vector<TFileWrite>& writes);

// The lines of a text: CR LF, CR alone and LF alone each end a line; a final line break adds no
// empty line.
std::vector<std::string> SplitLines(std::string_view text);

// Every line break (CR LF, CR alone, LF alone) turned into CR LF.
std::string ToCRLF(std::string_view text);

// The lines, each followed by CR LF.
std::string JoinLinesCRLF(const std::vector<std::string>& lines);

// "<prefix>000000000042<suffix>": the number padded to 12 digits so that a listing sorted by
// name is also in order of number.
std::string NumberedFileName(std::string_view prefix, uint64_t number, std::string_view suffix);
// The number a NumberedFileName stands for; nothing for any other name (temporaries included).
std::optional<uint64_t> FileNameNumber(std::string_view name, std::string_view prefix,
                                       std::string_view suffix);

// The numbered files a former run left in a folder, in order of number, after the temporaries of
// their writes that a kill cut short are removed. `next` goes above every numbered name there,
// file or not, so that a new number never takes a name in use.
std::vector<uint64_t> TakeInNumberedFiles(const std::string& folder, std::string_view prefix,
                                          std::string_view suffix, uint64_t& next);

// Renames a file; false when it could not be renamed (an existing target is not replaced).
bool RenameFile(const std::string& from, const std::string& to);
