#pragma once
// TStdFunctions: the registry of named one-argument functions of the
// expression parser (ISPOS, HASDATA, ISNULL, SIGN, ...).
//
// Names are compared without regard to case; a name can be registered once.
// Values are extended precision (long double).

#include <QMap>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <functional>

class TStdFunctions
{
public:
    using TFunctionEvent = std::function<long double(long double)>;

    struct TFunctionInfo
    {
        QString Name;
        TFunctionEvent OnCall; // may be empty: calling it then raises "OnCall unassigned: %s"
    };

    // Registers the standard functions.
    TStdFunctions();
    virtual ~TStdFunctions();
    TStdFunctions(const TStdFunctions&) = delete;
    TStdFunctions& operator=(const TStdFunctions&) = delete;

    // Raises EListError "String list does not allow duplicates" for a name
    // already registered (compared without regard to case).
    void RegisterFunction(const QString& AFunctionName, TFunctionEvent AOnCall);
    bool IsFunction(const QString& AName) const;
    // The registered function of that name: "Unknown function: %s" when there
    // is none, "OnCall unassigned: %s" when it has no method.
    long double CallFunction(const QString& AName, long double AValue) const;
    QStringList FunctionNames() const; // sorted, as registered

    // The script object "Std": "IsNull", "IsPos" and "IsNeg" (without regard
    // to case) of the first parameter; any other name raises
    // "Unknown method: %s".
    static QString ScriptObjectName() { return QStringLiteral("Std"); }
    QVariant ScriptCall(const QString& AMethodName, const QVariantList& AParams) const;

    // The standard functions: 1 or 0 (SIGN: -1, 0 or 1).
    static long double IsPos(long double X) { return X > 0 ? 1 : 0; }
    static long double IsNeg(long double X) { return X < 0 ? 1 : 0; }
    static long double IsNull(long double X) { return X == 0 ? 1 : 0; }
    static long double NonNeg(long double X) { return X >= 0 ? 1 : 0; }
    static long double NonPos(long double X) { return X <= 0 ? 1 : 0; }
    static long double Sign(long double X) { return X > 0 ? 1 : (X < 0 ? -1 : 0); }

private:
    QMap<QString, TFunctionInfo> FFunctions; // key: the name in capitals
};
