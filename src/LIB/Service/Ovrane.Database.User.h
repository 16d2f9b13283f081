#pragma once
// The database's users as the user manager lists them: TDatabaseUser is one
// login with its person's name and profession, TDatabaseUserList the users
// of "EXEC dbo.GetUsers" in the order the server gives them.

#include "LIB/Service/Ovrane.Classes.Subject.h"
#include "LIB/Service/Ovrane.Interfaces.List.h"
#include "LIB/Service/Ovrane.Interfaces.ListBox.h"

#include <QString>
#include <vector>

class ISQL;

class TDatabaseUser : public TExposed, public IMatch, public ICodedValue, public IListBoxItem
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "Ovrane.Database.User")
    Q_PROPERTY(int UserId READ UserId)
    Q_PROPERTY(QString UserName READ UserName)
    Q_PROPERTY(QString ReverseName READ ReverseName WRITE SetReverseName)
    Q_PROPERTY(QString ProfName READ ProfName WRITE SetProfName)
    Q_PROPERTY(QString ProfessionName READ ProfName)

public:
    explicit TDatabaseUser(const QString& AUserName);

    void Identify(int AUserId, const QString& AUserName);

    int UserId() const { return FUserId; }
    QString UserName() const { return FUserName; }
    QString ReverseName() const { return FReverseName; }
    void SetReverseName(const QString& AValue) { FReverseName = AValue; }
    QString ProfName() const { return FProfName; }
    void SetProfName(const QString& AValue) { FProfName = AValue; }
    QString ProfessionName() const { return FProfName; }

    // Id TAB user name TAB reverse name (empty when simple) TAB profession.
    QString AsListbox(bool ASimple) override;
    // True for a filter of only blanks; otherwise the untrimmed filter, in
    // capitals, occurs in the full list text in capitals.
    bool Match(const QString& AFilterText) override;

    // ICodedString, ICodedValue: the id, the user name, the profession.
    QString GetCode() override;
    QString GetText() override { return FUserName; }
    QString GetValue() override { return FProfName; }
    // IListBoxItem: header user name, status profession, description the
    // reverse name.
    bool IsCurrent() override { return true; }
    QString GetHeader() override { return FUserName; }
    QString GetStatus() override { return FProfName; }
    QString GetDescription() override { return FReverseName; }

private:
    int FUserId = 0;
    QString FUserName;
    QString FReverseName;
    QString FProfName;
};

class TDatabaseUserList : public TObservable, public IObjectList
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "Ovrane.Database.User")
    Q_PROPERTY(int Count READ Count)

public:
    TDatabaseUserList(ISQL* ASQL, ILog* ALog);
    ~TDatabaseUserList() override;

    // Reloads the users from "EXEC dbo.GetUsers" in one update batch. The
    // query's failure is passed on (the list is then empty and listeners
    // have been told).
    void Load();
    // A user of that name, letter case ignored.
    bool Contains(const QString& AUserName) const;
    // Removes and frees the user in one update batch.
    void Remove(TDatabaseUser* AUser);
    int Count() const { return int(FUsers.size()); }
    TDatabaseUser* Users(int AIndex) const;

    // IObjectList
    int GetCount() override { return Count(); }
    QObject* GetItem(int AIndex) override { return Users(AIndex); }

protected:
    void CheckDependencies() override;
    void BeforeDestruction() override;

private:
    void FreeUsers();

    ISQL* FSQL;
    std::vector<TOwned<TDatabaseUser>> FUsers;
};
