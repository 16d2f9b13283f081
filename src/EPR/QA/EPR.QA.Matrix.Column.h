#pragma once
// The data columns of the quality-indicator grid and their captions.
//
//   TPersonGridColumn      one variable's column with its title
//   TPersonGridColumnList  the columns in display order, owning them
//   TVarCaptions           the captions of the variables, read from the
//                          database after every login

#include "EPR/QA/EPR.QA.Matrix.Interfaces.h"
#include "LIB/Service/Ovrane.Database.Interfaces.h"

#include <QHash>
#include <memory>
#include <vector>

class ILog;
class ISQL;

class TPersonGridColumn : public IPersonGridColumn
{
public:
    TPersonGridColumn(const QString& AVarName, const QString& ATitle);

    // IVarName, IPersonGridColumn
    QString GetVarName() const override { return fVarName; }
    QString GetTitle() const override { return fTitle; }
    QString GetSubtitle() const override { return fSubtitle; }

    const QString& VarName() const { return fVarName; }
    const QString& Title() const { return fTitle; }
    const QString& Subtitle() const { return fSubtitle; }
    void SetSubtitle(const QString& AValue) { fSubtitle = AValue; }

private:
    QString fVarName, fTitle, fSubtitle;
};

class TVarCaptions;

class TPersonGridColumnList
{
public:
    explicit TPersonGridColumnList(TVarCaptions* ACaptions = nullptr);
    ~TPersonGridColumnList();
    TPersonGridColumnList(const TPersonGridColumnList&) = delete;
    TPersonGridColumnList& operator=(const TPersonGridColumnList&) = delete;

    // The last column whose variable name equals AVarName, letter case
    // ignored; false when none.
    bool TryGetColumn(const QString& AVarName, TPersonGridColumn*& AGridColumn) const;
    bool ContainsVariable(const QString& AVarName) const;

    TPersonGridColumn* Add(std::unique_ptr<TPersonGridColumn> AColumn);
    int Count() const { return int(FItems.size()); }
    TPersonGridColumn* Item(int AIndex) const { return FItems[size_t(AIndex)].get(); }
    void Clear();

private:
    std::vector<std::unique_ptr<TPersonGridColumn>> FItems;
    TVarCaptions* fCaptions; // not owned
};

class TVarCaptions : public ILoginObserver, public ITitleDictionary
{
public:
    explicit TVarCaptions(ILog* ALog);

    // ILoginObserver: keeps the connection's ISQL and reads
    // "EXEC Report.GetColumnCaptions"; a failure is a silent warning and
    // leaves no captions.
    void AfterLogin(IDatabaseConnection* Sender) override;
    QString GetNamePath() const override;
    QString GetDisplayName() const override;

    // ITitleDictionary
    bool TryGetTitle(const QString& AVarName, QString& ATitle) const override;
    // Always empty and false.
    bool TryGetSubtitle(const QString& AVarName, QString& ASubtitle) const override;

    // EAssertionFailed for an empty caption.
    void SetVariableTitle(const QString& AVarName, const QString& ACaption);
    int Count() const { return int(fTitles.size()); }

private:
    QHash<QString, QString> fTitles;
    ILog* fLog;
    ISQL* fSQL = nullptr;
};
