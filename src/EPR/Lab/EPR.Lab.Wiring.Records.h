#pragma once
// The readers of the outside record systems as the main window makes them:
// the hospital record system's reader ("YarvLabReader") and the GP record
// system's reader ("CGMLabReader"), each with a progress window of its own,
// registered before the own-database reader so that the lab matrix runs
// them first and their rows arrive in the same reload; and the GP system's
// patient list, made only when the install settings name a connection
// string for it (section "Winmed3", key "ConnectionString", even empty).

#include "EPR/Lab/EPR.Lab.Collect.Winmed3.h"
#include "EPR/Lab/EPR.Lab.Collect.Yarv.h"
#include "EPR/Lab/WM3.Patient.List.h"

#include <QString>
#include <functional>
#include <memory>

class IContextParameters;
class ILog;
class IProgress;
class TCRFSimpleContext;

struct TLabRecordReaders
{
    std::unique_ptr<TYarvLabCollector> fLabReaderYarv;
    std::unique_ptr<TWinmed3LabCollector> fLabReaderWinmed3;
};

// A progress window headed by the text, owned by the caller's window.
using TMakeProgress = std::function<IProgress*(const QString& AHeader)>;

// The hospital reader (progress "Yarv Labdata"), then the GP reader
// (progress "CGM Allmenn Labdata"), each registered with the context.
std::unique_ptr<TLabRecordReaders> IncludeRecordLabReaders(TCRFSimpleContext* AContext,
                                                           IContextParameters* ASettings, ILog* ALog,
                                                           const TMakeProgress& AMakeProgress);
// Frees the GP reader, then the hospital reader.
void FreeRecordLabReaders(TLabRecordReaders* AReaders);
// The GP system's patient list, or none when the settings have no
// connection string key for it.
std::unique_ptr<TWinmed3Pasienter> IncludeGpPatientList(IContextParameters* ASettings, ILog* ALog);
