#pragma once
// The settings files and parameter lists as the rest of the program sees
// them.
//
// IContextParameters reads and ISettings also writes the three settings
// files; every call names its file by a TSettingsScope. IParameters reads a
// list of name=value parameters (the command line, a macro call).

#include "LIB/Service/Ovrane.DateTime.h"

#include <QString>
#include <cstdint>

// The settings file an operation addresses. Stored and passed as a byte; any
// value outside the four below behaves as ssNone.
enum class TSettingsScope : std::uint8_t
{
    ssNone,         // no file: reads give the default, writes do nothing
    ssInstall,      // the install settings file shared by every user
    ssUser,         // the user settings file
    ssLocalPrivate, // the local private settings file of the user
};

class IContextParameters
{
public:
    virtual ~IContextParameters() = default;

    // The scope of the file that the last operation selected; ssNone when
    // none of the three files is selected.
    virtual TSettingsScope GetScope() const = 0;
    virtual void SetScope(TSettingsScope AScope) = 0;
    // Each of these first selects the file of AScope. A missing file or key
    // gives the default; an unreadable value gives the default.
    virtual bool ValueExists(TSettingsScope AScope, const QString& ASection, const QString& AKey) = 0;
    virtual bool ReadBool(TSettingsScope AScope, const QString& ASection, const QString& AKey,
                          bool ADefault) = 0;
    virtual int ReadInteger(TSettingsScope AScope, const QString& ASection, const QString& AKey,
                            int ADefault) = 0;
    virtual double ReadFloat(TSettingsScope AScope, const QString& ASection, const QString& AKey,
                             double ADefault) = 0;
    virtual QString ReadString(TSettingsScope AScope, const QString& ASection, const QString& AKey,
                               const QString& ADefault) = 0;
    virtual TDateTime ReadDate(TSettingsScope AScope, const QString& ASection, const QString& AKey,
                               TDateTime ADefault) = 0;
};

class ISettings : public IContextParameters
{
public:
    // Each write goes to disk at once; a write to a missing or unwritable
    // file is dropped.
    virtual void WriteString(TSettingsScope AScope, const QString& ASection, const QString& AKey,
                             const QString& AValue) = 0;
    virtual void WriteDateTime(TSettingsScope AScope, const QString& ASection, const QString& AKey,
                               TDateTime AValue) = 0;
    virtual void WriteInteger(TSettingsScope AScope, const QString& ASection, const QString& AKey,
                              int AValue) = 0;
    virtual void WriteFloat(TSettingsScope AScope, const QString& ASection, const QString& AKey,
                            double AValue) = 0;
    virtual void WriteBool(TSettingsScope AScope, const QString& ASection, const QString& AKey,
                           bool AValue) = 0;
};

class IParameters
{
public:
    virtual ~IParameters() = default;

    // True when a token equals AFlag (letter case ignored).
    virtual bool Flag(const QString& AFlag) const = 0;
    // True when a name=value token has the name AKey (letter case ignored).
    virtual bool Exists(const QString& AKey) const = 0;
    // "true"/"false" in any letter case, or a number (non-zero is true).
    virtual bool ReadBool(const QString& AKey, bool ADefault) const = 0;
    virtual int ReadInteger(const QString& AKey, int ADefault) const = 0;
    virtual double ReadFloat(const QString& AKey, double ADefault) const = 0;
    // The default also when the value is empty.
    virtual QString ReadString(const QString& AKey, const QString& ADefault) const = 0;
    virtual TDateTime ReadDate(const QString& AKey, TDateTime ADefault) const = 0;
};
