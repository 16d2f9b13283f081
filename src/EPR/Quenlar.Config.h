#pragma once
// TQuenlarConfig: the configuration profile of the installation.
//
// One program serves several registries and studies. The profile named by
// [Application] ConfigName in the install settings file decides which
// modules the main window builds, the study the login opens by default and
// the application title. Prepare runs once; afterwards the switches are
// only read.

#include <QObject>
#include <QString>
#include <memory>

class ILog;
class ISettings;

class TQuenlarConfig : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool IncludeMainMenu READ IncludeMainMenu)
    Q_PROPERTY(bool IncludeExport READ IncludeExport)
    Q_PROPERTY(bool IncludeHeader READ IncludeHeader)
    Q_PROPERTY(bool IncludeFastReports READ IncludeFastReports)
    Q_PROPERTY(bool IncludeHtmlReports READ IncludeHtmlReports WRITE SetIncludeHtmlReports)
    Q_PROPERTY(bool IncludeDrugModule READ IncludeDrugModule)
    Q_PROPERTY(bool IncludePrescriptions READ IncludePrescriptions)
    Q_PROPERTY(bool IncludeDrugReactions READ IncludeDrugReactions)
    Q_PROPERTY(bool IncludeLabModule READ IncludeLabModule)
    Q_PROPERTY(bool IncludeProblemModule READ IncludeProblemModule)
    Q_PROPERTY(bool IncludeCaveModule READ IncludeCaveModule)
    Q_PROPERTY(bool IncludeAlertModule READ IncludeAlertModule)
    Q_PROPERTY(bool IncludePrintHandler READ IncludePrintHandler)
    Q_PROPERTY(bool IncludeDetector READ IncludeDetector)
    Q_PROPERTY(bool IncludeQaGrid READ IncludeQaGrid)
    Q_PROPERTY(QString DefaultStudyName READ DefaultStudyName)

public:
    // ALog: where a ConfigName that names no profile is reported
    // (GlobalLog() when none).
    TQuenlarConfig(QObject* AOwner, std::shared_ptr<ISettings> ASettings, ILog* ALog = nullptr);

    // Applies the profile named in the settings, then the overrides. A name
    // that is no profile gives the profile Skorm and a silent warning.
    void Prepare();

    // The application title the profile chose; empty before Prepare.
    QString ApplicationTitle() const { return FApplicationTitle; }
    // The name of the profile that Prepare applied ("Skorm", "Pelvar", ...).
    QString ProfileName() const { return FProfileName; }

    bool IncludeMainMenu() const { return FIncludeMainMenu; }
    bool IncludeExport() const { return FIncludeExport; }
    bool IncludeHeader() const { return FIncludeHeader; }
    bool IncludeFastReports() const { return FIncludeFastReports; }
    bool IncludeHtmlReports() const { return FIncludeHtmlReports; }
    void SetIncludeHtmlReports(bool AValue) { FIncludeHtmlReports = AValue; }
    bool IncludeDrugModule() const { return FIncludeDrugModule; }
    bool IncludePrescriptions() const { return FIncludePrescriptions; }
    bool IncludeDrugReactions() const { return FIncludeDrugReactions; }
    bool IncludeLabModule() const { return FIncludeLabModule; }
    bool IncludeProblemModule() const { return FIncludeProblemModule; }
    bool IncludeCaveModule() const { return FIncludeCaveModule; }
    bool IncludeAlertModule() const { return FIncludeAlertModule; }
    bool IncludePrintHandler() const { return FIncludePrintHandler; }
    bool IncludeDetector() const { return FIncludeDetector; }
    bool IncludeQaGrid() const { return FIncludeQA; }
    QString DefaultStudyName() const { return FDefaultStudyName; }
    Q_INVOKABLE bool IncludeClinForms() const { return true; }
    Q_INVOKABLE bool IncludeCaseList() const { return true; }

private:
    void Clear();
    void Base();
    void All();
    void ProfileSkorm();
    void ProfilePelvar();
    void ProfileDunrik();
    void ProfileHulpo();
    void ProfileTirel();
    void ProfileVannor();
    void ProfileUlbek();
    void ProfileCorrin();
    void ProfileJastel();
    void ApplyOverrides();
    void SetProfile(const QString& AStudy, const QString& ATitle);

    std::shared_ptr<ISettings> FSettings;
    ILog* FLog;
    bool FIncludeMainMenu = false;
    bool FIncludeExport = false;
    bool FIncludeHeader = false;
    bool FIncludeFastReports = false;
    bool FIncludeHtmlReports = false;
    bool FIncludeDrugModule = false;
    bool FIncludePrescriptions = false;
    bool FIncludeDrugReactions = false;
    bool FIncludeLabModule = false;
    bool FIncludeProblemModule = false;
    bool FIncludeCaveModule = false;
    bool FIncludeAlertModule = false;
    bool FIncludePrintHandler = false;
    bool FIncludeDetector = false;
    bool FIncludeQA = false;
    QString FDefaultStudyName = QStringLiteral("Skorm");
    QString FApplicationTitle;
    QString FProfileName;
};
