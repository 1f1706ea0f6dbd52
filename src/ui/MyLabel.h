#pragma once
// The program's label control: a widget of its own around one text label ("Label") that shows
// the caption. Tool-tips attach to the control's widget; markers and dialogs move, size and show
// it through MyTop, MyLeft, MyHeight, MyWidth (twips) and MyVisible. Setting a property never
// runs the event loop, so device events cannot re-enter in the middle of a change.
#include "ui/StdFont.h"

#include <QPixmap>
#include <QWidget>
#include <optional>

class QLabel;

class MyLabel : public QWidget {
    Q_OBJECT
public:
    // The settings an instance keeps in its window's design, with their defaults.
    struct Settings {
        long BackColor = 0x8000000FL; // button face
        long ForeColor = 0x80000012L; // button text
        bool Enabled = true;
        short MousePointer = 0;
        QString FontName = QStringLiteral("MS Sans Serif");
        double FontSize = 8.25;
        bool FontBold = false;
        bool FontItalic = false;
        bool FontStrikethru = false;
        bool FontUnderline = false;
        bool FontTransparent = false;
        QPixmap MouseIcon;
        std::optional<StdFont> Font; // applied after the single font settings: it wins
        short Appearance = 1;        // 0 flat, 1 three-dimensional
        bool RightToLeft = false;
        short BackStyle = 1;   // 0 transparent, 1 opaque
        short BorderStyle = 0; // 0 none, 1 fixed single
        QString Caption = QStringLiteral("My Label");
        bool AutoSize = false;
        short Alignment = 0; // 0 left, 1 right, 2 centre
    };

    explicit MyLabel(QWidget* parent = nullptr);

    // Gives stored settings straight to the inner label, without the rules of the property
    // writers (a label stored transparent stays transparent) and with one re-fit at the end.
    void Load(const Settings& settings);

    QWidget* hWnd() { return this; }
    QLabel* label() const { return label_; }

    long BackColor() const { return backColor_; }
    void setBackColor(long color);
    long ForeColor() const { return foreColor_; }
    void setForeColor(long color);
    bool Enabled() const;
    void setEnabled(bool enabled);
    short MousePointer() const { return mousePointer_; }
    void setMousePointer(short pointer);
    QString FontName() const { return font_.Name; }
    void setFontName(const QString& name);
    double FontSize() const { return font_.Size; }
    void setFontSize(double size);
    bool FontBold() const { return font_.Bold; }
    void setFontBold(bool on);
    bool FontItalic() const { return font_.Italic; }
    void setFontItalic(bool on);
    bool FontStrikethru() const { return font_.Strikethrough; }
    void setFontStrikethru(bool on);
    bool FontUnderline() const { return font_.Underline; }
    void setFontUnderline(bool on);
    bool FontTransparent() const { return fontTransparent_; }
    void setFontTransparent(bool on);
    QPixmap MouseIcon() const { return mouseIcon_; }
    void setMouseIcon(const QPixmap& icon);
    StdFont Font() const { return font_; }
    void setStdFont(const StdFont& font);
    short Appearance() const { return appearance_; }
    void setAppearance(short appearance);
    bool RightToLeft() const { return rightToLeft_; }
    void setRightToLeft(bool on);
    short BackStyle() const { return backStyle_; }
    void setBackStyle(short style);
    short BorderStyle() const { return borderStyle_; }
    void setBorderStyle(short style);
    QString Caption() const;
    void setCaption(const QString& caption);
    bool AutoSize() const { return autoSize_; }
    void setAutoSize(bool on);
    short Alignment() const { return alignment_; }
    void setAlignment(short alignment);

    // Place, size (twips) and visibility of the control in its window. A value read back is
    // the one last set while the control still stands on the pixel it gave.
    float MyTop() const;
    void setMyTop(float twips);
    float MyLeft() const;
    void setMyLeft(float twips);
    float MyHeight() const;
    void setMyHeight(float twips);
    float MyWidth() const;
    void setMyWidth(float twips);
    bool MyVisible() const;
    void setMyVisible(bool visible);

Q_SIGNALS:
    void Click();
    void DblClick();
    // Button 1 left, 2 right, 4 middle; Shift 1 Shift, 2 Ctrl, 4 Alt; X, Y twips in the control.
    void MouseDown(short Button, short Shift, float X, float Y);
    void MouseMove(short Button, short Shift, float X, float Y);
    void MouseUp(short Button, short Shift, float X, float Y);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyColors();
    void applyFont();
    void applyFrame();
    void applyAlignment();
    void applyCursor();
    void Refit();

    QLabel* label_;
    long backColor_ = 0x8000000FL;
    long foreColor_ = 0x80000012L;
    short mousePointer_ = 0;
    StdFont font_;
    bool fontTransparent_ = false;
    QPixmap mouseIcon_;
    short appearance_ = 1;
    bool rightToLeft_ = false;
    short backStyle_ = 1;
    short borderStyle_ = 0;
    bool autoSize_ = false;
    short alignment_ = 0;
    bool refitting_ = false;
    bool loading_ = false;
    // The twips last set for left, top, width, height (NaN: none).
    float twips_[4];
};
