#include "EPR/QA/EPR.QA.Matrix.Column.h"

#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"

TPersonGridColumn::TPersonGridColumn(const QString& AVarName, const QString& ATitle)
    : fVarName(AVarName), fTitle(ATitle)
{
}

TPersonGridColumnList::TPersonGridColumnList(TVarCaptions* ACaptions) : fCaptions(ACaptions) {}

TPersonGridColumnList::~TPersonGridColumnList() = default;

bool TPersonGridColumnList::TryGetColumn(const QString& AVarName, TPersonGridColumn*& AGridColumn) const
{
    for (auto it = FItems.rbegin(); it != FItems.rend(); ++it)
        if (QString::compare((*it)->VarName(), AVarName, Qt::CaseInsensitive) == 0) {
            AGridColumn = it->get();
            return true;
        }
    AGridColumn = nullptr;
    return false;
}

bool TPersonGridColumnList::ContainsVariable(const QString& AVarName) const
{
    TPersonGridColumn* column = nullptr;
    return TryGetColumn(AVarName, column);
}

TPersonGridColumn* TPersonGridColumnList::Add(std::unique_ptr<TPersonGridColumn> AColumn)
{
    FItems.push_back(std::move(AColumn));
    return FItems.back().get();
}

void TPersonGridColumnList::Clear()
{
    FItems.clear();
}

TVarCaptions::TVarCaptions(ILog* ALog) : fLog(ALog) {}

void TVarCaptions::AfterLogin(IDatabaseConnection* Sender)
{
    fTitles.clear();
    fSQL = dynamic_cast<ISQL*>(Sender);
    try {
        if (!fSQL)
            throw EArgumentNilException(QStringLiteral("The interface ISQL is not assigned."));
        TDataSet* ds = fSQL->FastQuery(QStringLiteral("EXEC Report.GetColumnCaptions"));
        TCloseOnExit closer(ds);
        const TField& caption = ds->FieldByName(QStringLiteral("Caption"));
        const TField& varSpec = ds->FieldByName(QStringLiteral("VarSpec"));
        for (; !ds->Eof(); ds->Next())
            SetVariableTitle(varSpec.AsString(), caption.AsString());
    } catch (const std::exception& E) {
        fTitles.clear();
        if (fLog)
            fLog->SilentWarning(ExceptionMessage(E));
    }
}

QString TVarCaptions::GetNamePath() const
{
    return ClassName(this);
}

QString TVarCaptions::GetDisplayName() const
{
    return QStringLiteral("Variable captions");
}

bool TVarCaptions::TryGetTitle(const QString& AVarName, QString& ATitle) const
{
    const auto found = fTitles.constFind(AVarName);
    if (found == fTitles.cend()) {
        ATitle = AVarName;
        return false;
    }
    ATitle = found.value();
    return true;
}

bool TVarCaptions::TryGetSubtitle(const QString& AVarName, QString& ASubtitle) const
{
    Q_UNUSED(AVarName);
    ASubtitle.clear();
    return false;
}

void TVarCaptions::SetVariableTitle(const QString& AVarName, const QString& ACaption)
{
    OVRANE_CHECK(!ACaption.isEmpty());
    fTitles.insert(AVarName, ACaption);
}
