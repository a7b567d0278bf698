#include "ui/AppTitle.h"

#include <QCoreApplication>

namespace kelvara {

QString applicationTitleFromPath(const QString& executablePath)
{
    // Only "/" separates folders here; a "\" is part of a Linux file name.
    QString name = executablePath.mid(executablePath.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        name.truncate(dot);
    if (name.isEmpty())
        return name;
    // The first character stays as it is, even when it takes two UTF-16 units.
    const qsizetype first = name.front().isHighSurrogate() && name.size() > 1 ? 2 : 1;
    return name.left(first) + name.mid(first).toLower();
}

QString applicationTitle()
{
    return applicationTitleFromPath(QCoreApplication::applicationFilePath());
}

} // namespace kelvara
