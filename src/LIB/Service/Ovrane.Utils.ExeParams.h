#pragma once
// TExeParams: the raw command-line arguments of the process, one item each
// (the program path first), unparsed, looked up without regard to letter
// case. GlobalExeParams() is the one list of the process.

#include <QString>
#include <QStringList>

// The program path followed by every argument as the platform split them
// (quotes removed). Taken from QCoreApplication when one exists, else from
// the process's own command line.
QStringList ProgramArguments();

class TExeParams
{
public:
    // The arguments of this process.
    TExeParams();
    // A given argument list, the program path first.
    explicit TExeParams(const QStringList& AArguments);

    int Count() const { return int(FItems.size()); }
    // Argument AIndex, 0 being the program path; EListError when out of range.
    QString Get(int AIndex) const;
    const QStringList& Items() const { return FItems; }
    // Index of the first argument equal to AText, or -1.
    int IndexOf(const QString& AText) const;
    // Index of the first name=value argument with the name AName, or -1.
    int IndexOfName(const QString& AName) const;
    // The value of the first name=value argument named AName; empty when none.
    QString Values(const QString& AName) const;

    // When an argument AKey=value exists, AValue becomes its value and the
    // answer is true; otherwise AValue is untouched and the answer false.
    bool GetOverride(const QString& AKey, QString& AValue) const;
    // True when an argument equals "AutoClose" / "AutoRun" (letter case ignored).
    bool AutoClose() const;
    bool AutoRun() const;

private:
    QStringList FItems;
};

// The one list of the process, made from its command line on first use.
const TExeParams& GlobalExeParams();
// Replaces the process's list by one of the given arguments (for tests of
// code that reads GlobalExeParams()).
void ReplaceGlobalExeParams(const QStringList& AArguments);
