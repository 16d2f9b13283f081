// Keystrokes in the form input control: a generated form of 300 items (15
// titled pages; numbers with units and ranges, answer lists of 5 to 12
// options, dates, one-line and multi-line free texts, 20 calculated items,
// headings and messages) bound to a 1280 x 900 control offscreen in DejaVu
// Sans 9 and scrolled to the middle. Every key types a new value: a digit
// into an answer list (1 to 5 in turn over the selected answer: written
// through at once, the form recalculated), a letter into a multi-line free
// text (appended: written through, recalculated, the row grows now and
// then), a digit into a number (1 to 9 in turn over the selected text).
// Each keystroke is timed from the key sent to the editor to the end of a
// synchronous repaint of the whole viewport (posted events, and so the
// repaints they ask for, processed first).
//
// The baseline: a plain scroll area of the same size painting the rows'
// texts (id, question, value, hint) at precomputed rectangles, only those
// inside the repainted rectangle, with a plain editor (a line edit, for the
// multi-line text a plain text edit) at the edited row taking the same
// keys. The two sides take turns key by key, each first on every other key,
// so that a busy machine disturbs both alike.
//
// Prints per kind the median and the worst of each side and the ratio of
// the medians. Targets: median and worst of the control under 16 ms.
//   bench_formcontrol [keystrokes per kind]   (default 300)
// Under callgrind, --toggle-collect='*ControlKeystroke*' (or
// '*BaselineKeystroke*') counts the instructions of one side's keystrokes.

#include "CRF/CRF.Input.Form.h"
#include "CRF/CRF.Input.Item.h"
#include "CRF/CRF.Meta.Enum.h"
#include "CRF/CRF.Meta.Page.h"
#include "Comp.FormControl/CRF.GUI.Edit.h"
#include "Comp.FormControl/CRF.GUI.FormControl.New.h"
#include "Comp.FormControl/CRF.GUI.ScrollBar.h"
#include "LIB/Service/Ovrane.Expressions.Parser.h"
#include "LIB/Service/Ovrane.Logging.PlainText.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTextCursor>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {
constexpr int ItemCount = 300;
constexpr int PageCount = 15;
using T = TCRFItemType;

struct TBenchForm
{
    std::unique_ptr<TExpressionParser> Parser;
    TOwned<TCRFForm> Form;
    std::vector<std::unique_ptr<TCRFEnum>> Answers;
};

// Twenty items a page: a heading, numbers, answer lists, dates, free
// texts, a message, and on every page but the last five one or two
// calculated numbers (twenty in all).
std::unique_ptr<TBenchForm> MakeForm(ILog* ALog)
{
    auto bench = std::make_unique<TBenchForm>();
    bench->Parser = std::make_unique<TExpressionParser>(nullptr, ALog);
    bench->Form = MakeOwned<TCRFForm>(bench->Parser.get(), ALog);
    TCRFForm* form = bench->Form.get();
    bench->Parser->OnTryGetLocalVariable = [form](IExpressionParser* AParser, const QString& AName,
                                                  long double& AValue) {
        return form->GetLocalVariable(AParser, AName, AValue);
    };
    int calculated = 0;
    form->BeginLoad(TCRFRowType::rtStandard);
    for (int page = 1; page <= PageCount; ++page) {
        ICRFMetaPage* metaPage = form->AddPage(page);
        metaPage->SetPageTitle(QStringLiteral("Side %1: målinger, livsstil og oppfølging").arg(page));
        metaPage->SetPageIntroduction(QStringLiteral("Fyll ut feltene som gjelder for denne kontrollen."));
        for (int slot = 0; slot < ItemCount / PageCount; ++slot) {
            const int id = (page - 1) * 20 + slot + 1;
            T type = T::lsQN;
            switch (slot) {
            case 0:
                type = T::itH1;
                break;
            case 3:
            case 7:
            case 12:
            case 16:
                type = T::lsORD;
                break;
            case 5:
            case 14:
                type = T::itDATE;
                break;
            case 9:
                type = T::lsNAR;
                break;
            case 10:
            case 18:
                type = T::lsNAR;
                break;
            case 19:
                type = T::itMSG;
                break;
            default:
                break;
            }
            TCRFItem* item = form->Add(id, QStringLiteral("V%1").arg(id), type);
            item->SetCalcEvent(form->CalcEvent());
            item->SetQuestion(QStringLiteral("Spørsmål %1 om pasientens tilstand").arg(id));
            item->SetPageNumber(page);
            if (slot % 4 == 1)
                item->SetHeader(QStringLiteral("Overskrift %1").arg(id));
            item->SetItemHelp(QStringLiteral("Hjelpetekst til spørsmål %1.").arg(id));
            item->SetOptional(slot % 3 == 0);
            if (type == T::lsQN) {
                item->SetUnitStr(QStringLiteral("mmol/l"));
                item->SetDecimals(slot % 2);
                item->SetMinExpression(QStringLiteral("0"));
                item->SetMaxExpression(QStringLiteral("500"));
                if ((slot == 4 || slot == 17) && calculated < 20) {
                    item->SetExpression(QStringLiteral("V%1+V%2").arg(id - 2).arg(id - 1));
                    item->SetReadOnly(true);
                    ++calculated;
                }
            }
            if (type == T::lsORD) {
                const int options = 5 + (id % 8);
                auto answers = std::make_unique<TCRFEnum>(id);
                for (int value = 1; value <= options; ++value)
                    answers->Add(value, QStringLiteral("Svar %1 av %2").arg(value).arg(options), QString());
                item->SetEnum(answers.get());
                bench->Answers.push_back(std::move(answers));
            }
            if (type == T::itDATE) {
                item->SetMinExpression(QStringLiteral("01.01.1920"));
                item->SetMaxExpression(QStringLiteral("31.12.2099"));
            }
            if (type == T::lsNAR)
                item->SetMultiline(slot != 9);
            item->Normalize();
            form->AddItemToPage(page, item);
            const QVariant stored = type == T::lsNAR
                                        ? QVariant(QStringLiteral("Merknad %1 fra forrige kontroll").arg(id))
                                    : type == T::itDATE ? QVariant(45000.0 + id)
                                    : type == T::lsORD  ? QVariant(double(1 + id % 5))
                                    : type == T::lsQN   ? QVariant(double(id % 100 + 2))
                                                        : QVariant();
            if (stored.isValid())
                item->SetOriginalValue(stored, QString(), 1, 1, id);
        }
    }
    form->EndLoad();
    return bench;
}

QFont BenchFont()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(9);
    return font;
}

// The baseline: the rows' texts at precomputed rectangles; a paint draws
// only those that reach into the repainted rectangle.
class TPlainArea : public QAbstractScrollArea
{
public:
    struct TText
    {
        QRect Rect;
        QString Text;
        bool Bold;
    };
    std::vector<TText> Texts;

protected:
    void paintEvent(QPaintEvent* AEvent) override
    {
        const QRect area = AEvent->rect();
        QPainter painter(viewport());
        painter.fillRect(area, Qt::white);
        QFont bold = font();
        bold.setBold(true);
        for (const TText& text : Texts) {
            if (!text.Rect.adjusted(0, 0, 0, 1).intersects(area))
                continue;
            painter.setFont(text.Bold ? bold : font());
            painter.drawText(text.Rect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text.Text);
            painter.drawLine(text.Rect.bottomLeft(), text.Rect.bottomRight());
        }
    }
};

void SendKey(QWidget* ATarget, int AKey, const QString& AText)
{
    QKeyEvent press(QEvent::KeyPress, AKey, Qt::NoModifier, AText);
    QApplication::sendEvent(ATarget, &press);
    QKeyEvent release(QEvent::KeyRelease, AKey, Qt::NoModifier, AText);
    QApplication::sendEvent(ATarget, &release);
}

// One timed keystroke: the key, the posted events (the repaints asked for
// among them) and a synchronous repaint of the viewport. Not inlined, so
// that callgrind can count each side on its own.
Q_NEVER_INLINE qint64 Keystroke(QWidget* ATarget, QWidget* AViewport, int AKey, const QString& AText)
{
    QElapsedTimer timer;
    timer.start();
    SendKey(ATarget, AKey, AText);
    QCoreApplication::sendPostedEvents();
    AViewport->repaint();
    return timer.nsecsElapsed();
}

Q_NEVER_INLINE qint64 ControlKeystroke(QWidget* ATarget, QWidget* AViewport, int AKey, const QString& AText)
{
    return Keystroke(ATarget, AViewport, AKey, AText);
}

Q_NEVER_INLINE qint64 BaselineKeystroke(QWidget* ATarget, QWidget* AViewport, int AKey, const QString& AText)
{
    return Keystroke(ATarget, AViewport, AKey, AText);
}

struct TFigures
{
    double Median = 0;
    double Worst = 0;
};

TFigures Summarise(std::vector<qint64> ATimes)
{
    if (ATimes.empty())
        return {};
    std::sort(ATimes.begin(), ATimes.end());
    return {ATimes[ATimes.size() / 2] / 1e6, ATimes.back() / 1e6};
}

// One side of a kind: its editor (nullptr when there is none), what runs
// untimed before each key, its viewport and its keystroke.
struct TSide
{
    std::function<QWidget*()> Editor;
    std::function<void()> Prepare;
    QWidget* Viewport;
    qint64 (*Stroke)(QWidget*, QWidget*, int, const QString&);
    std::vector<qint64> Times;

    bool Run(int AKey, const QString& AText, bool ACounted)
    {
        Prepare();
        QCoreApplication::processEvents();
        QWidget* target = Editor();
        if (!target)
            return false;
        const qint64 elapsed = Stroke(target, Viewport, AKey, AText);
        if (ACounted)
            Times.push_back(elapsed);
        return true;
    }
};

// AKeys keystrokes on each side, after five uncounted ones that warm the
// caches up; the sides take turns, the control first on even keys.
void TimeKeys(int AKeys, TSide& AControl, TSide& ABaseline,
              const std::function<std::pair<int, QString>(int)>& AKeyAt)
{
    for (int i = 0; i < AKeys + 5; ++i) {
        const auto [key, text] = AKeyAt(i);
        TSide& first = i % 2 == 0 ? AControl : ABaseline;
        TSide& second = i % 2 == 0 ? ABaseline : AControl;
        if (!first.Run(key, text, i >= 5) || !second.Run(key, text, i >= 5))
            return;
    }
}

ICRFItem* MiddleItem(TCRFInputControl& AControl, TCRFForm* AForm, T AType, bool AMultiline)
{
    const QRect view = AControl.viewport()->rect();
    for (int i = AForm->Count() / 2 - 20; i < AForm->Count(); ++i) {
        ICRFItem* item = AForm->Get_Item(i);
        if (item->ItemType() != AType || item->HasExpression() || item->Multiline() != AMultiline)
            continue;
        const QRect rect = AControl.GetItemRect(item);
        if (rect.height() > 0 && view.contains(rect))
            return item;
    }
    return nullptr;
}
} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int keys = std::max(10, argc > 1 ? std::atoi(argv[1]) : 300);
    QTemporaryDir dir;
    TPlainTextLog log(dir.filePath(QStringLiteral("bench")), QStringLiteral("u"));
    log.SetThreshold(TLogLevel::ltError);
    auto bench = MakeForm(&log);
    TCRFForm* form = bench->Form.get();

    QList<QImage> icons = ItemTypeImages();
    TCRFInputControl control(nullptr, nullptr, &log);
    control.setFont(BenchFont());
    control.SetIconsItemType(&icons);
    control.resize(1280, 900);
    control.show();
    control.RealignColumns(&control);
    control.SetQuestionWidth(420);
    control.SetForm(form);
    QCoreApplication::processEvents();
    control.VertScrollBar()->SetPosition(control.ProcItems(TCRFProcAction::acCount).Count / 2);
    control.setFocus();
    QCoreApplication::processEvents();

    // The baseline: the texts of the rows in view, in the control's columns.
    TPlainArea plain;
    plain.setFont(BenchFont());
    plain.resize(1280, 900);
    const int x2 = control.ColumnWidth(1), x3 = x2 + control.ColumnWidth(2), x4 = x3 + control.ColumnWidth(3);
    for (int i = 0; i < form->Count(); ++i) {
        ICRFItem* item = form->Get_Item(i);
        const QRect rect = control.GetItemRect(item);
        if (rect.height() <= 0)
            continue;
        plain.Texts.push_back(
            {QRect(0, rect.top(), x2, rect.height()), QString::number(item->ItemId()), false});
        plain.Texts.push_back({QRect(x2, rect.top(), x3 - x2, rect.height()), item->ItemText(), false});
        plain.Texts.push_back({QRect(x3, rect.top(), x4 - x3, rect.height()), item->AsString(), true});
        plain.Texts.push_back(
            {QRect(x4, rect.top(), 1280 - x4, rect.height()), control.GetHintText(item), false});
    }
    plain.show();
    QCoreApplication::processEvents();
    control.activateWindow();
    control.setFocus();
    QCoreApplication::processEvents();

    struct TKind
    {
        const char* Name;
        T Type;
        bool Multiline;
        // The key and its text of the i-th keystroke.
        std::function<std::pair<int, QString>(int)> KeyAt;
    };
    auto digits = [](int AFirst, int ACount) {
        return [AFirst, ACount](int AIndex) {
            const int digit = AFirst + AIndex % ACount;
            return std::make_pair(int(Qt::Key_0) + digit, QString::number(digit));
        };
    };
    const std::vector<TKind> kinds = {
        {"digit into an answer list", T::lsORD, false, digits(1, 5)},
        {"letter into a multi-line text", T::lsNAR, true,
         [](int AIndex) {
             const int letter = AIndex % 26;
             return std::make_pair(int(Qt::Key_A) + letter, QString(QChar(u'a' + letter)));
         }},
        {"digit into a number", T::lsQN, false, digits(1, 9)}};
    struct TResult
    {
        TFigures Control;
        TFigures Baseline;
    };
    std::vector<TResult> measured;
    for (const TKind& kind : kinds) {
        ICRFItem* item = MiddleItem(control, form, kind.Type, kind.Multiline);
        if (!item) {
            std::printf("%-32s no such item in view\n", kind.Name);
            measured.push_back({});
            continue;
        }
        control.SetSelectedItem(item);
        QCoreApplication::processEvents();
        auto editor = [&control]() -> QWidget* {
            ICRFInplaceEditor* e = control.InplaceEdit();
            return e ? e->EditorWidget() : nullptr;
        };
        // Each key replaces the selected one-line text, or is appended
        // to the multi-line text, emptied now and then.
        auto startKey = [](QWidget* AEditor) {
            if (auto line = qobject_cast<QLineEdit*>(AEditor))
                line->selectAll();
            else if (auto memo = qobject_cast<QPlainTextEdit*>(AEditor)) {
                if (memo->toPlainText().size() > 400)
                    memo->setPlainText(QString());
                memo->moveCursor(QTextCursor::End);
            }
        };
        TSide controlSide{editor,
                          [&control, item, editor, startKey] {
                              if (!editor() || control.SelectedItem() != item)
                                  control.SetSelectedItem(item);
                              startKey(editor());
                          },
                          control.viewport(), ControlKeystroke, {}};

        // The baseline's editor stands where the control's does.
        const QRect row = control.GetItemRect(item);
        QWidget* plainEditor = kind.Multiline ? static_cast<QWidget*>(new QPlainTextEdit(plain.viewport()))
                                              : new QLineEdit(plain.viewport());
        if (kind.Multiline)
            plainEditor->setGeometry(x4, row.top() + 3, control.HintWidth(), 59);
        else
            plainEditor->setGeometry(x3 + 1, row.top() + 3, control.ColumnWidth(3), 19);
        plainEditor->show();
        TSide baselineSide{[plainEditor] { return plainEditor; }, [plainEditor, startKey] { startKey(plainEditor); },
                           plain.viewport(), BaselineKeystroke, {}};
        TimeKeys(keys, controlSide, baselineSide, kind.KeyAt);
        measured.push_back({Summarise(controlSide.Times), Summarise(baselineSide.Times)});
        delete plainEditor;
    }

    std::printf("%d items on %d pages, %d x %d, %d keystrokes per kind (milliseconds)\n", form->Count(),
                PageCount, control.width(), control.height(), keys);
    std::printf("%-32s %8s %8s   %8s %8s   %s\n", "keystroke", "median", "worst", "base med", "base wst",
                "ratio (median)");
    for (size_t i = 0; i < kinds.size(); ++i)
        std::printf("%-32s %8.3f %8.3f   %8.3f %8.3f   %6.1f\n", kinds[i].Name, measured[i].Control.Median,
                    measured[i].Control.Worst, measured[i].Baseline.Median, measured[i].Baseline.Worst,
                    measured[i].Baseline.Median > 0 ? measured[i].Control.Median / measured[i].Baseline.Median
                                                    : 0.0);
    control.SetForm(nullptr);
    return 0;
}
