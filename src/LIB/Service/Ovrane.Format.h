#pragma once
// Format: the classic format strings ("%s", "%d", "%.3d", "%-10s", "%.1f",
// "%g", "%x", "%0:s", "%*d", "%%") over a list of QVariant arguments, with
// the fixed Norwegian number settings (decimal comma).
//
// The format is interpreted here, never handed to printf, so a text from
// outside is safe both as an argument and as a format. A format that does not
// fit its arguments raises EConvertError
// "Format '%s' invalid or incompatible with argument".
//
//   Format("%s.%s: %s", {ClassName(this), "Load", e.Message()})
//   Format("%.3d", {7})           -> "007"
//   Format("%g", {1.5})           -> "1,5"

#include <QString>
#include <QVariant>
#include <QVariantList>

QString Format(const QString& AFormat, const QVariantList& AArgs);
