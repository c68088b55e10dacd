#pragma once

#include <QString>

#include <string>
#include <string_view>

// Text files and rule strings are byte strings in UTF-8. Bytes that are not valid UTF-8 were
// written on Windows and are read as Windows-1252 (ToValidUtf8), so no byte of them is lost or
// shown as a replacement character.
QString DecodeText(std::string_view bytes);
std::string EncodeText(const QString& text);
