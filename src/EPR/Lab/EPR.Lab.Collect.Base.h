#pragma once
// TBaseLabCollector: the base of the import readers, which copy an outside
// source's results into the own database. It keeps the import bookkeeping
// there: an import context per source and person remembering when the
// source was last read cleanly, a batch per run collecting the run's rows
// and errors, and the calls that store one result.
//
// One run (ReadBaseLabs): the person's national id, the context opened (its
// last update, the batch of this run), the source step (OnRead), and the
// context closed: with the run's start as the new last update when the step
// succeeded without an error, else with the last update unchanged, so that
// the next run reads the same period again.
//
// TCustomLabCollector adds the person the import is for and the reader's
// usable flag that its descendants answer as IEPRLabReader::GetUsable.

#include "EPR/Lab/EPR.Lab.Interfaces.h"
#include "EPR/Lab/EPR.Lab.KithClasses.h"
#include "LIB/Service/Ovrane.DateTime.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

class ILog;
class IProgress;
class ISQL;
class IStudyContext;
enum class TArithmeticComp;
enum class TDevIndicator;

class TBaseLabCollector : public QObject, public ISaveResultItem
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "EPR.Lab.Collect.Base")

public:
    // The study context and the progress window may be null.
    TBaseLabCollector(IStudyContext* AStudyContext, IProgress* AProgress, ISQL* ASQL, ILog* ALog);
    TBaseLabCollector(IProgress* AProgress, ISQL* ASQL, ILog* ALog);

    // The source step of a run; none: a run reads nothing and is not clean.
    TOnRead OnRead;

    // One import run for the person under the context name; ADestination is
    // not used (an import hands nothing on). False without a national id,
    // without a context, or when the source step was not clean. An
    // exception of the source step passes on after the context was closed
    // with the last update unchanged.
    bool ReadBaseLabs(int APersonId, const QString& AContextName, IEPRLabDestination* ADestination);
    // Opens (or creates) the import context of the study ("BASE" without a
    // study context) and name: the context's id and this run's batch, and
    // its last update (the look-back of 5475 days when it was never read).
    // The ids of an earlier context are forgotten first; false without a
    // target database or when the server gives no row.
    bool OpenImportContext(const QString& AContextName, TDateTime& ALastUpdate);
    // Files the run's errors in the batch and closes the context: with
    // AStartedAt as the new last update when ASuccessful and no error was
    // recorded, else with the last update as it was (none stays none).
    void CloseImportContext(bool ASuccessful, TDateTime AStartedAt);
    // Store one result of the person under the current batch; a failure
    // of the call is recorded as one error of the run (AddError), never
    // raised. A person id below 1 raises EAssertionFailed.
    void SaveNumericResult(int APersonId, TDateTime ADate, const QString& ALabName, double AValue,
                           const QString& AUnitStr, TDevIndicator ADevInd, TArithmeticComp AComp,
                           const QString& ARefInterval);
    void SaveTextResult(int APersonId, TDateTime ADate, const QString& ALabName, const QString& ATextResult,
                        const QString& AUnitStr, TDevIndicator ADevInd);
    // ISaveResultItem: one result of a KITH message, under its LabName; the
    // numeric result with its deviation (DevResultInd's code when it is a
    // deviation's ordinal, else none), comparison and unit, or none; the
    // text result, comment and reference interval. Failures as above.
    void SaveResultItem(int APersonId, const TResultItem& AResultItem, TDateTime ADate) override;
    // Stores the lines as the source text of the current batch.
    void SaveSourceData(const QStringList& AStrings);
    // Records an error of the run (logged as a silent warning when ALogIt)
    // and shows it in the progress window.
    void AddError(const QString& AErrorMessage, bool ALogIt);
    // The own database's person of a national id; raises EAbort "No
    // PersonId for NationalId=%s in target database" when none.
    int FindTargetPersonId(const QString& ANationalId);
    // The person's national id; false when it is empty. Raises
    // EArgumentException without a target database.
    bool GetNationalId(int APersonId, QString& ANationalId);

    // The target is set and connected.
    bool Connected() const;
    int BatchId() const { return FBatchId; }
    int ImportContextId() const { return FImportContextId; }
    TDateTime LastUpdate() const { return FLastUpdate; }
    // The errors of the run under way; empty outside a run.
    const QStringList& Errors() const { return FErrors; }
    IStudyContext* StudyContext() const { return FStudyContext; }
    ILog* Log() const { return FLog; }
    ISQL* Target() const { return FTargetDatabase; }

protected:
    // Progress for descendants; each does nothing without a progress window.
    void ShowInfo(const QString& AText);
    void ShowHeader(const QString& AText);
    void ShowProgress(double APercent);
    void ProgressDone();
    // Stores one result of the person under the current batch with
    // dbo.AddLabData; a refusal of the server raises. AValue null: a text
    // result; AComp the comparison's code.
    void AddLabData(int APersonId, TDateTime ADate, const QString& ALabName, const QVariant& AValue,
                    TDevIndicator ADevInd, const QString& ATextResult, const QString& AComp,
                    const QString& AUnitStr, const QString& ARefInterval);

    ISQL* FTargetDatabase;         // not owned
    ILog* FLog;                    // not owned
    IStudyContext* FStudyContext;  // not owned; may be null
    IProgress* fProgress;          // not owned; may be null
    int FBatchId = 0;
    int FImportContextId = 0;
    QString FImportContextName;
    QStringList FErrors;
    TDateTime FLastUpdate;
    // The context had no last update when it was opened: a run that is not
    // clean leaves it so.
    bool FLastUpdateIsNull = true;
};

class TCustomLabCollector : public TBaseLabCollector
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "EPR.Lab.Collect.Base")

public:
    using TBaseLabCollector::TBaseLabCollector;

    // What descendants answer as IEPRLabReader::GetUsable.
    bool Usable() const { return FUsable; }

protected:
    int FTargetPersonId = 0;
    bool FUsable = false;
};
