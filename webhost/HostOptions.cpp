#include "webhost/HostOptions.h"

namespace quorvane {

namespace {

const QString kDiscardOption = QStringLiteral("--page-discard-ms=");

} // namespace

QStringList hostArguments(const WebWindowsOptions& options)
{
    QStringList arguments;
    if (options.hiddenPageDiscardDelay)
        arguments << kDiscardOption + QString::number(options.hiddenPageDiscardDelay->count());
    return arguments;
}

WebWindowsOptions hostOptionsFrom(const QStringList& arguments)
{
    WebWindowsOptions options;
    for (const QString& argument : arguments) {
        if (!argument.startsWith(kDiscardOption))
            continue;
        bool ok = false;
        const qint64 milliseconds = argument.mid(kDiscardOption.size()).toLongLong(&ok);
        if (ok && milliseconds > 0)
            options.hiddenPageDiscardDelay = std::chrono::milliseconds(milliseconds);
    }
    return options;
}

} // namespace quorvane
