/*
 * Builds a note's title from a template by replacing every "$id$" with the note's number and
 * prefixing "System " for a system note. Also takes a text's first line.
 */
#include "note/UNoteTitle.h"

std::string ReplaceAll(std::string_view text, std::string_view pattern,
                       std::string_view replacement) {
    if (pattern.empty())
        return std::string(text);
    std::string result;
    size_t from = 0;
    for (size_t found = text.find(pattern); found != std::string_view::npos;
         found = text.find(pattern, from)) {
        result.append(text.substr(from, found - from)).append(replacement);
        // The search resumes after the match, so matches never overlap and inserted text is never
        // searched again.
        from = found + pattern.size();
    }
    return result.append(text.substr(from));
}

std::string NoteTitleText(std::string_view titleTemplate, int32_t id, bool systemNote) {
    const std::string title = ReplaceAll(titleTemplate, "$id$", std::to_string(id));
    return systemNote ? "System " + title : title;
}

std::string FirstLine(std::string_view text) {
    // Without a line break, find_first_of gives npos and substr keeps the whole text.
    return std::string(text.substr(0, text.find_first_of("\r\n")));
}
