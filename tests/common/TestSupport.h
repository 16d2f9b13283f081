#pragma once
// Shared helpers of the test executables.

#include <QString>

// Folder of the source tree and of the build tree.
inline QString SourceDir() { return QStringLiteral(QUENLAR_SOURCE_DIR); }
inline QString BinaryDir() { return QStringLiteral(QUENLAR_BINARY_DIR); }
