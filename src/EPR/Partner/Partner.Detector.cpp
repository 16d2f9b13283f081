#include "EPR/Partner/Partner.Detector.h"

#include "LIB/Service/Ovrane.Classes.RegEx.h"
#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"

#include <QTimer>

namespace {
struct TCaptionPattern
{
    TSupportedEPR EPR;
    const char* Pattern;
};

// Tried in this order; the first match decides. A longer run of digits is
// no identity: its first digits would name another person.
const TCaptionPattern CaptionPatterns[] = {
    {TSupportedEPR::seNone, ""},
    {TSupportedEPR::sePlenario, R"((?<!\d)\d{2}\.\d{2}\.\d{4}\s\d{5}(?!\d)(?=.*Infodoc Plenario Journal))"},
    {TSupportedEPR::seYarv, R"((?<!\d)\d{6}.\d{5}(?!\d)(?=.*Yarv))"},
};

// "Last, First [Second]", then words each followed by a blank.
const char* const LastCommaFirst = R"(\p{L}+\,\s*\p{L}+(\s\p{L}+)?)";
const char* const WordsAndBlanks = R"((\p{L}+ )+)";

constexpr int CaptionLength = 1024;
} // namespace

TPartnerDetector::TPartnerDetector(IIdentityParser* AIdentityParser, IWindowCaptions* ACaptions, ILog* ALog)
    : TBusiness(ALog), FIdentityParser(AIdentityParser), FCaptions(ACaptions)
{
}

TPartnerDetector::~TPartnerDetector() = default;

void TPartnerDetector::AfterConstruction()
{
    TBusiness::AfterConstruction();
    timForeground = new QTimer(this);
    timForeground->setInterval(500);
    connect(timForeground, &QTimer::timeout, this, [this] { HandleTimerEvent(); });
    fWindowCaptionPattern = std::make_unique<TVyrRegEx>();
}

void TPartnerDetector::BeforeDestruction()
{
    if (timForeground)
        timForeground->stop();
    fWindowCaptionPattern.reset();
    TBusiness::BeforeDestruction();
}

bool TPartnerDetector::Running() const
{
    return timForeground && timForeground->isActive();
}

void TPartnerDetector::Start()
{
    if (Running())
        return;
    Scan();
    timForeground->start();
}

void TPartnerDetector::Stop()
{
    if (Log())
        Log()->AddFmt(QStringLiteral("%s.Stop"), {ClassName(this)}, TLogLevel::ltInfo);
    if (timForeground)
        timForeground->stop();
}

void TPartnerDetector::Scan()
{
    EnterMethod(QStringLiteral("Scan"));
    int count = 0;
    FScanning = true;
    try {
        const QStringList captions = FCaptions ? FCaptions->AllCaptions() : QStringList();
        for (const QString& caption : captions) {
            ++count;
            AnalyzeCaption(caption.left(260));
            if (Valid())
                break;
        }
        if (Log())
            Log()->SilentSuccessFmt(QStringLiteral("%s.%s: Scanned %d windows"),
                                    {ClassName(this), QStringLiteral("Scan"), count});
    } catch (const std::exception& e) {
        Stop();
        if (Log())
            Log()->SilentErrorFmt(QStringLiteral("%s.%s: %s"),
                                  {ClassName(this), QStringLiteral("Scan"), ExceptionMessage(e)});
    }
    FScanning = false;
    LeaveMethod(QStringLiteral("Scan"));
}

void TPartnerDetector::HandleTimerEvent()
{
    timForeground->stop();
    try {
        const QString caption = FCaptions ? FCaptions->ForegroundCaption().left(CaptionLength) : QString();
        if (!caption.isEmpty() && caption != fPreviousForegroundCaption) {
            AnalyzeCaption(caption);
            fPreviousForegroundCaption = caption;
        }
        timForeground->start();
    } catch (const std::exception& e) {
        if (Log())
            Log()->SilentWarningFmt(
                QStringLiteral("%s.%s: %s"),
                {ClassName(this), QStringLiteral("HandleTimerEvent"), ExceptionMessage(e)});
    }
}

void TPartnerDetector::SetEPR(TSupportedEPR AEPR)
{
    if (AEPR == FEPRType)
        return;
    FEPRType = AEPR;
    if (Log())
        Log()->SilentSuccessFmt(QStringLiteral("%s.SetEPR( \"%s\" )"), {ClassName(this), EPRName(AEPR)});
}

void TPartnerDetector::AnalyzeCaption(const QString& ACaption)
{
    if (!ACaption.isEmpty())
        fCurrentForegroundCaption = ACaption.left(CaptionLength);
    if (fCurrentForegroundCaption.isEmpty())
        return;
    try {
        if (!FScanning && Log())
            Log()->AddFmt(QStringLiteral("%s.%s: %s"),
                          {ClassName(this), QStringLiteral("AnalyzeCaption"), fCurrentForegroundCaption},
                          TLogLevel::ltInfo);
        fWindowCaptionPattern->SetSubject(fCurrentForegroundCaption);
        for (const TCaptionPattern& pattern : CaptionPatterns) {
            if (!*pattern.Pattern)
                continue;
            fWindowCaptionPattern->SetRegEx(QString::fromLatin1(pattern.Pattern));
            if (!fWindowCaptionPattern->Match())
                continue;
            SetEPR(pattern.EPR);
            QString nationalId;
            TSex sex = TSex::sexUnknown;
            int fiveDigits = 0;
            TDateTime dob;
            if (FIdentityParser &&
                FIdentityParser->ParsePersonNo(fWindowCaptionPattern->GetMatchedExpression(), pattern.EPR,
                                               nationalId, sex, fiveDigits, dob) &&
                SetIdentity(fCurrentForegroundCaption, nationalId, sex, fiveDigits, dob) && Log())
                Log()->SilentSuccessFmt(
                    QStringLiteral("%s.%s: NationalId=\"%s\""),
                    {ClassName(this), QStringLiteral("AnalyzeCaption"), FIdentityParser->GetNationalId()});
            break;
        }
    } catch (const std::exception& e) {
        if (Log())
            Log()->SilentWarning(QStringLiteral("AnalyzeCaption") + ExceptionMessage(e));
    }
}

bool TPartnerDetector::ReadNames(const QString& ACaption, QString& ALastName, QString& AFirstName)
{
    TVyrRegEx names;
    names.SetSubject(ACaption);
    names.SetRegEx(QString::fromLatin1(LastCommaFirst));
    if (names.Match()) {
        const QStringList parts = names.GetMatchedExpression().split(QLatin1Char(','));
        if (parts.size() == 2) {
            ALastName = parts.at(0).trimmed();
            AFirstName = parts.at(1).trimmed();
            return true;
        }
    }
    names.SetRegEx(QString::fromLatin1(WordsAndBlanks));
    if (names.Match()) {
        QStringList words =
            names.GetMatchedExpression().trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.size() > 1) {
            ALastName = words.takeLast();
            AFirstName = words.join(QLatin1Char(' '));
            return true;
        }
    }
    return false;
}

bool TPartnerDetector::SetIdentity(const QString& ACaption, const QString& ANationalId, TSex ASex,
                                   int AFiveDigits, TDateTime ADOB)
{
    QString lastName, firstName;
    if (!ReadNames(ACaption, lastName, firstName) || AFiveDigits >= 100000 || ANationalId.isEmpty())
        return false;
    BeginUpdate();
    FLastName = lastName;
    FFirstName = firstName;
    FDOB = ADOB;
    fLastFiveDigits = AFiveDigits;
    FSex = ASex;
    FNationalId = ANationalId;
    EndUpdate();
    return true;
}

QString TPartnerDetector::NationalId() const
{
    return Valid() ? FNationalId : QString();
}

QString TPartnerDetector::FullName() const
{
    return FLastName + QStringLiteral(", ") + FFirstName;
}

QString TPartnerDetector::VisualId() const
{
    const QString id =
        NationalId().isEmpty() ? FDOB.ToQDate().toString(QStringLiteral("dd.MM.yyyy")) : NationalId();
    return id + QStringLiteral(" - ") + FullName();
}

bool TPartnerDetector::Valid() const
{
    return FDOB.Value > 0 && fLastFiveDigits > 0;
}
