#include "EPR/GUI/EPR.GUI.Modules.Container.h"

#include "LIB/Service/Ovrane.Exceptions.h"

QString EprViewerClassName(TEprViewerClass AClass)
{
    static const char* const Names[EprViewerClassCount] = {
        "cvNone",  "cvCaseList", "cvProblem", "cvDrug",     "cvAllergy", "cvCAVE",       "cvPrescribe",
        "cvAlert", "cvEvent",    "cvLab",     "cvHomepage", "cvReports", "cvChronology", "cvCRF",
        "cvMenu",  "cvNews",     "cvInbox",   "cvQA",       "cvExport"};
    const int Index = int(AClass);
    if (Index < 0 || Index >= EprViewerClassCount)
        return QStringLiteral("cv%1").arg(Index);
    return QString::fromLatin1(Names[Index]);
}

void TEPRModuleCatalog::Add(QWidget* AFrame, TEprViewerClass AClass)
{
    const int Index = int(AClass);
    if (AClass == TEprViewerClass::cvNone || Index < 0 || Index >= EprViewerClassCount)
        throw EArgumentException(
            QStringLiteral("TEPRModuleCatalog.Add: no slot for %1").arg(EprViewerClassName(AClass)));
    FViewers[size_t(Index)] = AFrame;
}

void TEPRModuleCatalog::Add(QObject* AObject, TEprReportEngineClass AClass)
{
    const int Index = int(AClass);
    if (Index < 0 || Index >= EprReportEngineClassCount)
        throw EArgumentException(
            QStringLiteral("TEPRModuleCatalog.Add: no report engine slot %1").arg(Index));
    FReports[size_t(Index)] = AObject;
}

bool TEPRModuleCatalog::Exists(TEprViewerClass AViewer) const
{
    return GetViewer(AViewer) != nullptr;
}

QWidget* TEPRModuleCatalog::GetViewer(TEprViewerClass AClass) const
{
    const int Index = int(AClass);
    if (Index < 0 || Index >= EprViewerClassCount)
        return nullptr;
    return FViewers[size_t(Index)].data();
}

QObject* TEPRModuleCatalog::GetReportEngine(TEprReportEngineClass AClass) const
{
    const int Index = int(AClass);
    if (Index < 0 || Index >= EprReportEngineClassCount)
        return nullptr;
    return FReports[size_t(Index)].data();
}

void TEPRModuleCatalog::SetVisibility(TEprViewerClass AModule, bool AVisible)
{
    if (QWidget* Frame = GetViewer(AModule))
        Frame->setVisible(AVisible);
}

void TEPRModuleCatalog::Clear()
{
    for (auto& Slot : FViewers)
        Slot.clear();
    for (auto& Slot : FReports)
        Slot.clear();
}

TEPRModuleCatalog& GlobalModuleCatalog()
{
    static TEPRModuleCatalog Catalog;
    return Catalog;
}
