/*
 * Makes the shared application a widgets QApplication, using the offscreen platform when
 * QT_QPA_PLATFORM is unset or empty, and drops one offscreen-plugin message from Qt's log while
 * passing every other message to the previous handler.
 */
#include "TestApplication.h"

#include "CoreApplication.h"

#include <QApplication>

#include <memory>

void EnsureApplication() {
    EnsureApplicationObject([](int& argc, char** argv) -> std::unique_ptr<QCoreApplication> {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
        auto app = std::make_unique<QApplication>(argc, argv);
        // The offscreen platform says so for every window shown; nothing else is kept quiet.
        static const QtMessageHandler previous = qInstallMessageHandler(
            [](QtMsgType type, const QMessageLogContext& context, const QString& message) {
                if (message != QStringLiteral("This plugin does not support raise()"))
                    previous(type, context, message);
            });
        return app;
    });
}
