#pragma once
// TSignatureList: the table from database user id to the user's signature
// and full name, so that stored record entries show who made and signed
// them without a query each. A login observer: rebuilt after every login.

#include "LIB/Service/Ovrane.Database.Interfaces.h"

#include <memory>
#include <unordered_map>

class TSystemUser
{
public:
    explicit TSystemUser(int AUserId) : fUserId(AUserId) {}

    int UserId() const { return fUserId; }
    const QString& Signature() const { return fSignature; }
    void SetSignature(const QString& AValue) { fSignature = AValue; }
    const QString& FullName() const { return fFullName; }
    void SetFullName(const QString& AValue) { fFullName = AValue; }

private:
    int fUserId;
    QString fSignature;
    QString fFullName;
};

class TSignatureList : public ILoginObserver
{
public:
    explicit TSignatureList(ISQL* ASQL, ILog* ALog = nullptr);
    ~TSignatureList() override;
    TSignatureList(const TSignatureList&) = delete;
    TSignatureList& operator=(const TSignatureList&) = delete;

    // The user with that id; the object belongs to the list and stays valid
    // until the next login.
    bool TryGetValue(int AUserId, TSystemUser*& AUser) const;
    int Count() const { return int(FUserList.size()); }

    // ILoginObserver: reads every database user with the signature and full
    // name of the linked person (empty without one). A user id read twice
    // keeps the later row, and the log says so.
    void AfterLogin(IDatabaseConnection* Sender) override;
    QString GetNamePath() const override;
    QString GetDisplayName() const override { return QStringLiteral("Signaturliste"); }

private:
    ISQL* FSQL;
    ILog* FLog;
    std::unordered_map<int, std::unique_ptr<TSystemUser>> FUserList;
};
