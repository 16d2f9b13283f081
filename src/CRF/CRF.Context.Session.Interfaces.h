#pragma once
// The interfaces of the study session: the current study (id and name), the
// logged session row, the study context that the business objects of a
// study hold, the observers told after the study changed, and the work
// place of a person seen inside a study.

#include <QString>
#include <QStringList>

class QObject;

class IStudyId
{
public:
    virtual ~IStudyId() = default;
    // The current study's id; 0 when unknown.
    virtual int StudyId() const = 0;
    // The current study's name; empty when no study is chosen.
    virtual QString StudyName() const = 0;
};

class IStudySession : public virtual IStudyId
{
public:
    // The id of the open session row; 0 when none.
    virtual int Id() const = 0;
};

class IStudyContext : public virtual IStudyId
{
public:
    // The id of the open session row; 0 when none.
    virtual int Id() const = 0;
    // Stores the study id without telling anybody.
    virtual void SetStudyId(int AValue) = 0;
    // Counts datapoint rows updated and inserted in this session.
    virtual void IncrementUpdates() = 0;
    virtual void IncrementInserts() = 0;
    // Switches to the study of that name (nothing for an empty name or the
    // current one).
    virtual void SetStudyName(const QString& AStudyName) = 0;
};

// Told after the current study changed, with the session as sender.
class IStudyObserver
{
public:
    virtual ~IStudyObserver() = default;
    // The name written to the log.
    virtual QString GetNamePath() const = 0;
    virtual void AfterStudyChange(IStudyId* Sender) = 0;
};

// The work place of a person seen inside a study.
class IStudyCenterContext
{
public:
    virtual ~IStudyCenterContext() = default;
    virtual int CenterId() const = 0;
    virtual QString CenterName() const = 0;
};

// The study context of the stored clinical data: the session row, the
// protocols on disk and the switch to another study.
class IStudyDataContext : public virtual IStudyContext
{
public:
    // Adds the name, in capitals, of every sub-folder of the root that holds
    // a protocol ("visits.xml").
    virtual void BuildProtocolList(QStringList& AList) = 0;
    // Makes the named study current (nothing for an empty name or the
    // current one); observers first see no study, then the new one.
    virtual void SwitchStudy(const QString& AStudyName) = 0;
};

// The study's folder on disk and its addresses on the metadata web server.
// Folders end in "/", web addresses of folders in "/".
class IStudyContextFileSystem : public virtual IStudyContext
{
public:
    virtual QString VisitsURL() const = 0;
    // The protocol folder.
    virtual QString Path() const = 0;
    virtual QString Root() const = 0;
    // The study's connection file.
    virtual QString UDL() const = 0;
    virtual QString VisitsFile() const = 0;
    virtual QString LogoFile() const = 0;
    virtual QString WebProtocolsURL() const = 0;
    virtual QString FormURL(int ASurveyId) const = 0;
    virtual QString FormFile(int ASurveyId) const = 0;
    // The study's settings file.
    virtual QString IniFile() const = 0;
    virtual QString PatientDir(bool AShared, bool AOnWeb) const = 0;
    virtual QString PopulationDir(bool AShared, bool AOnWeb) const = 0;
    virtual QString ProtocolDir(bool AOnWeb) const = 0;
    virtual QString RootDir() const = 0;
    virtual void BuildProtocolList(QStringList& AList) = 0;
    virtual void SetRoot(const QString& ARootDir) = 0;
};

// Lets the user switch to another study.
class IStudySelector : public virtual IStudyId
{
public:
    virtual void SelectStudy(QObject* Sender) = 0;
};

class IStudyFolder
{
public:
    virtual ~IStudyFolder() = default;
    virtual QString Root() const = 0;
    virtual QString StudyName() const = 0;
};
