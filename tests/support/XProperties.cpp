#include "tests/support/XProperties.h"

#include <QProcess>
#include <QRegularExpression>

namespace quorvane {

namespace {

QString xprop(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("xprop"), QStringList{QStringLiteral("-notype")} + arguments);
    if (!process.waitForFinished(20000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

QList<quint64> windowIds(const QString& printed)
{
    // "NAME:  window id # 0x1a00005, 0x1c00003"
    QList<quint64> ids;
    const qsizetype start = printed.indexOf(QLatin1String("window id #"));
    if (start < 0)
        return ids;
    static const QRegularExpression hex(QStringLiteral("0x[0-9a-fA-F]+"));
    for (const QRegularExpressionMatch& match : hex.globalMatch(printed.mid(start))) {
        bool ok = false;
        const quint64 id = match.captured().toULongLong(&ok, 16);
        if (ok && id != 0)
            ids.append(id);
    }
    return ids;
}

} // namespace

QString windowProperty(quint64 window, const char* name)
{
    return xprop({QStringLiteral("-id"), QString::number(window), QString::fromLatin1(name)}).trimmed();
}

QStringList windowAtoms(quint64 window, const char* name)
{
    // "NAME = ATOM_A, ATOM_B", or "NAME:  not found."
    const QString printed = windowProperty(window, name);
    const qsizetype equals = printed.indexOf(QLatin1String(" = "));
    if (equals < 0)
        return {};
    QStringList atoms = printed.mid(equals + 3).split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (QString& atom : atoms)
        atom = atom.trimmed();
    return atoms;
}

quint64 windowOfProperty(quint64 window, const char* name)
{
    const QList<quint64> ids = windowIds(windowProperty(window, name));
    return ids.isEmpty() ? 0 : ids.first();
}

QString wmState(quint64 window)
{
    // "WM_STATE:\n\t\twindow state: Iconic\n\t\ticon window: 0x0"
    static const QRegularExpression state(QStringLiteral("window state: (\\w+)"));
    return state.match(windowProperty(window, "WM_STATE")).captured(1);
}

quint64 rootWindowProperty(const char* name)
{
    const QList<quint64> ids = rootWindowList(name);
    return ids.isEmpty() ? 0 : ids.first();
}

QList<quint64> rootWindowList(const char* name)
{
    return windowIds(xprop({QStringLiteral("-root"), QString::fromLatin1(name)}));
}

} // namespace quorvane
