#include "LIB/Service/Ovrane.Utils.FileVersion.h"

#include <QByteArrayView>
#include <QDir>
#include <QFile>
#include <QFileInfo>

QString TFileVersionHelper::GetBackupFileName(const QString& AFileName)
{
    const QFileInfo info(AFileName);
    const QString name = info.fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString base = dot > 0 ? name.left(dot) : name;
    const QString extension = dot > 0 ? name.mid(dot) : QString();
    const QString backup = base + QLatin1Char('.') + GetFileVersion(AFileName) + extension;
    const QString folder = QFileInfo(AFileName).path();
    return AFileName.contains(QLatin1Char('/')) ? folder + QLatin1Char('/') + backup : backup;
}

QString TFileVersionHelper::GetFileVersion(const QString& AFileName)
{
    QFile file(AFileName);
    if (!file.open(QIODevice::ReadOnly) || file.size() == 0)
        return QString();
    const uchar* bytes = file.map(0, file.size());
    if (!bytes)
        return QString();
    const QByteArrayView data(reinterpret_cast<const char*>(bytes), file.size());
    // The reader's own search text is in this program too: only a marker
    // followed by a digit counts.
    const QByteArrayView marker("QUENLAR-FILEVERSION=");
    QString result;
    for (qsizetype at = data.indexOf(marker); at >= 0; at = data.indexOf(marker, at + 1)) {
        qsizetype end = at + marker.size();
        if (end >= data.size() || data[end] < '0' || data[end] > '9')
            continue;
        const qsizetype start = end;
        while (end < data.size() && end - start < 64 &&
               ((data[end] >= '0' && data[end] <= '9') || data[end] == '.'))
            ++end;
        result = QString::fromLatin1(data.sliced(start, end - start));
        break;
    }
    file.unmap(const_cast<uchar*>(bytes));
    return result;
}
