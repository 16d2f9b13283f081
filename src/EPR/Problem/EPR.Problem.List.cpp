#include "EPR/Problem/EPR.Problem.List.h"

#include "EPR/Problem/EPR.Problem.Suggestion.h"
#include "LIB/Service/Ovrane.Database.DataSet.h"
#include "LIB/Service/Ovrane.DateTime.h"
#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"

#include <QRegularExpression>

namespace {

// The regular expression, or an invalid one after a silent warning naming
// it.
QRegularExpression CompiledPattern(const QString& APattern, ILog* ALog, const QString& AWhere)
{
    QRegularExpression pattern(APattern);
    if (!pattern.isValid() && ALog)
        ALog->SilentWarningFmt(QStringLiteral("%s: ugyldig mønster \"%s\": %s"),
                               {AWhere, APattern, pattern.errorString()});
    return pattern;
}

} // namespace

TClinProblemList::TClinProblemList(const QString& AName, ISQL* ASQL, ILog* ALog)
    : TEPRObjectList(AName, ASQL, ALog), fMetaProblemTypes(std::make_unique<TMetaProblemTypeList>())
{
}

TClinProblemList::~TClinProblemList() = default;

void TClinProblemList::AfterConstruction()
{
    TEPRObjectList::AfterConstruction();
    FSuggestions = MakeOwned<TSuggestionList>(Log());
}

void TClinProblemList::BeforeDestruction()
{
    FSuggestions.reset();
    TEPRObjectList::BeforeDestruction();
}

void TClinProblemList::AfterLogin(IDatabaseConnection* Sender)
{
    if (Sender && !Sender->GetConnected())
        return;
    // Code lists that cannot be read leave the problems without their code
    // systems and types; the login goes on for the other modules.
    try {
        {
            TDataSet* data = SQL()->FastQuery(QStringLiteral("SELECT ListId,DxSystem FROM dbo.MetaNomList"));
            TCloseOnExit closer(data);
            for (; !data->Eof(); data->Next())
                fListIdToDxSystemMapping[data->Fields(0).AsInteger()] = DxSystemOf(data->Fields(1).AsInteger());
        }
        fMetaProblemTypes->Load(SQL()->FastQuery(QStringLiteral("SELECT * FROM dbo.MetaProblemType")));
    } catch (const std::exception& E) {
        Log()->SilentErrorFmt(QStringLiteral("%s.%s: %s"),
                              {ClassName(this), QStringLiteral("AfterLogin"), ExceptionMessage(E)});
    }
}

QString TClinProblemList::GetNamePath() const
{
    return ClassName(this);
}

QString TClinProblemList::GetDisplayName() const
{
    return QStringLiteral("ProblemList");
}

void TClinProblemList::AfterPersonOpen(IPersonId* Sender)
{
    const QString method = QStringLiteral("AfterOpen");
    TMethodTrace trace(Log(), ClassName(this), method);
    {
        TUpdateBatch batch(this);
        ClearSuggestions();
        TEPRObjectList::AfterPersonOpen(Sender);
        int added = 0;
        if (PersonId() > 0) {
            for (int i = 0; i < fReaders.size(); ++i) {
                try {
                    const int count = fReaders.at(i)->ReadProblems(PersonId(), this);
                    added += count;
                    Log()->SilentSuccessFmt(QStringLiteral("%s.%s: Reader[%d] Added %d"),
                                            {ClassName(this), method, i, count});
                } catch (const std::exception& E) {
                    Log()->SilentErrorFmt(QStringLiteral("%s.%s: Reader[%d] Failed: %s"),
                                          {ClassName(this), method, i, ExceptionMessage(E)});
                    // The page says that the list is not whole.
                    SetReadFailure(ExceptionMessage(E));
                }
            }
            Log()->SilentSuccessFmt(QStringLiteral("%s.%s: Readers=%d, List=%d, Added=%d"),
                                    {ClassName(this), method, int(fReaders.size()), Count(), added});
        }
        for (int i = 0; i < Count(); ++i)
            DescribeType(Get_Item(i));
    }
}

void TClinProblemList::AddReader(IProblemReader* AReader)
{
    OVRANE_ASSERT(AReader, QStringLiteral("Problem reader not assigned"));
    if (!fReaders.contains(AReader))
        fReaders.append(AReader);
}

int TClinProblemList::AddProblem(const QString& ADxCode, const QString& ADxName, int AListId)
{
    OVRANE_ASSERT(Person(), QStringLiteral("No patient selected"));
    OVRANE_ASSERT(PersonId() >= 1, QStringLiteral("Invalid PatientId"));
    TMethodTrace trace(Log(), ClassName(this), QStringLiteral("AddProblem"));
    int id = 0;
    {
        TUpdateBatch batch(this);
        if (SQL()) {
            TDataSet* data = SQL()->FastQuery(QStringLiteral("EXEC dbo.AddClinProblem :PersonId, :ProbCode, :ListId"),
                                              {PersonId(), ADxCode, AListId});
            TCloseOnExit closer(data);
            if (data->Eof() || data->FieldCount() == 0 || data->Fields(0).IsNull())
                throw Exception(QStringLiteral("Databasen returnerte ikke en problemkode.\\nKontakt brukerstøtte."));
            id = data->Fields(0).AsInteger();
        } else {
            id = Count() + 1;
        }
        TClinProblem* existing = nullptr;
        if (!TryFindProblem(id, existing)) {
            auto problem = std::make_unique<TClinProblem>(Now());
            problem->SetProbId(id);
            problem->SetDxCode(ADxCode);
            problem->SetDxName(ADxName);
            problem->SetDxSystem(DxSystemOfList(AListId));
            problem->SetProbSummary(QString());
            problem->SetProbType(QLatin1Char('A'));
            DescribeType(problem.get());
            AddClinProblem(problem.release());
        }
    }
    return id;
}

TClinProblem* TClinProblemList::AddClinProblem(TClinProblem* AClinProblem)
{
    TUpdateBatch batch(this);
    AddEntry(AClinProblem);
    return AClinProblem;
}

void TClinProblemList::Remove(TClinProblem* AClinProblem)
{
    if (!AClinProblem)
        return;
    TUpdateBatch batch(this);
    SQL()->ExecuteCommand(QStringLiteral("EXEC dbo.DeleteClinProblem :ProblemId"), {AClinProblem->ProbId()});
    TEPRObjectList::Remove(AClinProblem);
}

void TClinProblemList::UpdateStatus(TClinProblem* AClinProblem, const QString& ASummaryText, QChar AProbType,
                                    TDateTime AProbDebut)
{
    if (!AClinProblem)
        return;
    TUpdateBatch batch(this);
    SQL()->ExecuteCommand(QStringLiteral("EXEC dbo.UpdateClinProblemSummary :ProbId, :ProbSummary, :ProbType"),
                          {AClinProblem->ProbId(), ASummaryText, QString(AProbType)});
    AClinProblem->SetProbSummary(ASummaryText);
    AClinProblem->SetProbType(AProbType);
    DescribeType(AClinProblem);
    if (AProbDebut.DatePart() != AClinProblem->ProbDebut().DatePart()) {
        try {
            SQL()->ExecuteCommand(QStringLiteral("EXEC dbo.UpdateClinProblemDebut :ProbId, :ProbDebut"),
                                  {AClinProblem->ProbId(), QVariant::fromValue(AProbDebut)});
            AClinProblem->SetProbDebut(AProbDebut);
        } catch (const std::exception& E) {
            Log()->Add(ExceptionMessage(E), TLogLevel::ltWarning);
        }
    }
}

void TClinProblemList::AddIndication(int AProblemId, int ATreatId)
{
    SQL()->ExecuteCommand(QStringLiteral("EXEC dbo.UpdateClinIndication :ProbId,:TreatId,:Checked"),
                          {AProblemId, ATreatId, 1});
}

void TClinProblemList::RemoveIndication(int AProblemId, int ATreatId)
{
    SQL()->ExecuteCommand(QStringLiteral("EXEC dbo.UpdateClinIndication :ProbId,:TreatId,:Checked"),
                          {AProblemId, ATreatId, 0});
}

bool TClinProblemList::TryFindProblem(const QString& ADxCode, TDxSystem ADxSystem, TClinProblem*& AProblem)
{
    AProblem = nullptr;
    const QRegularExpression pattern =
        CompiledPattern(ADxCode, Log(), ClassName(this) + QStringLiteral(".TryFindProblem"));
    if (!pattern.isValid())
        return false;
    for (int i = 0; i < Count(); ++i) {
        TClinProblem* problem = Get_Item(i);
        if (!problem || problem->DxSystem() != ADxSystem)
            continue;
        const QString code = problem->DxCode();
        for (int length = int(code.length()); length >= 3; --length) {
            if (pattern.match(code.left(length)).hasMatch()) {
                AProblem = problem;
                return true;
            }
        }
    }
    return false;
}

bool TClinProblemList::TryFindProblem(const QString& ADxCode, TDxSystem ADxSystem, IProblemListEntry*& AProblem)
{
    TClinProblem* problem = nullptr;
    const bool found = TryFindProblem(ADxCode, ADxSystem, problem);
    AProblem = problem;
    return found;
}

bool TClinProblemList::TryFindProblem(int AProbId, TClinProblem*& AClinProblem)
{
    AClinProblem = nullptr;
    for (int i = 0; i < Count(); ++i) {
        auto* problem = dynamic_cast<IClinProblem*>(Get_Item(i));
        if (problem && problem->GetProbId() == AProbId) {
            AClinProblem = Get_Item(i);
            return true;
        }
    }
    return false;
}

void TClinProblemList::Search(const QString& ASearchText, QStringList& AMatchList, int AListId)
{
    TDataSet* data = SQL()->FastQuery(QStringLiteral("EXEC dbo.GetNomMatch :MatchStr, :ListId"), {ASearchText, AListId});
    TCloseOnExit closer(data);
    for (; !data->Eof(); data->Next()) {
        const QString name = data->Fields(1).AsString();
        AMatchList.append(data->Fields(0).AsString() + QLatin1Char('\t') + name + QLatin1Char('\t') + name);
    }
}

void TClinProblemList::PopulateFavorites(QStringList& AItems, const QString& ALineTemplate, int AListId)
{
    AItems.clear();
    TDataSet* data = SQL()->FastQuery(QStringLiteral("EXEC dbo.GetPopularListItems :ListId"), {AListId});
    TCloseOnExit closer(data);
    for (; !data->Eof(); data->Next())
        AItems.append(Format(ALineTemplate, {data->Fields(0).AsString(), data->Fields(1).AsString()}));
}

void TClinProblemList::PopulateTypes(TObjectStrings& AItems) const
{
    fMetaProblemTypes->PopulateStrings(AItems);
}

TDxSystem TClinProblemList::DxSystemOfList(int AListId) const
{
    return fListIdToDxSystemMapping.value(AListId, TDxSystem::dxcNone);
}

bool TClinProblemList::HasSuggestions() const
{
    return FSuggestions && FSuggestions->Count() > 0;
}

void TClinProblemList::AsHtml(QStringList& AStrings, TProbSelect ASelect, TProbFormat AProbFormat) const
{
    QStringList lines;
    for (int i = 0; i < Count(); ++i) {
        const TClinProblem* problem = Get_Item(i);
        if (problem && problem->Matches(ASelect))
            lines.append(problem->AsHtmlReport(AProbFormat));
    }
    if (!lines.isEmpty())
        AStrings.append(lines);
}

TClinProblem* TClinProblemList::Get_Item(int AIndex) const
{
    return dynamic_cast<TClinProblem*>(TEPRObjectList::Get_Item(AIndex));
}

void TClinProblemList::Add(IProblemListEntry* AEntry)
{
    auto* problem = dynamic_cast<TClinProblem*>(AEntry);
    OVRANE_ASSERT(problem, QStringLiteral("A problem list takes only clinical problems"));
    AddClinProblem(problem);
}

void TClinProblemList::AddSuggestion(const QString& ACode, TDxSystem ADxSystem, int AListId, const QString& ABasedOn)
{
    if (ACode.isEmpty())
        return;
    const QRegularExpression pattern =
        CompiledPattern(ACode, Log(), ClassName(this) + QStringLiteral(".AddSuggestion"));
    if (!pattern.isValid())
        return;
    TUpdateBatch batch(this);
    TUpdateBatch suggestionBatch(FSuggestions.get());
    const QString matchStr = ACode.endsWith(QLatin1Char('$'), Qt::CaseInsensitive)
                                 ? ACode.left(ACode.length() - 1)
                                 : ACode.left(ACode.length() - 1) + QLatin1Char('%');
    TDataSet* data = SQL()->FastQuery(QStringLiteral("EXEC dbo.GetNomMatch :MatchStr, :ListId"), {matchStr, AListId});
    TCloseOnExit closer(data);
    for (; !data->Eof(); data->Next()) {
        const QString code = data->FieldByName(QStringLiteral("ItemCode")).AsString();
        if (!pattern.match(code).hasMatch())
            continue;
        auto suggestion = std::make_unique<TSuggestedProblem>(
            ADxSystem, code, data->FieldByName(QStringLiteral("ItemName")).AsString(), AListId);
        suggestion->AddReason(ABasedOn);
        FSuggestions->Add(std::move(suggestion));
    }
}

void TClinProblemList::ClearSuggestions()
{
    if (FSuggestions)
        FSuggestions->Clear();
}

void TClinProblemList::DescribeType(TClinProblem* AProblem) const
{
    if (!AProblem)
        return;
    TMetaProblemType* type = fMetaProblemTypes->Find(AProblem->ProbType());
    AProblem->SetProbDesc(type ? type->ProbDesc() : QStringLiteral("(ukjent)"));
}
