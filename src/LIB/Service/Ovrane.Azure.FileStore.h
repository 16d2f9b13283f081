#pragma once
// Sending a copy of the application log to the log-file store: a web API
// that takes log files as JSON, posted with basic authentication.
//
//   TLogFile LogFile(path, "PlainText");          // reads the file at once
//   TFileUploader Uploader(&LogFile, settings);   // address and credentials from the settings
//   if (!Uploader.Post()) show(Uploader.ResponseText());
//
// The address must be https (certificates checked; TLS errors are never
// ignored); plain http is accepted only for a loopback host. The password
// is sent only in the Authorization header and never reaches the log or
// ResponseText.

#include "LIB/Service/Ovrane.DateTime.h"
#include "LIB/Service/Ovrane.Exceptions.h"

#include <QByteArray>
#include <QString>

class IContextParameters;

// A file to upload: its bytes in base64 and who made it when.
class TLogFile
{
public:
    // Both read the file at once; a file that cannot be read raises
    // EInOutError. The short form takes the user of the process and Now().
    TLogFile(const QString& AFileName, const QString& ALogType, const QString& ACreatedBy,
             TDateTime ACreatedAt);
    TLogFile(const QString& AFileName, const QString& ALogType);

    QString FileName() const { return FFileName; }
    // Standard base64 with a CR LF after every 76 characters.
    QByteArray Contents() const { return FContents; }
    QString CreatedBy() const { return FCreatedBy; }
    TDateTime CreatedAt() const { return FCreatedAt; }
    QString LogType() const { return FLogType; }

    // {"Id":null,"Contents":..,"Name":..,"CreatedAt":..,"CreatedBy":..,"LogType":..}
    // without blanks, in UTF-8. Name is the file name without its folder;
    // CreatedAt is written as the program's date and time text.
    QByteArray AsJSON() const;

    // AText as a JSON string literal (with its quotes).
    static QString JsonString(const QString& AText);

private:
    QString FFileName;
    QByteArray FContents;
    QString FCreatedBy;
    TDateTime FCreatedAt;
    QString FLogType;
};

// Posts a TLogFile to the store and keeps the answer.
class TFileUploader
{
public:
    // Settings of the store: install file, section "LogFileStore", keys
    // "BaseUrl" (the full address of the log-file resource, path
    // "/api/logfiles"), "Username" and "Password" (the password in the
    // scrambled form of THash). There are no built-in values.
    static inline const QString SettingsSection = QStringLiteral("LogFileStore");

    // ALogFile is not owned and must outlive the uploader.
    TFileUploader(const QString& ABaseUrl, const QString& AUsername, const QString& APassword,
                  const TLogFile* ALogFile);
    TFileUploader(const TLogFile* ALogFile, IContextParameters* ASettings);

    QString BaseUrl() const { return FBaseUrl; }
    QString Username() const { return FUsername; }
    const TLogFile* LogFile() const { return FLogFile; }
    // The HTTP status of the last post; 0 before any, -1 after a failure.
    int ResponseCode() const { return FResponseCode; }
    // The status text of the last post, or the failure's message.
    QString ResponseText() const { return FResponseText; }
    // Milliseconds before a post that has not finished is given up.
    int TimeoutMs() const { return FTimeoutMs; }
    void SetTimeoutMs(int AValue) { FTimeoutMs = AValue; }

    // Posts the log file's JSON with the content type "application/json"
    // and basic authentication sent with the first request. Never raises;
    // true only for status 200. Blocks (running a local event loop) until
    // the server answers or the time-out passes.
    bool Post();

    // True when the address may carry the credentials: https, or http to a
    // loopback host.
    static bool IsAllowedAddress(const QString& AURL, QString& AReason);

private:
    QString FBaseUrl;
    QString FUsername;
    QString FPassword;
    const TLogFile* FLogFile;
    int FResponseCode = 0;
    QString FResponseText;
    int FTimeoutMs = 60000;
};
