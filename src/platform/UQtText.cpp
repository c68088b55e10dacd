/*
 * Decodes file bytes to QString through ToValidUtf8 and encodes back to UTF-8 bytes.
 */
#include "platform/UQtText.h"

#include "storage/UTextEncoding.h"

QString DecodeText(std::string_view bytes) {
    const std::string text = ToValidUtf8(bytes);
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string EncodeText(const QString& text) {
    return text.toStdString();
}
