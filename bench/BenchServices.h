#pragma once

#include "platform/UPlatform.h"

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

// Platform services for benchmark programs: message boxes go to stderr and questions are
// answered No; the clock stands still; one screen, all of it free for notes.
class TBenchPrompt : public IPrompt {
public:
    void ShowMessage(const std::string& text) override { std::cerr << "message: " << text << "\n"; }
    void ShowError(const std::string& text) override { std::cerr << "error: " << text << "\n"; }
    bool Confirm(const std::string&) override { return false; }
};

class TBenchClock : public IClock {
public:
    TLocalDateTime LocalNow() const override { return {2006, 3, 7, 14, 5, 0}; }
    std::string ShortMonthName(int month) const override {
        static const char* const kNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
        return month >= 1 && month <= 12 ? kNames[month - 1] : "";
    }
    TTimeZoneInfo TimeZone() const override { return {}; }
};

class TBenchScreens : public IScreens {
public:
    static constexpr int DefaultWidth = 1280;
    static constexpr int DefaultHeight = 800;

    explicit TBenchScreens(int width = DefaultWidth, int height = DefaultHeight)
        : Width_(width), Height_(height) {}

    TScreenSize PrimaryScreenSize() const override { return {Width_, Height_}; }
    std::vector<TMonitor> Monitors() const override {
        return {{{0, 0, Width_, Height_}, {0, 0, Width_, Height_}}};
    }
    bool CompositorPlacesWindows() const override { return false; }

private:
    int Width_;
    int Height_;
};

// Writes a file of the benchmark's folder; a benchmark that cannot prepare its files ends.
inline void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out.good()) {
        std::cerr << "cannot write " << path << "\n";
        std::exit(EXIT_FAILURE);
    }
}
