/*
 * Builds note file paths from the program folder, lists and parses note file names, and hands out
 * new note numbers. Deleting a note renames the live file to its ".~txt" name, and a deleted file
 * already there is first moved to a numbered spare name. NoteIdFromFileName reads the number back
 * from any of these names, and TNoteCounter keeps the highest number seen so that new notes go
 * above it.
 */
#include "storage/UNoteFiles.h"
#include "platform/ULanguage.h"

#include "storage/UConvert.h"
#include "storage/UFileUtil.h"

#include <QDir>

#include <algorithm>
#include <limits>

// std::to_string puts the '-' first and the zeros go before it, so -5 at width 4 gives "00-5"; a
// number wider than `width` stays whole.
std::string PadNumber(int32_t number, int width) {
    std::string text = std::to_string(number);
    if (static_cast<int>(text.size()) < width)
        text.insert(0, static_cast<size_t>(width) - text.size(), '0');
    return text;
}

std::string NotesFolder(const std::string& appFolder) {
    // No separator is added, so appFolder must already end with '/'.
    return appFolder + "vornnotes";
}

std::string NoteFileName(const std::string& appFolder, int32_t id) {
    return NotesFolder(appFolder) + "/vornnote" + PadNumber(id, 4) + ".txt";
}

std::string DeletedNoteFileName(const std::string& appFolder, int32_t id) {
    return NotesFolder(appFolder) + "/vornnote" + PadNumber(id, 4) + ".~txt";
}

bool MoveNoteFileToDeleted(const std::string& appFolder, int32_t id) {
    const std::string live = NoteFileName(appFolder, id);
    const std::string deleted = DeletedNoteFileName(appFolder, id);
    if (!FileExists(live))
        return false;
    if (FileExists(deleted)) {
        // Example: with "vornnote0007.~txt" and "vornnote0007.1.~txt" present, spare reaches 2 and
        // the older deleted file becomes "vornnote0007.2.~txt".
        const std::string stem = NotesFolder(appFolder) + "/vornnote" + PadNumber(id, 4) + ".";
        int spare = 1;
        while (FileExists(stem + std::to_string(spare) + ".~txt"))
            ++spare;
        // If this rename fails, the live file is left untouched.
        if (!RenameFile(deleted, stem + std::to_string(spare) + ".~txt"))
            return false;
    }
    return RenameFile(live, deleted);
}

std::vector<std::string> ListNoteFiles(const std::string& appFolder, bool deleted) {
    // decodeName and encodeName use Qt's local file name encoding, so listed names convert back to
    // the byte paths the other functions use.
    const QDir folder(QFile::decodeName(QByteArray::fromStdString(NotesFolder(appFolder))));
    const QStringList filter{deleted ? QStringLiteral("vornnote*.~txt")
                                     : QStringLiteral("vornnote*.txt")};
    // Hidden entries count. Without QDir::CaseSensitive the pattern ignores letter case.
    const QStringList names = folder.entryList(filter, QDir::Files | QDir::Hidden, QDir::Unsorted);
    const std::string prefix = NotesFolder(appFolder) + "/";
    std::vector<std::string> result;
    result.reserve(static_cast<size_t>(names.size()));
    for (const QString& name : names) {
        // Only regular files (or links to them) are notes: reading a FIFO would hang, and a
        // socket or a device holds no text.
        std::string file = QFile::encodeName(name).toStdString();
        if (IsRegularFile(prefix + file))
            result.push_back(std::move(file));
    }
    return result;
}

int32_t NoteIdFromFileName(const std::string& fileName) {
    const size_t slash = fileName.rfind('/');
    const std::string name =
        LowerCaseAscii(slash == std::string::npos ? fileName : fileName.substr(slash + 1));
    const std::string prefix = "vornnote";
    if (name.compare(0, prefix.size(), prefix) != 0)
        return -1;
    // Example: "VornNote0007.2.~TXT" is lower-cased; its extension after the last dot is ".~txt",
    // and the text after the prefix, cut at its first dot, is "0007", so the id is 7.
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos)
        return -1;
    const std::string extension = name.substr(dot);
    if (extension != ".txt" && extension != ".~txt")
        return -1;
    std::string rest = name.substr(prefix.size());
    rest = rest.substr(0, rest.find('.'));
    int32_t id = -1;
    // Anything TryStrToInt does not accept gives -1.
    return TryStrToInt(rest, id) ? id : -1;
}

void TNoteCounter::Raise(int32_t id) {
    // The counter only rises; a lower id leaves it unchanged.
    Highest_ = std::max(Highest_, id);
}

int32_t TNoteCounter::NextNoteId() {
    // Incrementing the largest int32_t would overflow, so the counter raises an Exception instead.
    if (Highest_ == std::numeric_limits<int32_t>::max())
        throw Exception(
            Translate("TNoteCounter",
                      "No note number is left: a note file carries the highest number there is."));
    return ++Highest_;
}
