#include "EPR/Problem/EPR.Problem.Search.h"

#include "LIB/Service/Ovrane.Database.DataSet.h"
#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"

#include <QRegularExpression>
#include <algorithm>

namespace {

const QString kGetNomMatch = QStringLiteral("EXEC dbo.GetNomMatch :MatchStr, :ListId");
const QString kGetMyFavoriteProblems = QStringLiteral("EXEC dbo.GetMyFavoriteProblems :ListId");
const QString kGetProblemGroups = QStringLiteral("EXEC dbo.GetProblemGroups :ListId");
const QString kGetMyList = QStringLiteral("SELECT ISNULL(ProbListId,4) FROM dbo.UserList WHERE UserId = USER_ID()");

} // namespace

void TFrequentProblem::Load(TDataSet* ADataset)
{
    TMetaProblem::Load(ADataset);
    if (TField* field = ADataset->FindField(QStringLiteral("n"))) {
        static const QRegularExpression digits(QStringLiteral("\\d+"));
        const QRegularExpressionMatch match = digits.match(field->AsString());
        bool ok = false;
        const int counter = match.hasMatch() ? match.captured(0).toInt(&ok) : 0;
        if (ok)
            FCounter = counter;
    }
    RebuildListBoxText();
}

QString TFrequentProblem::GetStatus()
{
    return QString::number(FCounter);
}

TProblemGroup::TProblemGroup(TDxSystem ADxSystem, const QString& AProbCode, const QString& AProbName)
    : TMetaProblem(ADxSystem, AProbCode, AProbName)
{
    SetSelectable(false);
}

TColor TProblemGroup::GetBackgroundColor()
{
    return clBtnFace;
}

TMetaProblemFinder::TMetaProblemFinder(ISQL* ADatabase, ILog* ALog) : TBusiness(ALog), FSQL(ADatabase) {}

TMetaProblemFinder::~TMetaProblemFinder() = default;

void TMetaProblemFinder::CheckDependencies()
{
    TBusiness::CheckDependencies();
    CheckAssigned(FSQL, QStringLiteral("Database"));
}

TDxSystem TMetaProblemFinder::DxSystemOfList(int AListId)
{
    switch (AListId) {
    case 1:
    case 5:
        return TDxSystem::dxcICPC;
    case 2:
        return TDxSystem::dxcICD9;
    case 3:
        return TDxSystem::dxcICD9CM;
    case 4:
    case 6:
    case 7:
    case 8:
        return TDxSystem::dxcICD10;
    default:
        return TDxSystem::dxcNone;
    }
}

void TMetaProblemFinder::AfterLogin(IDatabaseConnection* Sender)
{
    Q_UNUSED(Sender)
    // Without the user's own choice (or when it cannot be read) list 4: a
    // failing read must not stop the login.
    int listId = 4;
    try {
        TDataSet* data = FSQL->FastQuery(kGetMyList);
        TCloseOnExit closer(data);
        if (data && !data->Eof() && !data->Fields(0).IsNull())
            listId = data->Fields(0).AsInteger();
    } catch (const std::exception& E) {
        Log()->SilentWarningFmt(QStringLiteral("%s.AfterLogin: %s"),
                                {QStringLiteral("TMetaProblemFinder"), ExceptionMessage(E)});
    }
    LoadGroups(listId);
}

void TMetaProblemFinder::LoadGroups(int AListId)
{
    if (AListId == FListId)
        return;
    FListId = AListId;
    FDxSystem = DxSystemOfList(AListId);
    FParentProblems.clear();
    try {
        TDataSet* data = FSQL->FastQuery(kGetProblemGroups, {AListId});
        TCloseOnExit closer(data);
        while (data && !data->Eof()) {
            const QString code = data->Fields(0).AsString();
            FParentProblems[code] = MakeOwned<TProblemGroup>(FDxSystem, code, data->Fields(1).AsString());
            data->Next();
        }
    } catch (const std::exception& E) {
        Log()->SilentWarningFmt(QStringLiteral("%s.LoadGroups: %s"),
                                {QStringLiteral("TMetaProblemFinder"), ExceptionMessage(E)});
    }
}

void TMetaProblemFinder::FillFromQuery(TDataSet* AData, TMetaProblemList& AList)
{
    AList.clear();
    while (AData && !AData->Eof()) {
        TOwned<TMetaProblem> item = FPopular ? TOwned<TMetaProblem>(MakeOwned<TFrequentProblem>(FDxSystem).release())
                                             : MakeOwned<TMetaProblem>(FDxSystem);
        TMetaProblem* added = item.get();
        AList.push_back(std::move(item));
        added->Load(AData);
        AData->Next();
    }
    SortByCode(AList);
}

void TMetaProblemFinder::FindMatches(int AListId, const QString& ASearchPattern, TMetaProblemList& AMatchList)
{
    LoadGroups(AListId);
    FPopular = false;
    FListId = AListId;
    FDxSystem = DxSystemOfList(AListId);
    {
        TDataSet* data = FSQL->FastQuery(kGetNomMatch, {ASearchPattern, AListId});
        TCloseOnExit closer(data);
        FillFromQuery(data, AMatchList);
    }
    AddGroupHeaders(AMatchList);
}

void TMetaProblemFinder::FindPopularItems(int AListId, TMetaProblemList& AFrequentProblemsList)
{
    LoadGroups(AListId);
    FPopular = true;
    {
        TDataSet* data = FSQL->FastQuery(kGetMyFavoriteProblems, {AListId});
        TCloseOnExit closer(data);
        FillFromQuery(data, AFrequentProblemsList);
    }
    FPopular = false;
    AddGroupHeaders(AFrequentProblemsList);
}

void TMetaProblemFinder::FindSimilar(QObject* AProblem, TMetaProblemList& AList, QString& APrefix)
{
    auto* problem = dynamic_cast<IMetaProblem*>(AProblem);
    if (!problem)
        return;
    APrefix = problem->GetProbCode().left(3);
    QSet<QString> onList;
    for (const auto& item : AList)
        onList.insert(item->ProbCode().toUpper());
    {
        TDataSet* data = FSQL->FastQuery(kGetNomMatch, {APrefix, FListId});
        TCloseOnExit closer(data);
        while (data && !data->Eof()) {
            TOwned<TMetaProblem> item = MakeOwned<TMetaProblem>(FDxSystem);
            item->Load(data);
            if (!onList.contains(item->ProbCode().toUpper())) {
                onList.insert(item->ProbCode().toUpper());
                AList.push_back(std::move(item));
            }
            data->Next();
        }
    }
    AddGroupHeaders(AList);
}

void TMetaProblemFinder::AddGroupHeaders(TMetaProblemList& AList)
{
    QSet<QString> collected;
    for (const auto& item : AList)
        collected.insert(item->ProbCode().toUpper());
    // Headers appended here are visited too.
    for (size_t i = 0; i < AList.size(); ++i) {
        const QString code = AList[i]->ProbCode();
        for (int length = int(code.size()) - 1; length >= 1; --length) {
            const QString prefix = code.left(length);
            auto group = FParentProblems.find(prefix);
            if (group == FParentProblems.end() || collected.contains(prefix.toUpper()))
                continue;
            collected.insert(prefix.toUpper());
            AList.push_back(TOwned<TMetaProblem>(
                MakeOwned<TProblemGroup>(group->second->DxSystem(), group->second->ProbCode(),
                                         group->second->ProbName())
                    .release()));
        }
    }
    SortByCode(AList);
}

void TMetaProblemFinder::SortByCode(TMetaProblemList& AList)
{
    std::stable_sort(AList.begin(), AList.end(), [](const TOwned<TMetaProblem>& A, const TOwned<TMetaProblem>& B) {
        return QString::compare(A->ProbCode(), B->ProbCode(), Qt::CaseSensitive) < 0;
    });
}
