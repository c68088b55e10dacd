/*
 * Builds the texts shown by the notes list, its find command and undelete, and decides whether a
 * note matches a search. Messages go through Translate and FormatText, so "%1" and "%2" stand for
 * the given values in that order.
 */
#include "session/UNotesList.h"

#include "platform/ULanguage.h"
#include "storage/UConvert.h"

#include <algorithm>

namespace {

// Only the letters A to Z are lowered; any other byte, including every byte of a multi-byte
// character, stays as it is.
constexpr char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

std::string NotesListEntryText(int32_t id, bool isChat, bool isSystemNote) {
    const char* kind = isChat ? "Vorn-Chat [" : isSystemNote ? "System Vorn-Note [" : "Vorn-Note [";
    return kind + std::to_string(id) + "]";
}

bool NoteMatches(std::string_view noteText, std::string_view searchText, bool matchCase) {
    if (searchText.empty())
        return false;
    if (matchCase)
        return noteText.find(searchText) != std::string_view::npos;
    // The predicate lowers both sides, so searching "bC" in "Abc" without match case finds it at
    // the second byte.
    return std::search(noteText.begin(), noteText.end(), searchText.begin(), searchText.end(),
                       [](char a, char b) { return LowerAscii(a) == LowerAscii(b); }) !=
           noteText.end();
}

std::string NoMatchMessage(std::string_view searchText, bool matchCase) {
    // The quoted text is lowered exactly as NoteMatches compared it, so the message shows the form
    // that was searched.
    const std::string used = matchCase ? std::string(searchText) : LowerCaseAscii(searchText);
    return FormatText(Translate("TNotesList", "Searched all notes and did not find \"%1\""),
                      {used});
}

std::string UndeleteRenameFailedMessage(const std::string& from, const std::string& to) {
    return FormatText(
        Translate("TNotesList", "Cannot rename file %1 to \r\n%2.\r\nWill create a new note"),
        {from, to});
}

std::string UndeleteWithoutNumberMessage(const std::string& file) {
    return FormatText(Translate("TNotesList",
                                "The name of the file \"%1\" holds no note number.\r\n"
                                "The file will be opened as a new note."),
                      {file});
}
