#include "EPR/Quenlar.Config.h"

#include "LIB/Service/Ovrane.Settings.Interfaces.h"

#include "LIB/Service/Ovrane.Application.h"
#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"

namespace {
const QString SectionApplication = QStringLiteral("Application");
}

TQuenlarConfig::TQuenlarConfig(QObject* AOwner, std::shared_ptr<ISettings> ASettings, ILog* ALog)
    : QObject(AOwner), FSettings(std::move(ASettings)), FLog(ALog ? ALog : GlobalLog())
{
}

void TQuenlarConfig::Prepare()
{
    const QString name = FSettings ? FSettings->ReadString(TSettingsScope::ssInstall, SectionApplication,
                                                           QStringLiteral("ConfigName"), QStringLiteral("Skorm"))
                                   : QStringLiteral("Skorm");
    struct Profile
    {
        const char* Name;
        void (TQuenlarConfig::*Apply)();
    };
    static const Profile profiles[] = {
        {"Pelvar", &TQuenlarConfig::ProfilePelvar}, {"Dunrik", &TQuenlarConfig::ProfileDunrik},
        {"Hulpo", &TQuenlarConfig::ProfileHulpo},   {"Tirel", &TQuenlarConfig::ProfileTirel},
        {"Vannor", &TQuenlarConfig::ProfileVannor}, {"Ulbek", &TQuenlarConfig::ProfileUlbek},
        {"Corrin", &TQuenlarConfig::ProfileCorrin}, {"Jastel", &TQuenlarConfig::ProfileJastel},
    };
    void (TQuenlarConfig::*apply)() = &TQuenlarConfig::ProfileSkorm;
    FProfileName = QStringLiteral("Skorm");
    for (const Profile& p : profiles) {
        if (name.trimmed().compare(QLatin1String(p.Name), Qt::CaseInsensitive) == 0) {
            apply = p.Apply;
            FProfileName = QLatin1String(p.Name);
            break;
        }
    }
    if (apply == &TQuenlarConfig::ProfileSkorm && !name.trimmed().isEmpty() &&
        name.trimmed().compare(QLatin1String("Skorm"), Qt::CaseInsensitive) != 0 && FLog)
        FLog->SilentWarningFmt(
            QStringLiteral("%s.Prepare: [Application] ConfigName \"%s\" names no profile; the profile Skorm is used"),
            {ClassName(this), name});
    (this->*apply)();
    ApplyOverrides();
}

void TQuenlarConfig::Clear()
{
    FIncludeAlertModule = false;
    FIncludeLabModule = false;
    FIncludeCaveModule = false;
    FIncludeDrugModule = false;
    FIncludePrescriptions = false;
    FIncludeMainMenu = false;
    FIncludeHeader = false;
    FIncludeHtmlReports = false;
    FIncludeQA = false;
    FIncludeDetector = false;
    FIncludeExport = false;
    FIncludeProblemModule = false;
}

void TQuenlarConfig::Base()
{
    Clear();
    FIncludeMainMenu = true;
    FIncludeHeader = true;
    FIncludeFastReports = true;
}

void TQuenlarConfig::All()
{
    Base();
    FIncludeAlertModule = true;
    FIncludeLabModule = true;
    FIncludeCaveModule = true;
    FIncludeDrugModule = true;
    FIncludePrescriptions = true;
    FIncludeDrugReactions = true;
    FIncludeProblemModule = true;
    FIncludeHtmlReports = true;
    FIncludeQA = true;
    FIncludeDetector = true;
    FIncludeExport = true;
}

void TQuenlarConfig::SetProfile(const QString& AStudy, const QString& ATitle)
{
    FDefaultStudyName = AStudy;
    FApplicationTitle = ATitle;
    SetApplicationTitle(ATitle);
}

void TQuenlarConfig::ProfileSkorm()
{
    Base();
    FIncludeHtmlReports = true;
    FIncludeLabModule = true;
    FIncludeDrugModule = true;
    FIncludeAlertModule = true;
    FIncludePrintHandler = true;
    FIncludeProblemModule = true;
    FIncludeQA = true;
    FIncludeDetector = true;
    FIncludeExport = true;
    SetProfile(QStringLiteral("Skorm"), QStringLiteral("Skorm Diabetes"));
}

void TQuenlarConfig::ProfilePelvar()
{
    ProfileSkorm();
    SetProfile(QStringLiteral("Pelvar"), QStringLiteral("PelvarJournal"));
}

void TQuenlarConfig::ProfileDunrik()
{
    ProfilePelvar();
    FIncludeQA = false;
    FIncludeDetector = false;
    FIncludeAlertModule = false;
    FIncludeExport = false;
    SetProfile(QStringLiteral("Dunrik"), QStringLiteral("Dunrik"));
}

void TQuenlarConfig::ProfileHulpo()
{
    Base();
    FIncludeHtmlReports = true;
    FIncludeQA = false;
    FIncludeDetector = true;
    FIncludeAlertModule = false;
    FIncludeDrugModule = false;
    FIncludeLabModule = true;
    FIncludeExport = true;
    SetProfile(QStringLiteral("Hulpo"), QStringLiteral("Hulpostudien"));
}

void TQuenlarConfig::ProfileTirel()
{
    All();
    FIncludeQA = false;
    FIncludeDetector = false;
    SetProfile(QStringLiteral("Tirel"), QStringLiteral("Tirel Eldreregister"));
}

void TQuenlarConfig::ProfileVannor()
{
    Base();
    FIncludeHtmlReports = true;
    FIncludeProblemModule = true;
    FIncludeLabModule = true;
    FIncludeDrugModule = false;
    FIncludePrintHandler = true;
    FIncludeDetector = true;
    FIncludeExport = true;
    SetProfile(QStringLiteral("Vannor"), QStringLiteral("Tesk Vannorbrudd"));
}

void TQuenlarConfig::ProfileUlbek()
{
    ProfileVannor();
    SetProfile(QStringLiteral("Ulbek"), QStringLiteral("Ulbek Register"));
}

void TQuenlarConfig::ProfileCorrin()
{
    Base();
    FIncludeHtmlReports = true;
    FIncludeDrugModule = false;
    FIncludeDetector = true;
    FIncludeExport = true;
    SetProfile(QStringLiteral("Corrin"), QStringLiteral("Corrin Register"));
}

void TQuenlarConfig::ProfileJastel()
{
    Base();
    FIncludeDrugModule = false;
    FIncludeDetector = false;
    FIncludeExport = false;
    FIncludeHtmlReports = true;
    SetProfile(QStringLiteral("Jastel"), QStringLiteral("Jastel Studien"));
}

void TQuenlarConfig::ApplyOverrides()
{
    if (!FSettings)
        return;
    auto read = [this](const char* AKey, bool ADefault) {
        return FSettings->ReadBool(TSettingsScope::ssInstall, SectionApplication, QLatin1String(AKey), ADefault);
    };
    FIncludeProblemModule = read("ProblemList", FIncludeProblemModule);
    FIncludeCaveModule = read("CAVE", FIncludeCaveModule);
    FIncludeLabModule = read("LabModule", FIncludeLabModule);
    FIncludeQA = read("QA", FIncludeQA);
    FIncludeDrugModule = read("DrugModule", FIncludeDrugModule);
    FIncludePrescriptions = read("Prescriptions", FIncludePrescriptions) && FIncludeDrugModule;
}
