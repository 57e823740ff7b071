#include "channel/ChannelArgument.h"

#include <algorithm>

namespace quorvane {

QString channelArgument(int fd)
{
    return QString(kChannelFdOption) + QString::number(fd);
}

int channelDescriptorIn(const QStringList& arguments)
{
    int fd = -1;
    int found = 0;
    for (const QString& argument : arguments) {
        if (!argument.startsWith(kChannelFdOption))
            continue;
        ++found;
        const QStringView digits = QStringView(argument).sliced(kChannelFdOption.size());
        bool ok = !digits.isEmpty() && std::all_of(digits.begin(), digits.end(), [](QChar c) {
            return c >= QLatin1Char('0') && c <= QLatin1Char('9');
        });
        fd = ok ? digits.toInt(&ok) : -1;
        if (!ok)
            fd = -1;
    }
    return found == 1 && fd > 2 ? fd : -1;
}

} // namespace quorvane
