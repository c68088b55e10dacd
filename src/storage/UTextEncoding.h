#pragma once

#include <string>
#include <string_view>

// Any bytes as valid UTF-8. Every well-formed UTF-8 sequence stays as it is; every other byte
// was written on Windows in its ANSI code page and becomes its Windows-1252 character (80 the
// euro sign, 93 and 94 curly quotes, 96 and 97 dashes...). The five bytes that code page leaves
// undefined (81 8D 8F 90 9D) become the control characters U+0081 and so on, as Windows reads
// them. Overlong forms, surrogates and code points above U+10FFFF are not well-formed, so a
// file with one stray byte keeps every letter around it and no byte is lost.
std::string ToValidUtf8(std::string_view bytes);
