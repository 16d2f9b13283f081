#include "LIB/Service/Ovrane.Utils.SaveFile.h"

#include "LIB/Service/Ovrane.Exceptions.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStringDecoder>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// QSaveFile is not used: it buffers, so write() succeeds with the data still
// in memory, and its commit() ignores a failing flush and renames the
// partial file into place; it also follows a symbolic link of the name.

namespace {

QString ErrorText(int AErrno)
{
    return QString::fromLocal8Bit(std::strerror(AErrno));
}

// The file that sfKeep replaces: the end of a chain of symbolic links, as
// far as it goes (a dangling link gives its target's name).
QString FollowLinks(const QString& AFileName)
{
    QFileInfo info(AFileName);
    for (int depth = 0; depth < 40 && info.isSymLink(); ++depth)
        info.setFile(info.symLinkTarget());
    return info.filePath();
}

// A new file beside ATarget, created exclusively (never through a link);
// -1 with errno set when that fails.
int CreateBeside(const QByteArray& ATarget, mode_t AMode, QByteArray& ATempName)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        ATempName = ATarget + '.' + QByteArray::number(QRandomGenerator::system()->generate(), 36);
        const int fd =
            ::open(ATempName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, AMode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

bool WriteAll(int AFile, const QByteArray& AData)
{
    const char* p = AData.constData();
    qsizetype left = AData.size();
    while (left > 0) {
        const ssize_t n = ::write(AFile, p, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        p += n;
        left -= n;
    }
    return true;
}

} // namespace

bool SaveFileWhole(const QString& AFileName, const QByteArray& AData, QString& AError,
                   TSaveFileAccess AAccess)
{
    const bool ownerOnly = AAccess == TSaveFileAccess::sfOwnerOnly;
    const bool follow = AAccess == TSaveFileAccess::sfKeep;
    const QByteArray target = QFile::encodeName(follow ? FollowLinks(AFileName) : AFileName);
    // The permissions to keep: those of the file replaced, never those of a
    // link. A new file gets the default permissions through the umask.
    struct stat old;
    const bool replacing = !ownerOnly && ::lstat(target.constData(), &old) == 0 && S_ISREG(old.st_mode);
    QByteArray temp;
    const int fd = CreateBeside(target, ownerOnly ? 0600 : 0666, temp);
    if (fd < 0) {
        AError = ErrorText(errno);
        return false;
    }
    // Each step runs only when the ones before it succeeded.
    bool ok = !replacing || ::fchmod(fd, old.st_mode & 07777) == 0;
    ok = ok && WriteAll(fd, AData);
    // Space that a file system reserves only when the data reaches the disk
    // (network file systems, quotas) is reported by fsync and close. A file
    // system without sync (EINVAL) has nothing to report.
    ok = ok && (::fsync(fd) == 0 || errno == EINVAL);
    int error = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && ::rename(temp.constData(), target.constData()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        ::unlink(temp.constData());
        AError = ErrorText(error);
    }
    return ok;
}

QString ReadTextFileWhole(const QString& AFileName)
{
    QFile file(AFileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EInOutError(QStringLiteral("Cannot open file \"%1\". %2").arg(AFileName, file.errorString()));
    const QByteArray data = file.readAll();
    const auto encoding = QStringConverter::encodingForData(data);
    QStringDecoder decoder(encoding.value_or(QStringConverter::Utf8));
    return decoder(data);
}
