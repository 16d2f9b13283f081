#pragma once
// TNoteSpecList: the notes offered for the current study and the form being
// edited. The study's note file (patient folder + study name + ".note")
// offers notes for every form; the form's own file (patient folder + form
// name + ".note") adds its notes while that form is edited. Each note is
// visible when it suits the current form. Listeners are told once per
// rebuild.
//
// A study or form name that is empty or holds "/", "\" or ".." loads no
// file: note files are read only from the study's patient folder.

#include "CRF/CRF.Context.Session.Interfaces.h"
#include "CRF/CRF.Meta.Interfaces.h"
#include "EPR/Notes/EPR.Notes.NoteOffer.h"
#include "LIB/Service/Ovrane.Classes.Business.h"

#include <memory>
#include <vector>

class INoteSpecList
{
public:
    virtual ~INoteSpecList() = default;
    virtual int GetCount() const = 0;
    // AIndex from 0.
    virtual INoteSpec* Get_Item(int AIndex) const = 0;
    // The first offer whose title equals ATitle exactly.
    virtual bool TryGetNoteSpec(const QString& ATitle, INoteSpec*& ANoteSpec) const = 0;
};

class TNoteSpecList : public TBusiness, public INoteSpecList, public ICRFFormIdObserver, public IStudyObserver
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "EPR.Notes.NoteList")
    Q_PROPERTY(QString StudyTemplateFile READ StudyTemplateFile)
    Q_PROPERTY(int NoteSpecCount READ NoteSpecCount)
    Q_PROPERTY(int VisibleNoteSpecCount READ VisibleNoteSpecCount)

public:
    explicit TNoteSpecList(ILog* ALog);
    ~TNoteSpecList() override;

    int GetCount() const override { return int(fNoteList.size()); }
    INoteSpec* Get_Item(int AIndex) const override;
    bool TryGetNoteSpec(const QString& ATitle, INoteSpec*& ANoteSpec) const override;

    // IStudyObserver: drops every offer and loads the study's note file; a
    // failure is logged as a silent error and the list stays as far as it
    // was built.
    QString GetNamePath() const override { return QStringLiteral("TNoteSpecList"); }
    void AfterStudyChange(IStudyId* Sender) override;
    // ICRFFormIdObserver: drops the previous form's offers, loads the form's
    // file and sets visibility. Raises EAssertionFailed before any study
    // change, and passes a malformed file's exception on.
    void AfterFormChange(ICRFFormId* Sender) override;

    QString StudyTemplateFile() const { return fStudyTemplateFile; }
    ICRFFormId* CurrForm() const { return fCurrForm; }
    int NoteSpecCount() const { return GetCount(); }
    int VisibleNoteSpecCount() const;

    // A name that may become part of a file name in the patient folder.
    static bool IsSafeName(const QString& AName);

private:
    void LoadFile(const QString& AFileName);
    void RunBatch(const std::function<void()>& AAction);

    std::vector<std::unique_ptr<TNoteSpec>> fNoteList;
    QString fStudyTemplateFile;
    ICRFFormId* fCurrForm = nullptr;
    IStudyContextFileSystem* fStudyId = nullptr;
    bool fStudySeen = false;
};
