#pragma once
// TPartnerDetector: follows the partner record system beside the program.
// Every 500 ms it reads the caption of the foreground window; a caption it
// has not just seen is matched against the supported systems' patterns,
// and the identity the caption shows (national id, birth date, sex, names)
// becomes the detected person. Listeners are told once per identity set,
// and only when it is valid.
//
//   Plenario  "dd.mm.yyyy nnnnn" before "Infodoc Plenario Journal"
//   Yarv      "ddmmyy?nnnnn" before "Yarv"
// (neither inside a longer run of digits)
//
// Captions come from an IWindowCaptions (X11, or none); made with
// MakeOwned<TPartnerDetector>(parser, captions, log).

#include "EPR/Partner/Partner.Interfaces.h"
#include "LIB/Service/Ovrane.Classes.Business.h"

#include <memory>

class QTimer;
class TVyrRegEx;

class TPartnerDetector : public TBusiness, public IPersonReadOnly, public IPersonVisualId
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "Partner.Detector")
    Q_PROPERTY(int EPR READ EPROrdinal)
    Q_PROPERTY(QString EPRName READ EPRDisplayName)

public:
    TPartnerDetector(IIdentityParser* AIdentityParser, IWindowCaptions* ACaptions, ILog* ALog);
    ~TPartnerDetector() override;

    void AfterConstruction() override;
    void BeforeDestruction() override;

    // Scans every window once, then follows the foreground window.
    void Start();
    void Stop();
    bool Running() const;
    void AnalyzeCaption(const QString& ACaption);
    void HandleTimerEvent();

    TSupportedEPR EPR() const { return FEPRType; }
    int EPROrdinal() const { return int(FEPRType); }
    QString EPRDisplayName() const { return EPRName(FEPRType); }

    // IPersonReadOnly over the detected identity; PersonId is always 0.
    int PersonId() const override { return 0; }
    TSex Sex() const override { return FSex; }
    QString NationalId() const override;
    TDateTime DOB() const override { return FDOB; }
    QString FirstName() const override { return FFirstName; }
    QString FullName() const override;
    int GenderId() const override { return int(FSex); }
    QString LastName() const override { return FLastName; }
    QString VisualId() const override;
    QString ShortId() const override { return QString::number(fLastFiveDigits); }
    bool Valid() const override;

private:
    void Scan();
    bool ReadNames(const QString& ACaption, QString& ALastName, QString& AFirstName);
    bool SetIdentity(const QString& ACaption, const QString& ANationalId, TSex ASex, int AFiveDigits,
                     TDateTime ADOB);
    void SetEPR(TSupportedEPR AEPR);

    QString fCurrentForegroundCaption;
    QString fPreviousForegroundCaption;
    std::unique_ptr<TVyrRegEx> fWindowCaptionPattern;
    int fLastFiveDigits = 0;
    QString FNationalId;
    TDateTime FDOB;
    QString FLastName;
    QString FFirstName;
    TSex FSex = TSex::sexUnknown;
    IIdentityParser* FIdentityParser;
    IWindowCaptions* FCaptions;
    TSupportedEPR FEPRType = TSupportedEPR::seNone;
    bool FScanning = false;
    QTimer* timForeground = nullptr;
};
