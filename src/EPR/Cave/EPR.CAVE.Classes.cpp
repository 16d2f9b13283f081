#include "EPR/Cave/EPR.CAVE.Classes.h"

#include "LIB/Service/Ovrane.Database.DataSet.h"
#include "LIB/Service/Ovrane.Database.Interfaces.h"
#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"

#include <algorithm>
#include <vector>

namespace {
struct TDocumentKind
{
    int Id;
    int SortOrder;
    const char* Caption;
    const char* FieldName;
    const char* InfoText;
};

const TDocumentKind DocumentKinds[] = {
    {TImportantInfo::DocCAVE, 1, "CAVE", "CAVE",
     "Legemiddelallergier og lignende forhold, inkl. livstruende allergier.  Husk også registrere som "
     "bivirkning i medikamentmodulen."},
    {TImportantInfo::DocReservations, 2, "Ønsker og reservasjoner", "Reservations",
     "Eventuelle ønsker eller reservasjoner mot å motta bestemte former for helsehjelp."},
    {TImportantInfo::DocAllergies, 3, "Allergier", "Allergies",
     "Allergier og intoleranser, unntatt det som skal under \"CAVE\""},
    {TImportantInfo::DocNB, 4, "NB!", "NB",
     "Viktig informasjon som ikke passer under \"CAVE\" eller \"Ønsker og reservasjoner\"."},
};

// Runs AWork inside an update batch: the listeners are told once, also when
// it fails.
template <typename F> void InBatch(TBusiness* AOwner, F AWork)
{
    AOwner->BeginUpdate();
    try {
        AWork();
    } catch (...) {
        AOwner->EndUpdate();
        throw;
    }
    AOwner->EndUpdate();
}
} // namespace

QString ImportantInfoCaption()
{
    return QStringLiteral("Viktige opplysninger");
}

void ShowImportantInfoSaveFailure(ILog* ALog, const std::exception& E)
{
    if (ALog)
        ALog->AddFmt(QStringLiteral("Endringene i %s kunne ikke lagres:\\n%s"),
                     {ImportantInfoCaption(), ExceptionMessage(E)}, TLogLevel::ltWarning);
}

// ---------------------------------------------------------------- TInfoDocument

TInfoDocument::TInfoDocument(int AId, int ASortOrder, const QString& ACaption, const QString& AFieldName,
                             const QString& AInfoText)
    : FId(AId), FSortOrder(ASortOrder), FCaption(ACaption.trimmed()), FInfoText(AInfoText),
      FFieldName(AFieldName)
{
    const int blank = FCaption.indexOf(QLatin1Char(' '));
    FTab = blank < 0 ? FCaption : FCaption.left(blank);
}

void TInfoDocument::SetData(const QString& AValue)
{
    if (AValue != FData)
        FModified = true;
    FData = AValue;
}

// ---------------------------------------------------------------- TImportantInfo

TImportantInfo::TImportantInfo(ISQL* ASQL, ILog* ALog) : TBusiness(ALog), FSQL(ASQL) {}

TImportantInfo::~TImportantInfo() = default;

void TImportantInfo::AfterConstruction()
{
    TBusiness::AfterConstruction();
    CheckAssigned(FSQL, QStringLiteral("ISQL"));
    FDocuments.clear();
}

void TImportantInfo::BeforeDestruction()
{
    FDocuments.clear();
    TBusiness::BeforeDestruction();
}

void TImportantInfo::CreateDocuments()
{
    FDocuments.clear();
    for (const TDocumentKind& kind : DocumentKinds)
        FDocuments[kind.Id] = std::make_unique<TInfoDocument>(
            kind.Id, kind.SortOrder, QString::fromUtf8(kind.Caption), QString::fromUtf8(kind.FieldName),
            QString::fromUtf8(kind.InfoText));
}

void TImportantInfo::AfterPersonOpen(IPersonId* APerson)
{
    EnterMethod(QStringLiteral("AfterOpen"));
    try {
        InBatch(this, [&] {
            try {
                Save();
            } catch (const std::exception& e) {
                // The user must learn that the previous patient's text did
                // not reach the server before it leaves the screen.
                ShowImportantInfoSaveFailure(Log(), e);
            }
            CreateDocuments();
            FCurrentPersonId = APerson ? std::max(APerson->PersonId(), 0) : 0;
            Load();
        });
    } catch (...) {
        LeaveMethod(QStringLiteral("AfterOpen"));
        throw;
    }
    LeaveMethod(QStringLiteral("AfterOpen"));
}

void TImportantInfo::Load()
{
    // Without a patient there is nothing to ask the server for.
    if (FCurrentPersonId == 0) {
        for (auto& [id, doc] : FDocuments) {
            doc->SetData(QString());
            doc->SetModified(false);
        }
        return;
    }
    TDataSet* ds = FSQL->FastQuery(QStringLiteral("EXEC dbo.GetCAVE :PersonId"), {FCurrentPersonId});
    TCloseOnExit closer(ds);
    for (auto it = FDocuments.begin(); it != FDocuments.end();) {
        TField* field = ds->FindField(it->second->FieldName());
        if (!field) {
            it = FDocuments.erase(it);
            continue;
        }
        it->second->SetData(ds->IsEmpty() || field->IsNull() ? QString() : field->AsString());
        it->second->SetModified(false);
        ++it;
    }
}

bool TImportantInfo::Modified()
{
    return std::any_of(FDocuments.begin(), FDocuments.end(),
                       [](const auto& d) { return d.second->Modified(); });
}

bool TImportantInfo::HasData()
{
    return std::any_of(FDocuments.begin(), FDocuments.end(),
                       [](const auto& d) { return !d.second->Data().trimmed().isEmpty(); });
}

QString TImportantInfo::GetText(int ADocId, QString& AInfoText)
{
    const auto it = FDocuments.find(ADocId);
    if (it == FDocuments.end()) {
        AInfoText.clear();
        return QString();
    }
    AInfoText = it->second->InfoText();
    return it->second->Data();
}

QString TImportantInfo::GetText(const QString& ATabName, int& ADocId, QString& AInfoText, QString& ACaption)
{
    ADocId = 0;
    AInfoText.clear();
    ACaption.clear();
    for (TInfoDocument* doc : SortedDocuments())
        if (QString::compare(doc->Tab(), ATabName, Qt::CaseInsensitive) == 0) {
            ADocId = doc->Id();
            AInfoText = doc->InfoText();
            ACaption = doc->Caption();
            return doc->Data();
        }
    return QString();
}

void TImportantInfo::SetText(int ADocId, const QString& AText)
{
    const auto it = FDocuments.find(ADocId);
    if (it == FDocuments.end())
        throw Exception(Format(QStringLiteral("%s.SetInfo(%d): Unknown DocId"), {ClassName(this), ADocId}));
    it->second->SetData(AText);
}

void TImportantInfo::GetTabs(QStringList& ATabs)
{
    for (TInfoDocument* doc : SortedDocuments())
        ATabs.append(doc->Tab());
}

void TImportantInfo::Save()
{
    if (FCurrentPersonId == 0)
        return;
    for (auto& [id, doc] : FDocuments) {
        if (!doc->Modified())
            continue;
        FSQL->ExecuteCommand(QStringLiteral("EXEC dbo.UpdatePersonImportantInfo :PersonId, :DocId, :DocText"),
                             {FCurrentPersonId, doc->Id(), doc->Data()});
        doc->SetModified(false);
    }
}

void TImportantInfo::Cancel()
{
    InBatch(this, [this] { Load(); });
}

std::vector<TInfoDocument*> TImportantInfo::SortedDocuments() const
{
    std::vector<TInfoDocument*> result;
    for (const auto& [id, doc] : FDocuments)
        result.push_back(doc.get());
    std::stable_sort(result.begin(), result.end(),
                     [](TInfoDocument* A, TInfoDocument* B) { return A->SortOrder() < B->SortOrder(); });
    return result;
}

QString TImportantInfo::DocText(int ADocId) const
{
    const auto it = FDocuments.find(ADocId);
    return it == FDocuments.end() ? QString() : it->second->Data();
}

QString TImportantInfo::HTML() const
{
    const QString cave = CAVE().trimmed();
    if (cave.isEmpty())
        return QStringLiteral("Ingenting registrert");
    // The text goes into record pages: it is shown, never read as markup.
    return Format(QStringLiteral("<b>CAVE</b>: %s;"), {cave.toHtmlEscaped()});
}
