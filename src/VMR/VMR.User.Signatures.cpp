#include "VMR/VMR.User.Signatures.h"

#include "LIB/Service/Ovrane.Format.h"

TSignatureList::TSignatureList(ISQL* ASQL, ILog* ALog) : FSQL(ASQL), FLog(ALog ? ALog : GlobalLog()) {}

TSignatureList::~TSignatureList() = default;

bool TSignatureList::TryGetValue(int AUserId, TSystemUser*& AUser) const
{
    const auto it = FUserList.find(AUserId);
    AUser = it == FUserList.end() ? nullptr : it->second.get();
    return AUser != nullptr;
}

QString TSignatureList::GetNamePath() const
{
    return ClassName(this);
}

void TSignatureList::AfterLogin(IDatabaseConnection* Sender)
{
    CheckInterfaceAssigned(QStringLiteral("ISQL"), FSQL);
    FUserList.clear();
    TDataSet* ds = FSQL->FastQuery(QStringLiteral("SELECT ul.UserId,p.Signature,p.FullName FROM UserList ul "
                                                  "LEFT OUTER JOIN Person p ON p.PersonId=ul.PersonId"));
    TCloseOnExit closer(ds);
    for (; !ds->Eof(); ds->Next()) {
        auto user = std::make_unique<TSystemUser>(ds->Fields(0).AsInteger());
        user->SetSignature(ds->Fields(1).AsString());
        user->SetFullName(ds->Fields(2).AsString());
        const int id = user->UserId();
        if (FUserList.count(id))
            FLog->SilentWarningFmt(QStringLiteral("%s.%s: user id %d is listed twice; the later row is kept"),
                                   {ClassName(this), QStringLiteral("AfterLogin"), id});
        FUserList[id] = std::move(user);
    }
}
