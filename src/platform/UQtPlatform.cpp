/*
 * Implements the prompt, screen and clock interfaces on Qt. Message boxes open without a parent
 * under one fixed title. Screen geometry is turned into edge rectangles. Local time, month names
 * and time zone details are read from Qt's current system locale and zone. No state is kept
 * between calls.
 */
#include "platform/UQtPlatform.h"

#include <QApplication>
#include <QDateTime>
#include <QGuiApplication>
#include <QLocale>
#include <QMessageBox>
#include <QScreen>
#include <QTimeZone>

namespace {

// The title of every message box shown here.
const QString kTitle = QStringLiteral("VornNotes");

} // namespace

void TQtPrompt::ShowMessage(const std::string& text) {
    QMessageBox::information(nullptr, kTitle, QString::fromStdString(text));
}

void TQtPrompt::ShowError(const std::string& text) {
    QMessageBox::critical(nullptr, kTitle, QString::fromStdString(text));
}

bool TQtPrompt::Confirm(const std::string& text) {
    // Any answer other than Yes, including closing the box, counts as a refusal.
    return QMessageBox::question(nullptr, kTitle, QString::fromStdString(text),
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

std::vector<TMonitor> TQtScreens::Monitors() const {
    // TRect takes exclusive right and bottom edges, left + width, unlike QRect::right(). A screen
    // at x 0 and 1920 wide gives a right edge of 1920, not 1919.
    const auto toRect = [](const QRect& r) {
        return TRect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
    };
    std::vector<TMonitor> monitors;
    for (const QScreen* screen : QGuiApplication::screens())
        monitors.push_back({toRect(screen->geometry()), toRect(screen->availableGeometry())});
    return monitors;
}

TScreenSize TQtScreens::PrimaryScreenSize() const {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // With no primary screen, a default-constructed size is returned.
    if (screen == nullptr)
        return {};
    const QRect bounds = screen->geometry();
    return {bounds.width(), bounds.height()};
}

bool TQtScreens::CompositorPlacesWindows() const {
    // "wayland", and the variants such as "wayland-egl".
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

TLocalDateTime TQtClock::LocalNow() const {
    const QDateTime now = QDateTime::currentDateTime();
    const QDate date = now.date();
    const QTime time = now.time();
    return {date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second()};
}

std::string TQtClock::ShortMonthName(int month) const {
    // The month is 1-based, as QLocale::monthName expects, and is named in the system locale's
    // short form.
    return QLocale::system().monthName(month, QLocale::ShortFormat).toStdString();
}

TTimeZoneInfo TQtClock::TimeZone() const {
    const QTimeZone zone = QTimeZone::systemTimeZone();
    TTimeZoneInfo info;
    info.Known = zone.isValid();
    // For an unknown zone only Known is set; every other field keeps its default.
    if (!info.Known)
        return info;
    const QDateTime now = QDateTime::currentDateTime();
    info.HasDaylightTime = zone.hasDaylightTime();
    // Whether daylight time applies is judged at the current moment.
    info.InDaylightTime = zone.isDaylightTime(now);
    info.StandardName = zone.displayName(QTimeZone::StandardTime).toStdString();
    info.DaylightName = zone.displayName(QTimeZone::DaylightTime).toStdString();
    return info;
}
