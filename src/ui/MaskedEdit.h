#pragma once
// The masked number box of the dialogs. Masks:
//   "$n.m"  up to n digits before and m after the decimal point ("$5": whole numbers),
//   "$-n.m" the same with an optional leading minus,
//   "$In(min,max)" a whole number of at most n characters between min and max,
//   ""      free text (MaxLength limits it).
// The box has a caption of its own (shown beside it; its text names the box in the limit
// messages) and a Tag. Esc undoes the edits since the text was last set; Enter moves the focus
// on as Tab does (sent through the key sender), unless EnterAsTab is off. Key handlers see each
// key first (KeyDown with the virtual-key code, KeyPress with the character code) and may change
// it or set it to 0 to drop it.
#include "ui/CaptionedField.h"

#include <optional>

class QLineEdit;
class MaskedLineEdit;

class MaskedEdit : public CaptionedField {
    Q_OBJECT
public:
    explicit MaskedEdit(QWidget* parent = nullptr);
    ~MaskedEdit() override;

    QString Mask() const { return mask_; }
    void setMask(const QString& mask);

    // The text; setting it from code starts a new undo history.
    QString Text() const;
    void setText(const QString& text);

    // The number in the text ("." decimal point), nullopt when it holds none.
    std::optional<double> Value() const;

    QString Tag() const { return tag_; }
    void setTag(const QString& tag) { tag_ = tag; }

    // Back colour of the field, and the one it takes while it has the focus (COLORREF).
    long BackColor() const { return backColor_; }
    void setBackColor(long color);
    long BackColorFocus() const { return backColorFocus_; }
    void setBackColorFocus(long color);

    bool EnterAsTab() const { return enterAsTab_; }
    void setEnterAsTab(bool on) { enterAsTab_ = on; }

    bool Locked() const;
    void setLocked(bool locked);

    int MaxLength() const;
    void setMaxLength(int length);

    // Undoes every edit since the text was last set from code.
    void UndoAll();

    QLineEdit* edit() const;

Q_SIGNALS:
    // Virtual-key code and shift state (1 Shift, 2 Ctrl, 4 Alt); set KeyCode to 0 to drop it.
    void KeyDown(int& KeyCode, int Shift);
    // Character code (13 Enter, 27 Esc, 9 Tab, 8 Backspace); change it, or set it to 0 to drop it.
    void KeyPress(int& KeyAscii);
    void Change();
    void GotFocus();
    void LostFocus();

private:
    friend class MaskedLineEdit;
    void applyColors(bool focused);
    MaskedLineEdit* edit_;
    QString mask_;
    QString tag_;
    long backColor_;
    long backColorFocus_;
    bool enterAsTab_ = true;
};
