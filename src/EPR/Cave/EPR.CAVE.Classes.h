#pragma once
// TImportantInfo: the four documents of important information ("CAVE",
// wishes and reservations, other allergies, other notes) of the open
// patient. They are read when a patient opens, after the previous patient's
// changes were stored, and every stored version stays on the server for the
// history report.
//
//   EXEC dbo.GetCAVE :PersonId                               one row, a column per document
//   EXEC dbo.UpdatePersonImportantInfo :PersonId, :DocId, :DocText
//
// Make it with MakeOwned<TImportantInfo>(sql, log); it is an observer of the
// open case and is published as "Important" and "CAVE".

#include "EPR/Cave/EPR.CAVE.Interfaces.h"
#include "LIB/Service/Ovrane.Classes.Business.h"
#include "LIB/Service/Ovrane.Person.Interfaces.h"

#include <exception>
#include <map>
#include <memory>
#include <vector>

class ISQL;

// One document: where it is read from, how it is shown, and its text.
class TInfoDocument
{
public:
    TInfoDocument(int AId, int ASortOrder, const QString& ACaption, const QString& AFieldName,
                  const QString& AInfoText);

    int Id() const { return FId; }
    int SortOrder() const { return FSortOrder; }
    QString Caption() const { return FCaption; }
    // The caption up to its first blank.
    QString Tab() const { return FTab; }
    QString InfoText() const { return FInfoText; }
    QString FieldName() const { return FFieldName; }
    QString Data() const { return FData; }
    // Marks the document modified when the text differs from the current one.
    void SetData(const QString& AValue);
    bool Modified() const { return FModified; }
    void SetModified(bool AValue) { FModified = AValue; }

private:
    int FId;
    int FSortOrder;
    QString FCaption;
    QString FTab;
    QString FInfoText;
    QString FFieldName;
    QString FData;
    bool FModified = false;
};

class TImportantInfo : public TBusiness, public IImportantInfo, public IAfterPersonChange
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "EPR.CAVE.Classes")
    Q_PROPERTY(QString Allergy READ Allergy)
    Q_PROPERTY(QString CAVE READ CAVE)
    Q_PROPERTY(QString NB READ NB)
    Q_PROPERTY(QString Reservations READ Reservations)
    Q_PROPERTY(int PersonId READ PersonId)
    Q_PROPERTY(int DocumentCount READ DocumentCount)
    Q_PROPERTY(QString Header READ Header)
    Q_PROPERTY(bool HasData READ HasData)
    Q_PROPERTY(bool Modified READ Modified)
    Q_PROPERTY(QString HTML READ HTML)

public:
    static constexpr int DocCAVE = 50001;
    static constexpr int DocReservations = 50003;
    static constexpr int DocAllergies = 11036;
    static constexpr int DocNB = 50005;

    TImportantInfo(ISQL* ASQL, ILog* ALog);
    ~TImportantInfo() override;

    void AfterConstruction() override;
    void BeforeDestruction() override;

    // IAfterPersonChange: stores the previous patient's changes (a failure
    // is shown to the user), then reads the opened person's documents, all
    // in one update batch.
    void AfterPersonOpen(IPersonId* APerson) override;

    // IImportantInfo
    bool Modified() override;
    bool HasData() override;
    QString GetText(int ADocId, QString& AInfoText) override;
    QString GetText(const QString& ATabName, int& ADocId, QString& AInfoText, QString& ACaption) override;
    void SetText(int ADocId, const QString& AText) override;
    void GetTabs(QStringList& ATabs) override;
    void Save() override;
    void Cancel() override;

    QString Allergy() const { return DocText(DocAllergies); }
    QString CAVE() const { return DocText(DocCAVE); }
    QString NB() const { return DocText(DocNB); }
    QString Reservations() const { return DocText(DocReservations); }
    int PersonId() const { return FCurrentPersonId; }
    int DocumentCount() const { return int(FDocuments.size()); }
    QString Header() const { return QStringLiteral("Viktig informasjon"); }
    // "Ingenting registrert", or the CAVE text (escaped) as "<b>CAVE</b>: text;".
    QString HTML() const;

private:
    QString DocText(int ADocId) const;
    std::vector<TInfoDocument*> SortedDocuments() const;
    void CreateDocuments();
    void Load();

    ISQL* FSQL;
    std::map<int, std::unique_ptr<TInfoDocument>> FDocuments;
    int FCurrentPersonId = 0;
};

// "Viktige opplysninger", the frame's title.
QString ImportantInfoCaption();
// Shows at warning level (a dialog) that the changes could not be stored.
void ShowImportantInfoSaveFailure(ILog* ALog, const std::exception& E);
