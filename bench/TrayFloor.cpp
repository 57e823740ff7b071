// The floor for the client hidden in the tray: a tray icon with a one-item menu and one HTTP GET
// every two minutes, no web engine and no window.
//
//   quorvane_bench_tray_floor URL     (or QUORVANE_BENCH_POLL_URL=URL)
//
// QUORVANE_BENCH_POLL_MS shortens the interval, as it does for quorvane_bench_client.

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QUrl>
#include <cstdio>

namespace {

int pollInterval()
{
    bool ok = false;
    const int value = qEnvironmentVariable("QUORVANE_BENCH_POLL_MS").toInt(&ok);
    return ok && value > 0 ? value : 120 * 1000;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // No window is ever shown: only the menu's action ends the program.
    app.setQuitOnLastWindowClosed(false);
    const QStringList arguments = app.arguments();
    const QUrl url(arguments.size() > 1 ? arguments.at(1) : qEnvironmentVariable("QUORVANE_BENCH_POLL_URL"));
    if (!url.isValid() || url.scheme() != QLatin1String("http")) {
        std::fprintf(stderr, "usage: quorvane_bench_tray_floor URL (or QUORVANE_BENCH_POLL_URL)\n");
        return 2;
    }

    QPixmap pixmap(22, 22);
    pixmap.fill(QColor(0x2b, 0x6c, 0xb0));
    QMenu menu;
    QObject::connect(menu.addAction(QString::fromUtf8("退出")), &QAction::triggered, &app,
                     &QApplication::quit);
    QSystemTrayIcon tray{QIcon(pixmap)};
    tray.setToolTip(QStringLiteral("Quorvane"));
    tray.setContextMenu(&menu);
    tray.show();
    // The bench reads this from the log: a floor without a tray would weigh less than one.
    std::fprintf(stderr, "tray available: %s\n", QSystemTrayIcon::isSystemTrayAvailable() ? "yes" : "no");

    QNetworkAccessManager network;
    auto poll = [&network, &url] {
        QNetworkRequest request(url);
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        QNetworkReply* reply = network.get(request);
        QObject::connect(reply, &QNetworkReply::finished, reply, [reply] {
            // Read as the client reads a poll's answer, then let go of it.
            reply->readAll();
            reply->deleteLater();
        });
    };
    QTimer timer;
    timer.setInterval(pollInterval());
    QObject::connect(&timer, &QTimer::timeout, &app, poll);
    timer.start();
    // The client polls once it has signed in, so does the floor.
    poll();
    return app.exec();
}
