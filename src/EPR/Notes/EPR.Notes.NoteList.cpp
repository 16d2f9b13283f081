#include "EPR/Notes/EPR.Notes.NoteList.h"

#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"
#include "LIB/Service/Ovrane.Xml.NodeList.h"

#include <QFileInfo>

TNoteSpecList::TNoteSpecList(ILog* ALog) : TBusiness(ALog) {}

TNoteSpecList::~TNoteSpecList() = default;

INoteSpec* TNoteSpecList::Get_Item(int AIndex) const
{
    if (AIndex < 0 || AIndex >= GetCount())
        throw EListError(Format(QStringLiteral("List index out of bounds (%d)"), {AIndex}));
    return fNoteList.at(size_t(AIndex)).get();
}

bool TNoteSpecList::TryGetNoteSpec(const QString& ATitle, INoteSpec*& ANoteSpec) const
{
    for (const auto& offer : fNoteList)
        if (offer->Title() == ATitle) {
            ANoteSpec = offer.get();
            return true;
        }
    ANoteSpec = nullptr;
    return false;
}

int TNoteSpecList::VisibleNoteSpecCount() const
{
    return int(std::count_if(fNoteList.begin(), fNoteList.end(), [](const auto& s) { return s->Visible(); }));
}

bool TNoteSpecList::IsSafeName(const QString& AName)
{
    return !AName.isEmpty() && !AName.contains(QLatin1Char('/')) && !AName.contains(QLatin1Char('\\')) &&
           !AName.contains(QLatin1String(".."));
}

void TNoteSpecList::RunBatch(const std::function<void()>& AAction)
{
    BeginUpdate();
    try {
        AAction();
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TNoteSpecList::AfterStudyChange(IStudyId* Sender)
{
    RunBatch([&] {
        fStudySeen = true;
        fCurrForm = nullptr;
        fNoteList.clear();
        fStudyTemplateFile.clear();
        try {
            fStudyId = dynamic_cast<IStudyContextFileSystem*>(Sender);
            if (!fStudyId)
                return;
            const QString study = fStudyId->StudyName();
            if (!IsSafeName(study)) {
                Log()->SilentWarningFmt(QStringLiteral("%s.%s: No note file for study \"%s\""),
                                        {ClassName(this), QStringLiteral("AfterStudyChange"), study});
                return;
            }
            fStudyTemplateFile = Format(QStringLiteral("%s%s.note"), {fStudyId->PatientDir(false, false), study});
            LoadFile(fStudyTemplateFile);
        } catch (const std::exception& e) {
            Log()->SilentError(ExceptionMessage(e));
        }
    });
}

void TNoteSpecList::AfterFormChange(ICRFFormId* Sender)
{
    OVRANE_ASSERT(fStudySeen, QStringLiteral("AfterStudyChange has not been called"));
    RunBatch([&] {
        fCurrForm = Sender;
        fNoteList.erase(std::remove_if(fNoteList.begin(), fNoteList.end(),
                                       [this](const auto& s) { return s->FileName() != fStudyTemplateFile; }),
                        fNoteList.end());
        // The ids follow the list's order again.
        for (size_t i = 0; i < fNoteList.size(); ++i)
            fNoteList[i]->SetNoteId(int(i) + 1);
        const QString form = fCurrForm ? fCurrForm->Name() : QString();
        if (!form.isEmpty() && fStudyId) {
            if (IsSafeName(form))
                LoadFile(Format(QStringLiteral("%s%s.note"), {fStudyId->PatientDir(false, false), form}));
            else
                Log()->SilentWarningFmt(QStringLiteral("%s.%s: No note file for form \"%s\""),
                                        {ClassName(this), QStringLiteral("AfterFormChange"), form});
        }
        if (fCurrForm)
            for (const auto& offer : fNoteList) {
                if (offer->MatchesForm(form))
                    offer->Show();
                else
                    offer->Hide();
            }
    });
}

void TNoteSpecList::LoadFile(const QString& AFileName)
{
    if (!QFileInfo(AFileName).isFile())
        return;
    RunBatch([&] {
        TXMLDocument doc;
        doc.LoadFromFile(AFileName);
        const TNodeList recipes(doc.DocumentElement(), QStringLiteral("TextExport"));
        for (const TXMLNodePtr& node : recipes) {
            auto offer = std::make_unique<TNoteSpec>(node);
            offer->SetFileName(AFileName);
            fNoteList.push_back(std::move(offer));
            fNoteList.back()->SetNoteId(GetCount());
        }
    });
}
