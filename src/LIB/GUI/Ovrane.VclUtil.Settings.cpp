#include "LIB/GUI/Ovrane.VclUtil.Settings.h"

#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"
#include "LIB/Service/Ovrane.Settings.Interfaces.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSplitter>
#include <QVariant>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace {

TGuiSettings::TScreenFunction& ScreenFunction()
{
    static TGuiSettings::TScreenFunction f;
    return f;
}

const QString cHeight = QStringLiteral(".Height");
const QString cWidth = QStringLiteral(".Width");
const QString cPosition = QStringLiteral(".Position");

} // namespace

TGuiSettings::TGuiSettings(QWidget* AMainForm, std::shared_ptr<ISettings> ASettings, ILog* ALog)
    : FMainForm(AMainForm), FSettings(std::move(ASettings)), FLog(ALog)
{
}

TGuiSettings::~TGuiSettings() = default;

void TGuiSettings::SetScreenFunction(TScreenFunction AFunction)
{
    ScreenFunction() = std::move(AFunction);
}

TGuiSettings::TScreenInfo TGuiSettings::Screen()
{
    if (ScreenFunction())
        return ScreenFunction()();
    TScreenInfo info;
    if (QScreen* primary = QGuiApplication::primaryScreen()) {
        info.Size = primary->size();
        info.WorkArea = primary->availableGeometry();
    }
    for (QScreen* screen : QGuiApplication::screens())
        info.MonitorWorkAreas.append(screen->availableGeometry());
    return info;
}

ILog* TGuiSettings::Log() const
{
    return FLog ? FLog : GlobalLog();
}

QString TGuiSettings::ScreenSection()
{
    const QSize size = Screen().Size;
    return QStringLiteral("Screen%1x%2").arg(size.width()).arg(size.height());
}

QString TGuiSettings::MainFormSection() const
{
    const QSize size = Screen().Size;
    return QStringLiteral("%1.%2x%3").arg(FMainForm->objectName()).arg(size.width()).arg(size.height());
}

QString TGuiSettings::SectionOr(const QString& ASection) const
{
    return ASection.isEmpty() ? ScreenSection() : ASection;
}

bool TGuiSettings::RectIsVisibleOnMonitors(const QRect& ARect)
{
    for (const QRect& area : Screen().MonitorWorkAreas)
        if (area.intersects(ARect))
            return true;
    return false;
}

bool TGuiSettings::TryReadFont(QString& AName, int& ASize)
{
    AName.clear();
    if (!FSettings)
        return false;
    const QString section = ScreenSection();
    AName = FSettings->ReadString(TSettingsScope::ssUser, section, QStringLiteral("FontName"), QString());
    ASize = FSettings->ReadInteger(TSettingsScope::ssUser, section, QStringLiteral("FontSize"), 0);
    return !AName.isEmpty() && ASize > 7;
}

void TGuiSettings::WriteFont(const QString& AName, int ASize)
{
    if (!FSettings)
        return;
    const QString section = ScreenSection();
    FSettings->WriteString(TSettingsScope::ssUser, section, QStringLiteral("FontName"), AName);
    FSettings->WriteInteger(TSettingsScope::ssUser, section, QStringLiteral("FontSize"), ASize);
}

void TGuiSettings::RestoreMainForm()
{
    if (!FSettings) {
        FMainForm->setGeometry(Screen().WorkArea);
        return;
    }
    try {
        const QString section = MainFormSection();
        const auto scope = TSettingsScope::ssLocalPrivate;
        const int state = FSettings->ReadInteger(scope, section, QStringLiteral("State"), 0);
        if (state == 1) {
            FMainForm->setWindowState(Qt::WindowMinimized);
            return;
        }
        if (state == 2) {
            // The window takes the work area at once: what is laid out next
            // (the stored splitter positions) is laid out at the size the
            // window manager's maximise gives it later, not at the size the
            // window had before.
            QRect area = Screen().WorkArea;
            if (const QWindow* window = FMainForm->windowHandle(); window && FMainForm->isVisible())
                area = area.marginsRemoved(window->frameMargins());
            if (area.isValid())
                FMainForm->setGeometry(area);
            FMainForm->setWindowState(Qt::WindowMaximized);
            return;
        }
        const QRect current = FMainForm->geometry();
        QRect r(FSettings->ReadInteger(scope, section, QStringLiteral("Left"), 0),
                FSettings->ReadInteger(scope, section, QStringLiteral("Top"), 0),
                FSettings->ReadInteger(scope, section, QStringLiteral("Width"), current.width()),
                FSettings->ReadInteger(scope, section, QStringLiteral("Height"), current.height()));
        if (!RectIsVisibleOnMonitors(r))
            r = Screen().WorkArea;
        FMainForm->setGeometry(r);
    } catch (const std::exception& e) {
        Log()->SilentErrorFmt(QStringLiteral("%s.Load: %s"),
                              {QStringLiteral("TGuiSettings"), ExceptionMessage(e)});
    }
}

void TGuiSettings::SaveMainForm()
{
    if (!FSettings)
        return;
    try {
        const QString section = MainFormSection();
        const auto scope = TSettingsScope::ssLocalPrivate;
        const Qt::WindowStates states = FMainForm->windowState();
        const int state = states.testFlag(Qt::WindowMinimized) ? 1
                          : (states.testFlag(Qt::WindowMaximized) || states.testFlag(Qt::WindowFullScreen))
                              ? 2
                              : 0;
        FSettings->WriteInteger(scope, section, QStringLiteral("State"), state);
        if (state == 0) {
            const QRect r = FMainForm->geometry();
            FSettings->WriteInteger(scope, section, QStringLiteral("Left"), r.left());
            FSettings->WriteInteger(scope, section, QStringLiteral("Top"), r.top());
            FSettings->WriteInteger(scope, section, QStringLiteral("Width"), r.width());
            FSettings->WriteInteger(scope, section, QStringLiteral("Height"), r.height());
        }
    } catch (const std::exception& e) {
        Log()->SilentWarningFmt(QStringLiteral("%s.Save: %s"),
                                {QStringLiteral("TGuiSettings"), ExceptionMessage(e)});
    }
}

void TGuiSettings::RestoreHeight(QWidget* AControl, const QString& ASection)
{
    if (!FSettings)
        return;
    const int h = FSettings->ReadInteger(TSettingsScope::ssLocalPrivate, SectionOr(ASection),
                                         AControl->objectName() + cHeight, AControl->height());
    AControl->resize(AControl->width(), h);
}

void TGuiSettings::RestoreWidth(QWidget* AControl, const QString& ASection)
{
    if (!FSettings)
        return;
    const int w = FSettings->ReadInteger(TSettingsScope::ssLocalPrivate, SectionOr(ASection),
                                         AControl->objectName() + cWidth, AControl->width());
    // A panel beside a sizer gets its width from the splitter that holds it;
    // the other panes keep theirs and the splitter shares out the rest.
    auto* Sizer = qobject_cast<QSplitter*>(AControl->parentWidget());
    if (Sizer && Sizer->orientation() == Qt::Horizontal) {
        QList<int> Sizes = Sizer->sizes();
        const int Index = Sizer->indexOf(AControl);
        if (Index >= 0 && Index < Sizes.size()) {
            Sizes[Index] = std::max(w, AControl->minimumWidth());
            Sizer->setSizes(Sizes);
            return;
        }
    }
    AControl->resize(w, AControl->height());
}

void TGuiSettings::RestorePosition(QWidget* AControl, const QString& ASection)
{
    if (!FSettings)
        return;
    try {
        const int p = FSettings->ReadInteger(TSettingsScope::ssLocalPrivate, SectionOr(ASection),
                                             AControl->objectName() + cPosition, GetPosition(AControl));
        SetPosition(AControl, p);
    } catch (const std::exception& e) {
        Log()->AddFmt(QStringLiteral("%s.Load: %s"), {QStringLiteral("TGuiSettings"), ExceptionMessage(e)},
                      TLogLevel::ltInfo);
    }
}

void TGuiSettings::SaveHeight(QWidget* AControl, const QString& ASection)
{
    if (!FSettings)
        return;
    try {
        FSettings->WriteInteger(TSettingsScope::ssLocalPrivate, SectionOr(ASection),
                                AControl->objectName() + cHeight, AControl->height());
    } catch (const std::exception& e) {
        Log()->AddFmt(QStringLiteral("%s.Save: %s"), {QStringLiteral("TGuiSettings"), ExceptionMessage(e)},
                      TLogLevel::ltInfo);
    }
}

void TGuiSettings::SaveWidth(QWidget* AControl, const QString& ASection)
{
    if (!FSettings)
        return;
    try {
        FSettings->WriteInteger(TSettingsScope::ssLocalPrivate, SectionOr(ASection),
                                AControl->objectName() + cWidth, AControl->width());
    } catch (const std::exception& e) {
        Log()->AddFmt(QStringLiteral("%s.Save: %s"), {QStringLiteral("TGuiSettings"), ExceptionMessage(e)},
                      TLogLevel::ltInfo);
    }
}

void TGuiSettings::SavePosition(QWidget* AControl, const QString& ASection)
{
    if (!FSettings)
        return;
    try {
        FSettings->WriteInteger(TSettingsScope::ssLocalPrivate, SectionOr(ASection),
                                AControl->objectName() + cPosition, GetPosition(AControl));
    } catch (const std::exception& e) {
        Log()->AddFmt(QStringLiteral("%s.Save: %s"), {QStringLiteral("TGuiSettings"), ExceptionMessage(e)},
                      TLogLevel::ltInfo);
    }
}

int TGuiSettings::GetPosition(QWidget* AControl)
{
    const QVariant v = AControl->property("Position");
    if (v.isValid())
        return v.toInt();
    if (auto* splitter = qobject_cast<QSplitter*>(AControl)) {
        const QList<int> sizes = splitter->sizes();
        if (!sizes.isEmpty())
            return sizes.first();
    }
    throw EConvertError(QStringLiteral("%1 has no property Position").arg(ClassName(AControl)));
}

void TGuiSettings::SetPosition(QWidget* AControl, int AValue)
{
    if (AControl->property("Position").isValid()) {
        AControl->setProperty("Position", AValue);
        return;
    }
    if (auto* splitter = qobject_cast<QSplitter*>(AControl)) {
        QList<int> sizes = splitter->sizes();
        if (sizes.size() >= 2) {
            int total = 0;
            for (int s : sizes)
                total += s;
            sizes[0] = AValue;
            sizes[1] = qMax(
                0, total - AValue - [&] {
                    int rest = 0;
                    for (int i = 2; i < sizes.size(); ++i)
                        rest += sizes[i];
                    return rest;
                }());
            splitter->setSizes(sizes);
            return;
        }
    }
    throw EConvertError(QStringLiteral("%1 has no property Position").arg(ClassName(AControl)));
}
