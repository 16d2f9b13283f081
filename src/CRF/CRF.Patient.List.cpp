#include "CRF/CRF.Patient.List.h"

#include "CRF/CRF.Person.StudyCase.h"
#include "LIB/Service/Ovrane.Database.Interfaces.h"
#include "LIB/Service/Ovrane.Database.Transaction.h"
#include "LIB/Service/Ovrane.Dates.Utils.h"
#include "LIB/Service/Ovrane.Format.h"

#include <QHash>
#include <QRegularExpression>

namespace {
const QString kUpdate = QStringLiteral("Update");

// The characters that LIKE reads as patterns or as its escape.
QString EscapeLikePattern(const QString& AText)
{
    QString result;
    result.reserve(AText.size() + 4);
    for (const QChar c : AText) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            result.append(QLatin1Char('\\'));
        result.append(c);
    }
    return result;
}
} // namespace

// Listeners are told once when the outermost bracket closes, also when the
// work inside failed.
class TPatientList::TUpdateBracket
{
public:
    explicit TUpdateBracket(TPatientList* AList) : FList(AList) { FList->BeginUpdate(); }
    ~TUpdateBracket() { FList->EndUpdate(); }
    TUpdateBracket(const TUpdateBracket&) = delete;
    TUpdateBracket& operator=(const TUpdateBracket&) = delete;

private:
    TPatientList* FList;
};

TPatientList::TPatientList(IStudyContext* AStudyContext, IVariantDictionary* AVarSupplier, ISQL* ADatabase,
                           ILog* ALog)
    : TBusiness(ALog), FSQL(ADatabase), FStudyContext(AStudyContext), FVarSupplier(AVarSupplier)
{
}

TPatientList::~TPatientList() = default;

void TPatientList::BeforeDestruction()
{
    FList.clear();
    TBusiness::BeforeDestruction();
}

void TPatientList::CheckDependencies()
{
    TBusiness::CheckDependencies();
    CheckAssigned(FSQL, QStringLiteral("Database"));
    CheckAssigned(FStudyContext, QStringLiteral("StudyContext"));
}

QString TPatientList::GetNamePath() const
{
    return objectName().isEmpty() ? ClassName(this) : objectName();
}

QString TPatientList::StudyName() const
{
    return FStudyContext->StudyName();
}

TStudyCase* TPatientList::Get_Item(int AIndex) const
{
    if (AIndex < 0 || AIndex >= Count())
        throw EListError(Format(QStringLiteral("List index out of bounds (%d)"), {AIndex}));
    return FList[size_t(AIndex)].get();
}

IPersonReadOnly* TPatientList::Get_Person(int AIndex)
{
    return Get_Item(AIndex);
}

bool TPatientList::Find(int APersonId, int& AFoundAt) const
{
    for (AFoundAt = 0; AFoundAt < Count(); ++AFoundAt)
        if (FList[size_t(AFoundAt)]->PersonId() == APersonId)
            return true;
    return false;
}

bool TPatientList::CanMoveNext() const
{
    return FItemIndex < Count() - 1;
}

bool TPatientList::CanMovePrevious() const
{
    return FItemIndex > 0;
}

bool TPatientList::MoveNext()
{
    if (!CanMoveNext())
        return false;
    ++FItemIndex;
    return true;
}

bool TPatientList::MovePrevious()
{
    if (!CanMovePrevious())
        return false;
    --FItemIndex;
    return true;
}

TStudyCase* TPatientList::Current() const
{
    return FItemIndex >= 0 && FItemIndex < Count() ? FList[size_t(FItemIndex)].get() : nullptr;
}

void TPatientList::Clear()
{
    FList.clear();
    FItemIndex = -1;
}

void TPatientList::AfterStudyChange(IStudyId* Sender)
{
    OVRANE_ASSERT(Sender && Sender->StudyId() == FStudyContext->StudyId(),
                  QStringLiteral("StudyId mismatch"));
    const int studyId = FStudyContext->StudyId();
    TMethodTrace trace(
        Log(), ClassName(this),
        Format(QStringLiteral("%s(StudyId=%d)"), {QStringLiteral("AfterStudyChange"), studyId}));
    TUpdateBracket bracket(this);
    fLastStudyId = studyId;
    if (studyId == 0) {
        Clear();
        return;
    }
    // The study context tells its observers one after the other: a list
    // that cannot load stays empty and must not keep the others from
    // hearing of the new study.
    try {
        Update(Format(QStringLiteral("EXEC dbo.GetCaseList %d"), {studyId}));
    } catch (const std::exception& E) {
        Clear();
        Log()->AddFmt(QStringLiteral("%s.AfterStudyChange(StudyId=%d): %s"),
                      {ClassName(this), studyId, ExceptionMessage(E)}, TLogLevel::ltError);
    }
}

void TPatientList::AfterUpdate(QObject*)
{
    AfterStudyChange(FStudyContext);
}

bool TPatientList::TryParseCaseListQuery(const QString& AQuery, QString& AStatement, QStringList& AParamNames)
{
    static const QRegularExpression call(
        QStringLiteral(
            R"(^\s*EXEC\s+((?:[A-Za-z_][A-Za-z0-9_]*\.)?[A-Za-z_][A-Za-z0-9_]*)(?:\s+(.*?))?\s*$)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression number(QStringLiteral(R"(^[+-]?[0-9]+$)"));
    static const QRegularExpression marker(QStringLiteral(R"(^:([A-Za-z_][A-Za-z0-9_.]*)$)"));
    AStatement.clear();
    AParamNames.clear();
    const QRegularExpressionMatch m = call.match(AQuery);
    if (!m.hasMatch())
        return false;
    const QString args = m.captured(2);
    QStringList markers;
    if (args.isEmpty()) {
        // nothing after the name
    } else if (number.match(args).hasMatch()) {
        bool ok = false;
        args.toInt(&ok);
        if (!ok)
            return false;
        // The number is bound like any other value.
        AParamNames.append(args);
        markers.append(QStringLiteral(":Number"));
    } else {
        for (const QString& token : args.split(QLatin1Char(','))) {
            const QRegularExpressionMatch mm = marker.match(token.trimmed());
            if (!mm.hasMatch())
                return false;
            AParamNames.append(QLatin1Char(':') + mm.captured(1));
            markers.append(AParamNames.last());
        }
    }
    AStatement = QStringLiteral("EXEC ") + m.captured(1);
    if (!markers.isEmpty())
        AStatement += QLatin1Char(' ') + markers.join(QStringLiteral(", "));
    return true;
}

void TPatientList::Update(const QString& AQuery)
{
    TUpdateBracket bracket(this);
    FParamList.clear();
    // The cases of the last load are refilled from the rows of their person
    // and the rest freed when this returns, before the listeners are told.
    std::vector<TOwned<TStudyCase>> previous;
    previous.swap(FList);
    Clear();
    if (FStudyContext->StudyId() <= 0)
        return;
    QString statement;
    QStringList tokens;
    if (!TryParseCaseListQuery(AQuery, statement, tokens)) {
        Log()->AddFmt(QStringLiteral("%s.%s: Refused case-list query \"%s\""),
                      {ClassName(this), kUpdate, AQuery}, TLogLevel::ltError);
        return;
    }
    for (int i = 0; i < tokens.size(); ++i) {
        const QString& token = tokens[i];
        if (!token.startsWith(QLatin1Char(':'))) {
            FParamList.append(token.toInt());
            continue;
        }
        CheckAssigned(FVarSupplier, QStringLiteral("VarSupplier"));
        QVariant value;
        if (!FVarSupplier->TryGetValue(token.mid(1).trimmed(), value))
            throw EArgumentException(Format(QStringLiteral("%s.Update: Unknown parameter %s at position %d"),
                                            {ClassName(this), token, i}));
        FParamList.append(value);
    }
    TDatabaseTransaction transaction(FSQL, Log(), QStringLiteral("TPatientList.Update"),
                                     TDatabaseTransaction::TAccess::taReadOnly);
    TDataSet* ds = FSQL->FastQuery(statement, FParamList);
    TCloseOnExit closer(ds);
    if (!ds->FindField(QStringLiteral("FullName"))) {
        Log()->AddFmt(QStringLiteral("%s.%s: The result of \"%s\" has no column FullName"),
                      {ClassName(this), kUpdate, statement}, TLogLevel::ltError);
        return;
    }
    LoadRows(ds, true, previous);
}

void TPatientList::LoadRows(TDataSet* ADataSet, bool ACaseListColumns,
                            std::vector<TOwned<TStudyCase>>& APrevious)
{
    TField* fullName = ACaseListColumns ? ADataSet->FindField(QStringLiteral("FullName")) : nullptr;
    TField* infoText = ACaseListColumns ? ADataSet->FindField(QStringLiteral("InfoText")) : nullptr;
    TField* personId = APrevious.empty() ? nullptr : ADataSet->FindField(QStringLiteral("PersonId"));
    // The previous case of a row's person: mostly at the row's own place,
    // else found through an index of the previous list made at the first
    // miss. A case is taken once; a row whose person has none gets a new one.
    QHash<int, size_t> previousAt;
    auto takePrevious = [&](size_t ARow) -> TOwned<TStudyCase> {
        if (!personId || personId->IsNull())
            return nullptr;
        const int id = personId->AsInteger();
        size_t at = ARow;
        if (at >= APrevious.size() || !APrevious[at] || APrevious[at]->PersonId() != id) {
            if (previousAt.isEmpty()) {
                previousAt.reserve(qsizetype(APrevious.size()));
                for (size_t i = 0; i < APrevious.size(); ++i)
                    if (APrevious[i] && !previousAt.contains(APrevious[i]->PersonId()))
                        previousAt.insert(APrevious[i]->PersonId(), i);
            }
            const auto found = previousAt.constFind(id);
            if (found == previousAt.cend() || !APrevious[found.value()])
                return nullptr;
            at = found.value();
        }
        return std::move(APrevious[at]);
    };
    FList.reserve(size_t(ADataSet->RecordCount()));
    for (size_t row = 0; !ADataSet->Eof(); ADataSet->Next(), ++row) {
        try {
            TOwned<TStudyCase> studyCase = takePrevious(row);
            if (studyCase)
                studyCase->Clear();
            else
                studyCase = MakeOwned<TStudyCase>(FStudyContext, FSQL, Log());
            studyCase->Load(ADataSet);
            if (fullName)
                studyCase->SetFullName(fullName->AsString());
            if (infoText)
                studyCase->SetStatusText(infoText->AsString());
            FList.push_back(std::move(studyCase));
        } catch (const std::exception& E) {
            Log()->SilentWarningFmt(
                QStringLiteral("%s.%s: row %d skipped: %s"),
                {ClassName(this), QStringLiteral("LoadRows"), ADataSet->RecNo(), ExceptionMessage(E)});
        }
    }
}

TDateTime TPatientList::SearchTextAsBirthDate(const QString& AText)
{
    QString text = AText;
    if (text.size() >= 8 && QStringLiteral("0123").contains(text.at(0)) &&
        text.indexOf(QLatin1Char('-')) == 6)
        text = text.left(6);
    if (text.size() < 6)
        return TDateTime(0.0);
    return ParseDateText(text);
}

TDataSet* TPatientList::FindPeople(const QString& ASearchText)
{
    const QString text = ASearchText.trimmed();
    if (text.isEmpty())
        return nullptr;
    const TDateTime dob = SearchTextAsBirthDate(text);
    if (!dob.IsZero())
        return FSQL->FastQuery(QStringLiteral("SELECT * FROM dbo.Person WHERE DOB=:DOB"),
                               {TCRFPerson::DOBParam(dob)});
    bool isNumber = false;
    const int personId = text.toInt(&isNumber);
    // Eleven digits are a national id, also when they fit in an integer (a
    // birth day from 01 to 21 makes them small enough).
    static const QRegularExpression nationalId(QStringLiteral("^[0-9]{11}$"));
    if (!isNumber || personId < 1 || nationalId.match(text).hasMatch())
        // Folded on the server, so that an index on lower(LstName) finds the
        // prefix without reading every person.
        return FSQL->FastQuery(QStringLiteral("SELECT * FROM dbo.Person WHERE lower(LstName) LIKE "
                                              "lower(:SearchFor) OR NationalId=:NationalId"),
                               {EscapeLikePattern(text) + QLatin1Char('%'), text});
    return FSQL->FastQuery(QStringLiteral("SELECT * FROM dbo.Person WHERE PersonId=:PersonId"), {personId});
}

int TPatientList::Search(const QString& ASearchText)
{
    TUpdateBracket bracket(this);
    std::vector<TOwned<TStudyCase>> previous;
    previous.swap(FList);
    Clear();
    try {
        TDataSet* ds = FindPeople(ASearchText);
        if (ds) {
            TCloseOnExit closer(ds);
            LoadRows(ds, false, previous);
        }
    } catch (const std::exception& E) {
        Clear();
        Log()->AddFmt(QStringLiteral("%s.FindPeople(\"%s\"): %s"),
                      {ClassName(this), ASearchText, ExceptionMessage(E)}, TLogLevel::ltError);
    }
    return Count();
}
