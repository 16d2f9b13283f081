#pragma once
// The problem types: a type character (the status of a problem), whether
// the type is active, and its description; and the dictionary of the types
// read from dbo.MetaProblemType.

#include "LIB/Service/Ovrane.Classes.Subject.h"
#include "LIB/Service/Ovrane.Interfaces.ListBox.h"

#include <QChar>
#include <QString>
#include <QList>
#include <QPair>
#include <map>
#include <memory>

class TDataSet;

// Lines with an object attached to each (not owned by the lines).
using TObjectStrings = QList<QPair<QString, QObject*>>;

class TMetaProblemType : public TExposed, public ICodedValue
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "EPR.Problem.MetaProblemType")
    Q_PROPERTY(QString ProbDesc READ ProbDesc)
    Q_PROPERTY(bool ProbActive READ ProbActive)

public:
    TMetaProblemType() = default;
    TMetaProblemType(QChar AProbType, bool AProbActive, const QString& AProbDesc);

    QChar ProbType() const { return FProbType; }
    bool ProbActive() const { return FProbActive; }
    QString ProbDesc() const { return FProbDesc; }

    // "ProbType" (its first character, #0 when empty), "ProbActive" (= 1)
    // and "ProbDesc" of the current row.
    void Load(TDataSet* ADataset);
    // "<type> - <description>".
    QString AsString() const;

    // ICodedValue: the type character, the description, and the status
    // word: "?" for "?", "Aktuelt" for "A", "C" and "R", "Tidligere" for
    // "P" and "X", else empty.
    QString GetCode() override { return QString(FProbType); }
    QString GetText() override { return FProbDesc; }
    QString GetValue() override;

private:
    QChar FProbType = QChar(0);
    bool FProbActive = false;
    QString FProbDesc;
};

// The types by character, owned.
class TMetaProblemTypeList
{
public:
    // Empties the list, then adds one type per row; a character held
    // already raises EListError "Duplicates not allowed". The data set is
    // closed whatever happens.
    void Load(TDataSet* ADataset);
    void Clear() { FTypes.clear(); }
    int Count() const { return int(FTypes.size()); }
    // Null when the character is not a type.
    TMetaProblemType* Find(QChar AProbType) const;
    bool TryGetValue(QChar AProbType, TMetaProblemType*& AType) const;
    // Clears the lines, then adds every type's AsString with the type
    // attached, in character order.
    void PopulateStrings(TObjectStrings& AItems) const;
    const std::map<QChar, std::unique_ptr<TMetaProblemType>>& Types() const { return FTypes; }

private:
    std::map<QChar, std::unique_ptr<TMetaProblemType>> FTypes;
};
