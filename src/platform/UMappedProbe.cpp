/*
 * When VORN_REPORT_MAPPED holds a positive count, watches every object's events until that many
 * distinct windows have been exposed, then prints one line with the count, the wall-clock time in
 * nanoseconds and the peak memory, and ends the event loop.
 */
#include "platform/UMappedProbe.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWindow>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <set>
#include <string>

namespace {

long PeakMemoryKB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // VmHWM is the peak resident set size in kB; the number follows the six-character label.
        // -1 when the line is absent.
        if (line.rfind("VmHWM:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return -1;
}

class TMappedProbe : public QObject {
public:
    explicit TMappedProbe(long count) : QObject(QCoreApplication::instance()), Count_(count) {}

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        // Done_ stops a second report while the exit is pending; a window exposed twice counts
        // once in the set.
        if (event->type() == QEvent::Expose && !Done_) {
            auto* window = qobject_cast<QWindow*>(object);
            if (window != nullptr && window->isExposed())
                Exposed_.insert(window);
            if (static_cast<long>(Exposed_.size()) >= Count_) {
                Done_ = true;
                timespec now{};
                clock_gettime(CLOCK_REALTIME, &now);
                std::printf("mapped %ld %lld %ld\n", Count_,
                            static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec,
                            PeakMemoryKB());
                std::fflush(stdout);
                QCoreApplication::exit(0);
            }
        }
        return false;
    }

private:
    long Count_;
    bool Done_ = false;
    std::set<QWindow*> Exposed_;
};

} // namespace

void InstallMappedProbe() {
    const char* count = std::getenv("VORN_REPORT_MAPPED");
    if (count == nullptr || std::atol(count) <= 0)
        return;
    // The probe's parent is the application object, which owns and deletes it.
    QCoreApplication::instance()->installEventFilter(new TMappedProbe(std::atol(count)));
}
