#pragma once
// The drop-down choice list of the dialogs: a fixed list of entries, a caption of its own
// (a line above the entries by default), odd rows in their own back colour. SelectionChange and
// Click come only from the user's changes; setting ListIndex from code raises nothing, so a
// handler may put the list back without re-entering itself.
#include "ui/CaptionedField.h"

class QComboBox;

class ChoiceList : public CaptionedField {
    Q_OBJECT
public:
    explicit ChoiceList(QWidget* parent = nullptr);

    void AddItem(const QString& text);
    void Clear();
    // Removes one entry (nothing for an index out of range); raises no event.
    void RemoveItem(int index);
    int ListCount() const;
    QString List(int index) const;

    // The selected entry, -1 for none. Setting it from code raises no event.
    int ListIndex() const;
    void setListIndex(int index);
    QString Text() const;

    // Back colour of the field (COLORREF), -1 for the style's own; also while disabled.
    long BackColor() const { return backColor_; }
    void setBackColor(long color);

    // Back colour of the odd rows (1, 3, 5, ...; COLORREF), -1 for none.
    long BackColorOdd() const { return backColorOdd_; }
    void setBackColorOdd(long color);

    QComboBox* combo() const { return combo_; }

Q_SIGNALS:
    // The user changed the selected entry.
    void SelectionChange();
    // The user chose an entry (also the one already selected).
    void Click();
    // A mouse button pressed on the list: Button 1 left, 2 right, 4 middle; Shift 1/2/4 for
    // Shift, Ctrl, Alt; X and Y in twips.
    void MouseDown(int Button, int Shift, float X, float Y);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void colorRows();
    QComboBox* combo_;
    long backColor_ = -1;
    long backColorOdd_ = -1;
    int programmatic_ = 0;
};
