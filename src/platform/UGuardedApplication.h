#pragma once

#include <QApplication>

#include <functional>
#include <string>

// The application object with the last guard around the event loop: an error that escapes
// every command's own reporting is reported here and the event that raised it is dropped, so
// the program and every unsaved note live on.
class TGuardedApplication : public QApplication {
    Q_OBJECT

public:
    TGuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

    // Where escaped errors go; until set, to standard error.
    void SetReporter(std::function<void(const std::string&)> reporter) {
        Reporter_ = std::move(reporter);
    }

    bool notify(QObject* receiver, QEvent* event) override;

private:
    std::function<void(const std::string&)> Reporter_;
};
