#pragma once
// IDatabaseUserManager: the administration of the database's users, as the
// main menu asks for it.

class QObject;

class IDatabaseUserManager
{
public:
    virtual ~IDatabaseUserManager() = default;
    // Adds a database user (the add-user dialog).
    virtual void AddUser(QObject* Sender) = 0;
    // Shows the users and roles dialog.
    virtual void ManageDatabaseUsers(QObject* Sender) = 0;
};
