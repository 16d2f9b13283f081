#pragma once
// The in-place editors of the form input control. The grid holds its one
// editor through ICRFInplaceEditor, which the single-line edit (TCRFEdit, a
// QLineEdit, and the number edit on it) and the growing memo (TCRFMemo, a
// QPlainTextEdit) implement. Editors know nothing of items: the grid reads
// their text and writes it into the item.

#include <QLineEdit>
#include <QSize>
#include <functional>

class ICRFInplaceEditor
{
public:
    virtual ~ICRFInplaceEditor() = default;
    virtual QWidget* EditorWidget() = 0;
    virtual QString Text() const = 0;
    virtual void SetText(const QString& AValue) = 0;
    // False for the keys the editor keeps for itself; the grid handles the
    // others (moving between items, opening views).
    virtual bool CanDispatchKey(int AKey, Qt::KeyboardModifiers AShift) = 0;
    // The size the editor wants for the offered one.
    virtual QSize GetPreferredSize(const QSize& ASize) = 0;

    std::function<void()> OnChange; // the text changed
    std::function<void()> OnResize; // the editor changed its own size
    std::function<void()> OnEscape; // Right with the caret at the end
};

class TCRFEdit : public QLineEdit, public ICRFInplaceEditor
{
    Q_OBJECT

public:
    explicit TCRFEdit(QWidget* AParent = nullptr);

    // Asks for the Tab key itself (false).
    bool WantTabs() const { return FWantTabs; }
    void SetWantTabs(bool AValue) { FWantTabs = AValue; }
    // Whether a typed number lies in the item's range; kept for the caller.
    bool Validated() const { return FValidated; }
    void SetValidated(bool AValue) { FValidated = AValue; }

    QWidget* EditorWidget() override { return this; }
    QString Text() const override { return text(); }
    void SetText(const QString& AValue) override { setText(AValue); }
    // Every key.
    bool CanDispatchKey(int AKey, Qt::KeyboardModifiers AShift) override;
    // The offered width and the edit's own height.
    QSize GetPreferredSize(const QSize& ASize) override;

protected:
    void keyPressEvent(QKeyEvent* AEvent) override;
    void resizeEvent(QResizeEvent* AEvent) override;
    bool focusNextPrevChild(bool ANext) override;

private:
    bool FWantTabs = false;
    bool FValidated = false;
};
