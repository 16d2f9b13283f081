#pragma once
// Shared helpers of the test executables.

#include <QString>
#include <QStringList>

// Folder of the source tree and of the build tree.
inline QString SourceDir() { return QStringLiteral(QUENLAR_SOURCE_DIR); }
inline QString BinaryDir() { return QStringLiteral(QUENLAR_BINARY_DIR); }

// The lines of a log file after its byte-order mark, split at CR LF.
QStringList LogFileLines(const QString& AFileName);
