#include "LIB/Service/Ovrane.Database.User.h"

#include "LIB/Service/Ovrane.Database.Interfaces.h"

TDatabaseUser::TDatabaseUser(const QString& AUserName) : FUserName(AUserName) {}

void TDatabaseUser::Identify(int AUserId, const QString& AUserName)
{
    FUserId = AUserId;
    FUserName = AUserName;
}

QString TDatabaseUser::GetCode()
{
    return QString::number(FUserId);
}

QString TDatabaseUser::AsListbox(bool ASimple)
{
    QString result = QString::number(FUserId) + QLatin1Char('\t') + FUserName + QLatin1Char('\t');
    if (!ASimple)
        result += FReverseName;
    return result + QLatin1Char('\t') + ProfessionName();
}

bool TDatabaseUser::Match(const QString& AFilterText)
{
    if (AFilterText.trimmed().isEmpty())
        return true;
    return AsListbox(false).toUpper().contains(AFilterText.toUpper());
}

TDatabaseUserList::TDatabaseUserList(ISQL* ASQL, ILog* ALog) : TObservable(ALog), FSQL(ASQL) {}

TDatabaseUserList::~TDatabaseUserList() = default;

void TDatabaseUserList::CheckDependencies()
{
    TObservable::CheckDependencies();
    CheckAssigned(FSQL, QStringLiteral("SQL"));
}

void TDatabaseUserList::BeforeDestruction()
{
    FreeUsers();
    TObservable::BeforeDestruction();
}

void TDatabaseUserList::FreeUsers()
{
    // Freed one by one from the end, so that the list never holds a freed user.
    while (!FUsers.empty())
        FUsers.pop_back();
}

TDatabaseUser* TDatabaseUserList::Users(int AIndex) const
{
    if (AIndex < 0 || AIndex >= Count())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(AIndex));
    return FUsers[size_t(AIndex)].get();
}

void TDatabaseUserList::Load()
{
    BeginUpdate();
    try {
        FreeUsers();
        TDataSet* data = FSQL->FastQuery(QStringLiteral("EXEC dbo.GetUsers"));
        TField* reverseName = data->FindField(QStringLiteral("ReverseName"));
        TField& userId = data->FieldByName(QStringLiteral("UserId"));
        TField& userName = data->FieldByName(QStringLiteral("UserName"));
        TField* profName = data->FindField(QStringLiteral("ProfName"));
        while (!data->Eof()) {
            TOwned<TDatabaseUser> user = MakeOwned<TDatabaseUser>(userName.AsString());
            user->Identify(userId.AsInteger(), userName.AsString());
            if (reverseName)
                user->SetReverseName(reverseName->AsString());
            if (profName)
                user->SetProfName(profName->AsString());
            FUsers.push_back(std::move(user));
            data->Next();
        }
        data->Close();
    } catch (...) {
        // The list changed (it may be empty now): listeners must reread it.
        EndUpdate();
        throw;
    }
    EndUpdate();
}

bool TDatabaseUserList::Contains(const QString& AUserName) const
{
    for (const auto& user : FUsers)
        if (user->UserName().compare(AUserName, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void TDatabaseUserList::Remove(TDatabaseUser* AUser)
{
    for (auto it = FUsers.begin(); it != FUsers.end(); ++it) {
        if (it->get() != AUser)
            continue;
        BeginUpdate();
        TOwned<TDatabaseUser> removed = std::move(*it);
        FUsers.erase(it);
        removed.reset();
        EndUpdate();
        return;
    }
}
