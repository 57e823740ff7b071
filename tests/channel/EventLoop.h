#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>

#include <functional>

namespace quorvane {

// One application object for all the tests of a program: the sockets and the child processes
// need its event loop.
inline QCoreApplication& channelTestApp()
{
    static int argc = 1;
    static char name[] = "channel_tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
    return application;
}

// Runs the event loop until `done` holds; false when `timeoutMs` pass first.
inline bool runUntil(const std::function<bool()>& done, int timeoutMs = 10000)
{
    channelTestApp();
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    return done();
}

} // namespace quorvane
