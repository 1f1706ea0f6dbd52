#pragma once
// A field with a caption of its own (the number boxes and choice lists of the dialogs): the
// caption sits beside or above the field and names the field in the limit messages.
#include <QWidget>

class QLabel;

class CaptionedField : public QWidget {
    Q_OBJECT
public:
    enum class CaptionPlacement { Left, Above };

    // The caption's text, also when it is not shown.
    QString CaptionText() const;
    void setCaptionText(const QString& text);

    // Share of the control's width (left caption) or height (caption above) in percent;
    // 0 hides the caption, -1 (the default) sizes it to its text.
    int CaptionSizePercent() const { return captionPercent_; }
    void setCaptionSizePercent(int percent);

    CaptionPlacement captionPlacement() const { return placement_; }
    void setCaptionPlacement(CaptionPlacement placement);

    // Back colour of the caption part (COLORREF or system-colour code).
    long CaptionBackColor() const { return captionBackColor_; }
    void setCaptionBackColor(long color);

    // Accepted for the designs' sake; the look follows the application style.
    bool UseThemes() const { return useThemes_; }
    void setUseThemes(bool on) { useThemes_ = on; }

    QLabel* caption() const { return caption_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    CaptionedField(CaptionPlacement placement, QWidget* parent);
    void setField(QWidget* field);
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutParts();
    QLabel* caption_;
    QWidget* field_ = nullptr;
    CaptionPlacement placement_;
    int captionPercent_ = -1;
    long captionBackColor_;
    bool useThemes_ = true;
};
